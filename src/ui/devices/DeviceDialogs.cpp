/*
 * Builds two overlay dialogs for the devices page and gives each a coroutine entry point that
 * shows it and waits for the answer. Each constructor lays out its panel and wires its buttons.
 * The accepting control writes into the dialog's shared result and then calls finish(). The
 * declining control calls dismiss() and never writes the result, so it stays empty. Each ask()
 * finds the host through NavContext and hands the dialog and its result to runOverlay; the remove
 * dialog turns an empty answer into false.
 */
#include "devices/DeviceDialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/DialogKit.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "wids/AppNavigator.h"
#include "wids/FormFields.h"

DeviceAddressDialog::DeviceAddressDialog(QWidget* host, const QString& title, const QString& initial)
    : OverlayDialog(host) {
    // Width is capped at 400 px; the 100000 height cap leaves the height free in practice.
    setPanelMaxSize(400, 100000);
    setPanelMargins(QMargins(24, 24, 24, 24));
    auto* lay = panelLayout();
    lay->setSpacing(16);
    auto* heading = new QLabel(title, panel());
    heading->setObjectName(QStringLiteral("dialog-title"));
    QFont hf = heading->font();
    hf.setPixelSize(18);
    hf.setWeight(QFont::Bold);
    heading->setFont(hf);
    lay->addWidget(heading);

    _field = new QLineEdit(initial, panel());
    _field->setObjectName(QStringLiteral("addressField"));
    _field->setPlaceholderText(QStringLiteral("192.168.1.50"));
    // Addresses read left to right in every language; the field takes digits, dots and a port.
    _field->setLayoutDirection(Qt::LeftToRight);
    _field->setInputMethodHints(Qt::ImhPreferNumbers | Qt::ImhNoPredictiveText);
    // Only the length is limited here: the text is returned as typed, with no check on its form.
    _field->setMaxLength(64);
    lay->addWidget(new AppLabeledField(_field, tr("IP Address"), panel()));

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch(1);
    _cancel = DialogKit::button(tr("Cancel"), DialogKit::ButtonKind::text, {}, panel());
    _ok = DialogKit::button(tr("OK"), DialogKit::ButtonKind::filled, {}, panel());
    row->addWidget(_cancel);
    row->addWidget(_ok);
    lay->addLayout(row);
    // Shared by OK and by Enter in the field. The result is written before finish() so it is
    // already in place when the dialog closes.
    auto accept = [this] {
        *_result = _field->text();
        finish();
    };
    // Cancel leaves _result empty, so ask() yields std::nullopt for it.
    connect(_cancel, &QPushButton::clicked, this, &DeviceAddressDialog::dismiss);
    connect(_ok, &QPushButton::clicked, this, accept);
    connect(_field, &QLineEdit::returnPressed, this, accept);
    // Selecting the initial address lets the first keystroke replace it rather than append to it.
    _field->selectAll();
}

// The address field takes focus when the dialog opens, so the user can type at once.
QWidget* DeviceAddressDialog::initialFocus() const { return _field; }

QCoro::Task<std::optional<QString>> DeviceAddressDialog::ask(QString title, QString initial) {
    QWidget* host = NavContext::host();
    // With no host to show the dialog over, nothing is built and the caller gets no address.
    if (!host) co_return std::nullopt;
    auto* d = new DeviceAddressDialog(host, title, initial);
    co_return co_await runOverlay<QString>(d, d->result());
}

RemoveDeviceDialog::RemoveDeviceDialog(QWidget* host, const QString& deviceTitle) : OverlayDialog(host) {
    setPanelMaxSize(360, 100000);
    setPanelMargins(QMargins(24, 24, 24, 24));
    const M3Scheme& s = AppTheme::scheme();
    auto* lay = panelLayout();
    lay->setSpacing(12);
    auto* heading = new QLabel(tr("Remove?"), panel());
    QFont hf = heading->font();
    hf.setPixelSize(18);
    hf.setWeight(QFont::Bold);
    heading->setFont(hf);
    lay->addWidget(heading);
    auto* name = new QLabel(deviceTitle, panel());
    name->setObjectName(QStringLiteral("remove-device-title"));
    name->setTextFormat(Qt::PlainText);
    name->setWordWrap(true);
    Look::setTextColor(name, AppTheme::color(s.onSurfaceVariant));
    lay->addWidget(name);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch(1);
    _no = DialogKit::button(tr("No"), DialogKit::ButtonKind::text, {}, panel());
    // Yes is a plain QPushButton rather than a DialogKit button so its style sheet can give it the
    // error-container colours.
    _yes = new QPushButton(tr("Yes"), panel());
    _yes->setStyleSheet(
        QStringLiteral("QPushButton{background:%1;color:%2;border:none;border-radius:20px;"
                       "padding:8px 20px;font-weight:600;}")
            .arg(AppTheme::color(s.errorContainer).name(), AppTheme::color(s.onErrorContainer).name()));
    row->addWidget(_no);
    row->addWidget(_yes);
    lay->addLayout(row);
    connect(_no, &QPushButton::clicked, this, &RemoveDeviceDialog::dismiss);
    connect(_yes, &QPushButton::clicked, this, [this] {
        *_result = true;
        finish();
    });
}

QCoro::Task<bool> RemoveDeviceDialog::ask(QString deviceTitle) {
    QWidget* host = NavContext::host();
    if (!host) co_return false;
    auto* d = new RemoveDeviceDialog(host, deviceTitle);
    const auto answer = co_await runOverlay<bool>(d, d->result());
    // Any close other than Yes leaves the result empty, which becomes false here.
    co_return answer.value_or(false);
}
