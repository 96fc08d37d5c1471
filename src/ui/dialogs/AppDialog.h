#pragma once

#include <QCoroTask>
#include <memory>
#include <optional>

#include "dialogs/OverlayDialog.h"

class QPushButton;

// A plain alert: title, message, a "Cancel" text button (false) and a filled confirm button (true);
// dismissing it otherwise gives none. Callers proceed only on true.
class AppDialog final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppDialog)

public:
    AppDialog(QWidget* host, const QString& title, const QString& message, const QString& confirmLabel);

    // Opened over the window of `context` (the root window when none).
    static QCoro::Task<std::optional<bool>> confirm(QWidget* context, QString title, QString message,
                                                    QString confirmLabel);

    QPushButton* confirmButton() const { return _confirm; }
    QPushButton* cancelButton() const { return _cancel; }
    std::shared_ptr<std::optional<bool>> result() const { return _result; }

private:
    std::shared_ptr<std::optional<bool>> _result = std::make_shared<std::optional<bool>>();
    QPushButton* _confirm;
    QPushButton* _cancel;
};
