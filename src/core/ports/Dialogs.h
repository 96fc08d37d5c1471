#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>

// Options of the confirmation dialog. Glyphs are Material icon names ("warning", "help_outline").
struct ConfirmArgs {
    std::optional<QString> title;
    std::optional<QString> icon;
    bool destructive = false;
    std::optional<QString> confirmLabel;  // "Yes" in the current language when absent
    std::optional<QString> cancelLabel;   // "No" in the current language when absent
};

// The interface's side of the two shared blocking dialogs, installed by the root window so that
// services can ask the user as well as screens.
class DialogHost {
public:
    virtual ~DialogHost() = default;
    virtual QCoro::Task<std::optional<bool>> confirmation(QString text, ConfirmArgs args) = 0;
    virtual QCoro::Task<void> info(QString text, std::optional<QString> title) = 0;

    static void set(DialogHost* host);
    static DialogHost* current();
};

// Asks a yes-or-no question: true for the confirm button, false for cancel, none when dismissed
// (or when nothing is on screen yet). Callers act only on true.
QCoro::Task<std::optional<bool>> dConfirmation(QString text, ConfirmArgs args = {});
// Shows a message with one button; completes when it is closed (at once when nothing is on screen).
QCoro::Task<void> dInfo(QString text, std::optional<QString> title = std::nullopt);
