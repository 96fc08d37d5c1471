#pragma once

#include <QCoroTask>
#include <QString>

// A step of the account's sign-out owned by a subsystem above the account service: the enrollment
// queue is emptied (tag kEnrollment) and the module-link hub is reset (tag kHub), in that order.
// Each registers one under its tag; a missing step is skipped. A failure is logged and the sign-out
// goes on: it always ends. The hub's step also runs when the account service clears what another
// account left (a start that finishes a sign-out cut short, a sign-in over another account's data).
class AccountSignOutStep {
public:
    virtual ~AccountSignOutStep() = default;
    virtual QCoro::Task<void> runSignOutStep() = 0;

    static inline const QString kEnrollment = QStringLiteral("enrollment");
    static inline const QString kHub = QStringLiteral("hub");
};
