#pragma once

#include <QCoroTask>
#include <memory>
#include <optional>

#include "dialogs/OverlayDialog.h"
#include "ports/Dialogs.h"

class QLabel;
class QPushButton;
class CircleBadge;

// The yes-or-no dialog behind dConfirmation: badge, optional title, message, and two buttons of
// equal width (cancel outlined, confirm filled; error colours when destructive).
class ConfirmationDialog final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConfirmationDialog)

public:
    ConfirmationDialog(QWidget* host, const QString& text, const ConfirmArgs& args);

    static QCoro::Task<std::optional<bool>> ask(QString text, ConfirmArgs args);

    CircleBadge* badge() const { return _badge; }
    QLabel* titleLabel() const { return _title; }
    QPushButton* confirmButton() const { return _confirm; }
    QPushButton* cancelButton() const { return _cancel; }
    std::shared_ptr<std::optional<bool>> result() const { return _result; }

private:
    std::shared_ptr<std::optional<bool>> _result = std::make_shared<std::optional<bool>>();
    CircleBadge* _badge;
    QLabel* _title = nullptr;
    QPushButton* _confirm;
    QPushButton* _cancel;
};

// The message dialog behind dInfo: the information badge, optional title, message and one
// full-width "Confirm" button.
class InfoDialog final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InfoDialog)

public:
    InfoDialog(QWidget* host, const QString& text, const std::optional<QString>& title);

    static QCoro::Task<void> present(QString text, std::optional<QString> title);

    QPushButton* confirmButton() const { return _confirm; }
    QLabel* titleLabel() const { return _title; }
    std::shared_ptr<std::optional<bool>> result() const { return _result; }

private:
    std::shared_ptr<std::optional<bool>> _result = std::make_shared<std::optional<bool>>();
    QLabel* _title = nullptr;
    QPushButton* _confirm;
};

// Opens the two shared dialogs for services and screens alike, over the root window.
class AppDialogHost final : public DialogHost {
public:
    QCoro::Task<std::optional<bool>> confirmation(QString text, ConfirmArgs args) override;
    QCoro::Task<void> info(QString text, std::optional<QString> title) override;

    // Installs the one host (idempotent).
    static void install();
};
