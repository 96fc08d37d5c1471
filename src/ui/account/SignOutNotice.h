#pragma once

#include <QCoroTask>
#include <QString>
#include <exception>

class Auth;
enum class SignOutEnd;

// The user's ways out of an account: each ends in the account service's sign-out.
enum class Leaving { signOut, accountDeletion };

// Signs out through the account service, as the drawer and the special-mode dialog do, and tells the
// user once, in plain words, when the disk kept some of the account's data (tellHowLeavingEnded).
QCoro::Task<void> signOutAndTell(Auth* auth);
// What a way out tells of how its sign-out ended: nothing for a clean end or a stop; for a disk that
// kept data, that the next start erases it; for a disk that kept no record of the sign-out, what to do
// (free up disk space, and sign out again if the app shows the account again). Each fits the four lines
// of the narrowest notice card.
QString leavingNoticeText(Leaving way, SignOutEnd end);
// Shows it, when there is something to tell, for as long as an error notice stays.
void tellHowLeavingEnded(Leaving way, SignOutEnd end);

// A sign-in refused because another account's data that the disk kept could not be erased: shows it
// as an error notice, as long as the notices above stay, and returns true; false for any other failure.
bool tellSignInRefusal(const std::exception_ptr& failure);
