#pragma once

#include <QCoroTask>
#include <QString>
#include <functional>

// The interface's side of the local password dialog, installed by the user interface so that the
// credential service can ask the user without knowing about windows.
class LocalPasswordPrompt {
public:
    // Tries one password; true when the module accepted it and the credentials were stored.
    using Submit = std::function<QCoro::Task<bool>(QString password)>;

    virtual ~LocalPasswordPrompt() = default;

    // Shows the dialog (a click outside it does not close it). Completes with true once a submitted
    // password was accepted, with false when the user cancelled or nothing can be shown.
    virtual QCoro::Task<bool> show(QString label, QString details, Submit submit) = 0;

    static void set(LocalPasswordPrompt* prompt);
    static LocalPasswordPrompt* current();
};
