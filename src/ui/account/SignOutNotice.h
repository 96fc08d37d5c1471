#pragma once

#include <QCoroTask>
#include <QString>

class Auth;

// Signs out through the account service, as the drawer and the special-mode dialog do, and tells the
// user once, in plain words, when the disk kept some of the account's data.
QCoro::Task<void> signOutAndTell(Auth* auth);
// What it tells then.
QString signOutLeftoversText();
