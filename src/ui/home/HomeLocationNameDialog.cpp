/*
 * Builds the name dialog and decides its result. Save and Enter both go to submit, which trims the
 * text, stores it in the shared result and then calls finish. Cancel calls dismiss and leaves the
 * result empty. promptHomeLocationName picks a host window, creates the dialog on it and awaits
 * runOverlay with that shared result.
 */
#include "home/HomeLocationNameDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/DialogKit.h"
#include "home/HomeLocationsV.h"
#include "wids/AppNavigator.h"
#include "wids/FormFields.h"

HomeLocationNameDialog::HomeLocationNameDialog(QWidget* host, const std::optional<QString>& initial)
    : OverlayDialog(host) {
    setObjectName(QStringLiteral("HomeLocationNameDialog"));
    // The panel's width is capped at 420 px, and the large height value leaves its height
    // practically unbounded.
    setPanelMaxSize(420, 100000);
    auto* lay = panelLayout();
    lay->setSpacing(16);
    auto* title = new QLabel(
        initial ? HomeLocationsV::tr("Rename location") : HomeLocationsV::tr("Create location"), panel());
    title->setObjectName(QStringLiteral("title"));
    title->setProperty("role", QStringLiteral("dialogTitle"));
    lay->addWidget(title);

    _field = new QLineEdit(initial.value_or(QString()), panel());
    _field->setObjectName(QStringLiteral("location-name"));
    lay->addWidget(new AppLabeledField(_field, HomeLocationsV::tr("Location name"), panel()));

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch(1);
    _cancel = DialogKit::button(HomeLocationsV::tr("Cancel"), DialogKit::ButtonKind::text, {}, panel());
    _save = DialogKit::button(HomeLocationsV::tr("Save"), DialogKit::ButtonKind::filled, {}, panel());
    row->addWidget(_cancel);
    row->addWidget(_save);
    lay->addLayout(row);
    connect(_cancel, &QPushButton::clicked, this, &HomeLocationNameDialog::dismiss);
    connect(_save, &QPushButton::clicked, this, &HomeLocationNameDialog::submit);
    connect(_field, &QLineEdit::returnPressed, this, &HomeLocationNameDialog::submit);
    // Selecting the whole initial name lets typing replace it when renaming.
    _field->selectAll();
}

QWidget* HomeLocationNameDialog::initialFocus() const { return _field; }

void HomeLocationNameDialog::submit() {
    const QString name = DialogKit::trimUnicode(_field->text());
    // A name that is empty after trimming returns here, so the dialog stays open.
    if (name.isEmpty()) return;
    *_result = name;
    finish();
}

QCoro::Task<std::optional<QString>> promptHomeLocationName(QWidget* context, std::optional<QString> initial) {
    // The window of `context` is used when one is given, otherwise NavContext::host(). With no
    // host at all, no dialog is shown and the task gives none.
    QWidget* host = context ? context->window() : NavContext::host();
    if (!host) co_return std::nullopt;
    auto* d = new HomeLocationNameDialog(host, initial);
    QCoro::Task<std::optional<QString>> asking = runOverlay<QString>(d, d->result());
    co_return co_await std::move(asking);
}
