/*
 * Builds the two bottom sheets used when adding a security entry, along with their shared header
 * and divider. Each sheet writes its answer into a shared optional result and calls finish(),
 * while Cancel calls dismiss() and leaves the result empty. The static ask builds the sheet on
 * NavContext::host() and awaits runOverlay with that result. SelectWiredInputDialog keeps its rows
 * in _rows, and _selectRow restyles all of them so only one looks selected.
 */
#include "security/SecuritySheets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "dialogs/DialogKit.h"
#include "security/SecurityWidgets.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "wids/AppNavigator.h"
#include "wids/Glyph.h"

using securityui::muted;
using securityui::plainLabel;
using securityui::setTextColor;

namespace {

// The icon in a tinted tile, a bold title and a line of explanation.
QWidget* sheetHeader(const QString& glyph, QColor color, const QString& title, const QString& line,
                     QWidget* parent) {
    // A 48 px icon tile beside a text column that takes the stretch. The title uses the
    // "dialogTitle" role in bold; the line wraps and uses the muted variant colour.
    auto* row = new QWidget(parent);
    auto* lay = new QHBoxLayout(row);
    lay->setContentsMargins(0, 4, 0, 4);
    lay->setSpacing(14);
    lay->addWidget(new IconTile(glyph, color, 48, row), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* t = plainLabel(title, row);
    t->setProperty("role", QStringLiteral("dialogTitle"));
    QFont f = t->font();
    f.setWeight(QFont::Bold);
    t->setFont(f);
    auto* l = plainLabel(line, row);
    l->setWordWrap(true);
    setTextColor(l, AppTheme::color(AppTheme::scheme().onSurfaceVariant));
    texts->addWidget(t);
    texts->addWidget(l);
    lay->addLayout(texts, 1);
    return row;
}

// A 1 px frame coloured by its own style sheet with the theme's outlineVariant, read when the
// divider is built.
QFrame* divider(QWidget* parent) {
    auto* d = new QFrame(parent);
    d->setFixedHeight(1);
    d->setStyleSheet(
        QStringLiteral("background: %1;").arg(AppTheme::color(AppTheme::scheme().outlineVariant).name()));
    return d;
}

// Gives each wired-input row the same colour as the Wired kind's tile.
QColor wiredColor() { return securityui::kindColor(SSSensorType::Wired); }

}  // namespace

// --- SensorTypeDialog ----------------------------------------------------------------------------

SensorTypeDialog::SensorTypeDialog(QWidget* host) : OverlayDialog(host, Placement::bottomSheet) {
    setObjectName(QStringLiteral("SensorTypeDialog"));
    const M3Scheme& s = AppTheme::scheme();
    auto* lay = panelLayout();
    lay->setContentsMargins(20, 0, 20, 16);
    lay->setSpacing(12);
    lay->addWidget(sheetHeader(QStringLiteral("add_circle_outline"), AppTheme::color(s.primary),
                               tr("Input type"), tr("Choose the type of sensor you want to add"), panel()));
    lay->addWidget(divider(panel()));
    // The chevron points in the reading direction: left in a right-to-left layout, right
    // otherwise.
    const bool rtl = panel()->layoutDirection() == Qt::RightToLeft;
    // The three kinds are always listed in this fixed order.
    for (const SSSensorType& type : {SSSensorType::Wired, SSSensorType::RF, SSSensorType::RF_Remote}) {
        auto* row = new TapCard(panel());
        row->setObjectName(QStringLiteral("sensor-type-row"));
        auto* rl = new QHBoxLayout(row);
        rl->setContentsMargins(14, 12, 14, 12);
        rl->setSpacing(12);
        rl->addWidget(new IconTile(securityui::kindIcon(type), securityui::kindColor(type), 44, row), 0,
                      Qt::AlignVCenter);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* label = plainLabel(type.toStringFa(), row);
        QFont f = label->font();
        f.setWeight(QFont::DemiBold);
        label->setFont(f);
        auto* desc = plainLabel(type.description(), row);
        desc->setWordWrap(true);
        setTextColor(desc, AppTheme::color(s.onSurfaceVariant));
        texts->addWidget(label);
        texts->addWidget(desc);
        rl->addLayout(texts, 1);
        rl->addWidget(new Glyph(rtl ? QStringLiteral("chevron_left") : QStringLiteral("chevron_right"), 22,
                                AppTheme::color(s.onSurfaceVariant), row),
                      0, Qt::AlignVCenter);
        // The kind is captured by value, so each row writes its own kind into the result before
        // closing.
        connect(row, &TapCard::activated, this, [this, type] {
            *_result = type;
            finish();
        });
        _rows.push_back(row);
        lay->addWidget(row);
    }
    _cancel = DialogKit::button(tr("Cancel"), DialogKit::ButtonKind::outlined, {}, panel());
    _cancel->setMinimumHeight(44);
    // Dismissing leaves the result empty, so ask returns none.
    connect(_cancel, &QPushButton::clicked, this, &SensorTypeDialog::dismiss);
    lay->addWidget(_cancel);
}

QCoro::Task<std::optional<SSSensorType>> SensorTypeDialog::ask() {
    QWidget* host = NavContext::host();
    // With no host, no sheet is built and the answer is none.
    if (!host) co_return std::nullopt;
    auto* d = new SensorTypeDialog(host);
    co_return co_await runOverlay<SSSensorType>(d, d->result());
}

// --- SelectWiredInputDialog ----------------------------------------------------------------------

SelectWiredInputDialog::SelectWiredInputDialog(QWidget* host, const ModuleVM& module)
    : OverlayDialog(host, Placement::bottomSheet) {
    setObjectName(QStringLiteral("SelectWiredInputDialog"));
    const M3Scheme& s = AppTheme::scheme();
    auto* lay = panelLayout();
    lay->setContentsMargins(20, 0, 20, 16);
    lay->setSpacing(12);
    lay->addWidget(sheetHeader(QStringLiteral("cable"), wiredColor(), tr("Select input"),
                               tr("Select which wired input to use for this sensor"), panel()));
    lay->addWidget(divider(panel()));

    auto* scroll = new QScrollArea(panel());
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget(scroll);
    auto* ll = new QVBoxLayout(list);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->setSpacing(8);
    // One row per entry of module.dins. The index i is 0-based, but the tile shows i + 1; for
    // example, the third input shows "3" and gives 2.
    for (int i = 0; i < static_cast<int>(module.dins.size()); ++i) {
        const ModuleDIn& input = module.dins[static_cast<size_t>(i)];
        const QString number = QString::number(i + 1);
        // A non-empty name becomes the title, with "Input n" as a second line. Otherwise "Input n"
        // is the only line.
        const bool named = input.name && !input.name->isEmpty();
        auto* row = new TapCard(list);
        row->setObjectName(QStringLiteral("wired-input-row"));
        auto* rl = new QHBoxLayout(row);
        rl->setContentsMargins(14, 10, 14, 10);
        rl->setSpacing(12);
        auto* tile = plainLabel(number, row);
        tile->setFixedSize(36, 36);
        tile->setAlignment(Qt::AlignCenter);
        QColor tint = wiredColor();
        tint.setAlphaF(0.15);
        tile->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 8px; font-weight: 700;")
                                .arg(tint.name(QColor::HexArgb), wiredColor().name()));
        rl->addWidget(tile, 0, Qt::AlignVCenter);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        auto* title = plainLabel(named ? *input.name : tr("Input %1").arg(number), row);
        title->setObjectName(QStringLiteral("wired-input-title"));
        QFont f = title->font();
        f.setWeight(QFont::DemiBold);
        title->setFont(f);
        texts->addWidget(title);
        if (named) {
            auto* sub = plainLabel(tr("Input %1").arg(number), row);
            setTextColor(sub, AppTheme::color(s.onSurfaceVariant));
            texts->addWidget(sub);
        }
        rl->addLayout(texts, 1);
        auto* check = new Glyph(QStringLiteral("check_circle"), 22, AppTheme::color(s.primary), row);
        check->setObjectName(QStringLiteral("wired-input-check"));
        rl->addWidget(check, 0, Qt::AlignVCenter);
        // Tapping a row only moves the selection. The sheet closes only through Select or a
        // cancel.
        connect(row, &TapCard::activated, this, [this, i] { _selectRow(i); });
        _rows.push_back(row);
        ll->addWidget(row);
    }
    ll->addStretch(1);
    scroll->setWidget(list);
    // The list's height is capped at 40% of the host's height. Example: a host of 800 px gives a
    // cap of 320. Rows needing 300 px fit exactly; rows needing 600 px get 320 px and scroll. The
    // max keeps the height from going negative.
    const int rowsHeight = list->sizeHint().height();
    const int cap = static_cast<int>(host->height() * 0.4);
    scroll->setFixedHeight(std::max(0, std::min(rowsHeight, cap)));
    lay->addWidget(scroll);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    _cancel = DialogKit::button(tr("Cancel"), DialogKit::ButtonKind::outlined, {}, panel());
    _select = DialogKit::button(tr("Select"), DialogKit::ButtonKind::filled, {}, panel());
    _cancel->setMinimumHeight(44);
    _select->setMinimumHeight(44);
    buttons->addWidget(_cancel, 1);
    buttons->addWidget(_select, 1);
    lay->addLayout(buttons);
    connect(_cancel, &QPushButton::clicked, this, &SelectWiredInputDialog::dismiss);
    connect(_select, &QPushButton::clicked, this, [this] {
        *_result = _selectedIndex;
        finish();
    });
    // The first row starts selected, so pressing Select without a tap gives 0.
    _selectRow(0);
}

// Restyles every row, not just the old and new ones. The selected row gets a primary tint with a 2
// px primary border; the rest get the default fill with a 1 px border. The check glyph, found by
// its object name, is shown only on the selected row.
void SelectWiredInputDialog::_selectRow(int index) {
    _selectedIndex = index;
    const M3Scheme& s = AppTheme::scheme();
    const QColor primary = AppTheme::color(s.primary);
    QColor tint = primary;
    tint.setAlphaF(0.10);
    for (int i = 0; i < static_cast<int>(_rows.size()); ++i) {
        TapCard* row = _rows[static_cast<size_t>(i)];
        const bool on = i == index;
        if (on)
            row->setLook(tint, primary, 2.0);
        else
            row->setLook(AppTheme::color(s.surfaceContainerLow), AppTheme::color(s.outlineVariant), 1.0);
        if (auto* check = row->findChild<Glyph*>(QStringLiteral("wired-input-check"))) check->setVisible(on);
    }
}

QCoro::Task<std::optional<int>> SelectWiredInputDialog::ask(ModuleVmPtr module) {
    QWidget* host = NavContext::host();
    // Without a host or a module, no sheet is built and the answer is none.
    if (!host || !module) co_return std::nullopt;
    auto* d = new SelectWiredInputDialog(host, *module);
    co_return co_await runOverlay<int>(d, d->result());
}
