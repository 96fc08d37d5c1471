/*
 * Turns the way a sign-out ended into a notice for the user. signOutAndTell awaits the account
 * service's signOut and hands its SignOutEnd to tellHowLeavingEnded. That function asks
 * leavingNoticeText for the wording and shows a notice only when the text is non-empty.
 * tellSignInRefusal rethrows a stored failure to see whether it is the one UserError whose source
 * is Auth::kOtherAccountsDataKept.
 */
#include "account/SignOutNotice.h"

#include <QCoreApplication>
#include <cstring>

#include "account/Auth.h"
#include "shell/AppNotice.h"
#include "utils/UserError.h"
#include "utils/Utils.h"

// auth is dereferenced with no check, so it must not be null.
QCoro::Task<void> signOutAndTell(Auth* auth) {
    QCoro::Task<SignOutEnd> leaving = auth->signOut();
    const SignOutEnd end = co_await std::move(leaving);
    tellHowLeavingEnded(Leaving::signOut, end);
}

QString leavingNoticeText(Leaving way, SignOutEnd end) {
    // The way out changes only the wording, "deleted" versus "signed out"; the kind of end picks
    // the case.
    const bool deleted = way == Leaving::accountDeletion;
    // clang-format off
    switch (end) {
        case SignOutEnd::leftovers:
            return deleted
                ? QCoreApplication::translate("SignOut", "Your account was deleted. The disk is full: free up space, and the app erases the rest of its data when it next starts.")
                : QCoreApplication::translate("SignOut", "You are signed out. The disk is full: free up space, and the app erases the rest of this account's data when it next starts.");
        case SignOutEnd::unrecorded:
            return deleted
                ? QCoreApplication::translate("SignOut", "Your account was deleted, but the full disk could not record the sign-out. Free up space; if the app still shows the account, sign out again.")
                : QCoreApplication::translate("SignOut", "You are signed out, but the full disk could not record it. Free up space; if the app restarts signed in, sign out again.");
        case SignOutEnd::erased:
        // A clean erase and a stop return the empty string, which tellHowLeavingEnded takes as
        // nothing to tell.
        case SignOutEnd::stopped:
            break;
    }
    // clang-format on
    return {};
}

void tellHowLeavingEnded(Leaving way, SignOutEnd end) {
    const QString text = leavingNoticeText(way, end);
    if (text.isEmpty()) return;
    // A sign-out the disk kept no record of is a failure the user has to act on.
    AppNotice::show(text, AppNotice::kErrorMs,
                    end == SignOutEnd::unrecorded ? AppNoticeType::error : AppNoticeType::info);
}

bool tellSignInRefusal(const std::exception_ptr& failure) {
    try {
        // A null failure rethrows nothing and so falls through to false.
        if (failure) std::rethrow_exception(failure);
    } catch (const UserError& e) {
        // strcmp compares the source's characters, not the pointers.
        if (std::strcmp(e.source(), Auth::kOtherAccountsDataKept) != 0) return false;
        AppNotice::error(Utils::generateErrorMessage(failure), AppNotice::kErrorMs);
        return true;
    } catch (...) {
    }
    return false;
}
