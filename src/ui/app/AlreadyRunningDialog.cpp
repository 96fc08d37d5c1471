#include "app/AlreadyRunningDialog.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/DialogKit.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "wids/Glyph.h"

namespace {

QLabel* centredLabel(const QString& text, const char* role, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignHCenter);
    l->setProperty("role", QString::fromLatin1(role));
    return l;
}

}  // namespace

AlreadyRunningDialog::AlreadyRunningDialog(const QString& folder, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AlreadyRunningDialog"));
    setWindowTitle(QStringLiteral("TAVIK"));
    setMinimumWidth(400);
    setMaximumWidth(480);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(32, 24, 32, 24);
    lay->setSpacing(12);
    lay->addWidget(new CircleBadge(64, QStringLiteral("info_outline"), 32,
                                   AppTheme::color(AppTheme::scheme().primary), true, this),
                   0, Qt::AlignHCenter);
    _title = centredLabel(tr("TAVIK is already running"), "dialogTitle", this);
    _title->setObjectName(QStringLiteral("title"));
    lay->addWidget(_title);
    _message = centredLabel(tr("Another copy of TAVIK is using this data folder and did not respond. Switch "
                               "to its window, or close it and start TAVIK again."),
                            "muted", this);
    _message->setObjectName(QStringLiteral("message"));
    lay->addWidget(_message);
    auto* place = new QVBoxLayout;
    place->setSpacing(2);
    place->addWidget(centredLabel(tr("Data folder"), "fieldLabel", this));
    // A path reads left to right in every language.
    _folder = centredLabel(folder, "muted", this);
    _folder->setObjectName(QStringLiteral("folder"));
    _folder->setLayoutDirection(Qt::LeftToRight);
    _folder->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    place->addWidget(_folder);
    lay->addLayout(place);
    lay->addSpacing(8);
    _ok = DialogKit::button(tr("OK"), DialogKit::ButtonKind::filled, {}, this);
    _ok->setObjectName(QStringLiteral("ok"));
    _ok->setDefault(true);
    lay->addWidget(_ok);
    connect(_ok, &QPushButton::clicked, this, &QDialog::accept);
}
