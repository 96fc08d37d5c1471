#include "app/AlreadyRunningDialog.h"

#include <QLabel>
#include <QLocale>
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

// A plain-text QLabel runs in the direction of its text's first strong letter, whatever its layout
// direction: an Arabic title that starts with the program's Latin name would run left to right. A
// leading mark of the dialog's direction decides it.
QString inDirection(const QString& text, Qt::LayoutDirection direction) {
    return QChar(direction == Qt::RightToLeft ? 0x200F : 0x200E) + text;
}

}  // namespace

AlreadyRunningDialog::AlreadyRunningDialog(const QString& folder, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AlreadyRunningDialog"));
    setWindowTitle(QStringLiteral("TAVIK"));
    // The language's, as applyLanguage set it for the whole program.
    const Qt::LayoutDirection direction = QLocale().textDirection();
    setLayoutDirection(direction);
    setMinimumWidth(400);
    setMaximumWidth(480);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(32, 24, 32, 24);
    lay->setSpacing(12);
    lay->addWidget(new CircleBadge(64, QStringLiteral("info_outline"), 32,
                                   AppTheme::color(AppTheme::scheme().primary), true, this),
                   0, Qt::AlignHCenter);
    _title = centredLabel(inDirection(tr("TAVIK is already running"), direction), "dialogTitle", this);
    _title->setObjectName(QStringLiteral("title"));
    lay->addWidget(_title);
    _message =
        centredLabel(inDirection(tr("Another copy of TAVIK is using this data folder and did not "
                                    "respond. Switch to its window, or close it and start TAVIK again."),
                                 direction),
                     "muted", this);
    _message->setObjectName(QStringLiteral("message"));
    lay->addWidget(_message);
    auto* place = new QVBoxLayout;
    place->setSpacing(2);
    place->addWidget(centredLabel(inDirection(tr("Data folder"), direction), "fieldLabel", this));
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
