#include "account/SignOutNotice.h"

#include <QCoreApplication>

#include "account/Auth.h"
#include "shell/ShellUtils.h"

QCoro::Task<void> signOutAndTell(Auth* auth) {
    QCoro::Task<SignOutEnd> leaving = auth->signOut();
    const SignOutEnd end = co_await std::move(leaving);
    if (end == SignOutEnd::leftovers) Utils::toast(signOutLeftoversText(), true);
}

QString signOutLeftoversText() {
    // clang-format off
    return QCoreApplication::translate("SignOut", "You are signed out, but some of this account's data could not be erased from this computer. Free up disk space; the app erases it the next time it starts.");
    // clang-format on
}
