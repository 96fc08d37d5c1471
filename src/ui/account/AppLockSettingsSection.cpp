/*
 * Builds the app lock row: an icon, a title, a muted wrapping subtitle and a switch that is set
 * off and disabled, so the user cannot toggle it. retranslate sets the texts once from the
 * constructor and again on each language change, so the labels start empty only until it runs.
 */
#include "account/AppLockSettingsSection.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "wids/FormFields.h"
#include "wids/Glyph.h"

AppLockSettingsSection::AppLockSettingsSection(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("AppLockSettingsSection"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 12, 8);
    row->setSpacing(16);
    row->addWidget(new Glyph(QStringLiteral("lock_outline"), 24, std::nullopt, this));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    _title = new QLabel(this);
    _subtitle = new QLabel(this);
    _subtitle->setWordWrap(true);
    // Sets a dynamic "role" property with the value muted, which style rules can select on.
    _subtitle->setProperty("role", QStringLiteral("muted"));
    QFont small = _subtitle->font();
    small.setPixelSize(12);
    _subtitle->setFont(small);
    texts->addWidget(_title);
    texts->addWidget(_subtitle);
    row->addLayout(texts, 1);
    _switch = new SwitchButton(this);
    _switch->setObjectName(QStringLiteral("appLockSwitch"));
    _switch->setCheckable(true);
    // No lock is offered on this platform: off, and no change action.
    _switch->setChecked(false);
    _switch->setEnabled(false);
    row->addWidget(_switch);
    retranslate();
}

void AppLockSettingsSection::retranslate() {
    _title->setText(tr("App lock"));
    _subtitle->setText(
        tr("App lock is not available on the desktop. It is offered by the Android and iOS apps."));
}

void AppLockSettingsSection::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // The base handler runs first; a LanguageChange then reloads both tr texts.
    if (e->type() == QEvent::LanguageChange) retranslate();
}
