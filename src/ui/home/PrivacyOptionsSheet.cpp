/*
 * Builds a bottom sheet with a title and one tappable row per privacy link. Each row closes the
 * sheet, then passes its address, parsed as a URL, to the callback. The first row built is kept so
 * that initialFocus returns it, and row() finds any row by its object name.
 */
#include "home/PrivacyOptionsSheet.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "shell/ShellUtils.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "wids/Glyph.h"
#include "wids/TapArea.h"

PrivacyOptionsSheet::PrivacyOptionsSheet(QWidget* host, std::function<void(const QUrl&)> onChosen)
    : OverlayDialog(host, Placement::bottomSheet) {
    setObjectName(QStringLiteral("privacy-sheet"));
    auto* title = new QLabel(tr("Privacy"), panel());
    title->setObjectName(QStringLiteral("privacy-sheet-title"));
    title->setProperty("role", QStringLiteral("dialogTitle"));
    panelLayout()->addWidget(title);
    const QColor muted = AppTheme::color(AppTheme::scheme().onSurfaceVariant);
    struct Option {
        const char* name;
        const char* glyph;
        QString label;
        QString address;
    };
    // The rows appear in this order, so the policy row is the one that gets initial focus.
    const Option options[] = {
        {"privacy-policy-option", "policy", tr("Privacy Policy"), LegalUrls::privacy()},
        {"privacy-choices-option", "tune", tr("Privacy Choices"), LegalUrls::privacyChoices()},
    };
    for (const Option& o : options) {
        const QUrl address(o.address);
        auto* row = new TapArea(
            [this, onChosen, address] {
                dismiss();
                if (onChosen) onChosen(address);
            },
            panel());
        row->setObjectName(QString::fromLatin1(o.name));
        row->setCursor(Qt::PointingHandCursor);
        row->setMinimumHeight(52);
        row->setAccessibleName(o.label);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(4, 4, 4, 4);
        h->setSpacing(16);
        h->addWidget(new Glyph(QString::fromLatin1(o.glyph), 22, muted, row));
        auto* label = new QLabel(o.label, row);
        label->setObjectName(QStringLiteral("label"));
        h->addWidget(label, 1);
        h->addWidget(new Glyph(QStringLiteral("open_in_new"), 20, muted, row));
        panelLayout()->addWidget(row);
        // Only the first pass through the loop sets this; later rows leave it unchanged.
        if (!_first) _first = row;
    }
}

// findChild searches every descendant and returns null when no widget has this name.
QWidget* PrivacyOptionsSheet::row(const QString& name) const { return findChild<QWidget*>(name); }

QWidget* PrivacyOptionsSheet::initialFocus() const { return _first; }
