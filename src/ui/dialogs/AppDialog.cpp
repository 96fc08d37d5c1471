/*
 * Builds a titled alert with a Cancel text button and a filled confirm button over a host window.
 * It runs the alert as an overlay and returns the shared answer once it closes.
 */
#include "dialogs/AppDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/DialogKit.h"
#include "wids/AppNavigator.h"

AppDialog::AppDialog(QWidget* host, const QString& title, const QString& message, const QString& confirmLabel)
    : OverlayDialog(host) {
    // Width is capped at 420; the height of 100000 leaves the panel's height effectively
    // unbounded.
    setPanelMaxSize(420, 100000);
    auto* lay = panelLayout();
    auto* t = new QLabel(title, panel());
    t->setProperty("role", QStringLiteral("dialogTitle"));
    t->setWordWrap(true);
    lay->addWidget(t);
    lay->addWidget(DialogKit::wrappedLabel(message, panel()));
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    _cancel = DialogKit::button(tr("Cancel"), DialogKit::ButtonKind::text, {}, panel());
    _confirm = DialogKit::button(confirmLabel, DialogKit::ButtonKind::filled, {}, panel());
    row->addWidget(_cancel);
    row->addWidget(_confirm);
    // Return presses confirm.
    setDefaultButton(_confirm);
    lay->addSpacing(4);
    lay->addLayout(row);
    connect(_cancel, &QPushButton::clicked, this, [this] {
        *_result = false;
        finish();
    });
    connect(_confirm, &QPushButton::clicked, this, [this] {
        *_result = true;
        finish();
    });
}

QCoro::Task<std::optional<bool>> AppDialog::confirm(QWidget* context, QString title, QString message,
                                                    QString confirmLabel) {
    // With no context and no navigator host there is nowhere to show the alert, so the task ends
    // at once with nullopt.
    QWidget* host = context ? context->window() : NavContext::host();
    if (!host) co_return std::nullopt;
    auto* d = new AppDialog(host, title, message, confirmLabel);
    co_return co_await runOverlay<bool>(d, d->result());
}
