/*
 * Builds the list picker: a header with a close button, an optional search field, then a scrolling
 * column of divider and row pairs followed by an empty-state label. Tapping row i writes i into
 * the shared result and finishes the dialog; closing any other way leaves the result empty.
 * applyFilter() runs once in the constructor and again on each edit of the search text. It shows
 * the rows that match and hides the divider above the first shown row. pick() creates the dialog
 * on the navigation host and awaits it through runOverlay.
 */
#include "dialogs/PickerDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "dialogs/DialogKit.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "theme/MaterialIcons.h"
#include "wids/AppNavigator.h"
#include "wids/ClampedLabel.h"
#include "wids/Glyph.h"
#include "wids/TapArea.h"

namespace {

// One tappable option row.
class PickerRow final : public TapArea {
public:
    // A 36 px circular badge, then a text column whose two stretches centre the label and optional
    // subtitle vertically, then a chevron.
    PickerRow(const PickerRowSpec& spec, std::function<void()> onTap, QWidget* parent)
        : TapArea(std::move(onTap), parent) {
        setAccessibleName(spec.label);
        auto* lay = new QHBoxLayout(this);
        lay->setContentsMargins(10, 10, 10, 10);
        lay->setSpacing(10);
        // The row's own colour wins; otherwise the theme's primary colour.
        const QColor accent = spec.color.value_or(AppTheme::color(AppTheme::scheme().primary));
        CircleBadge* badge = nullptr;
        // A leading-widget factory takes precedence over the icon; with neither, a generic
        // unchecked-radio icon fills the badge.
        if (spec.leading) {
            badge = new CircleBadge(36, spec.leading(), accent, this);
        } else {
            badge = new CircleBadge(36, spec.icon.value_or(QStringLiteral("radio_button_unchecked")), 18,
                                    accent, false, this);
        }
        badge->setObjectName(QStringLiteral("badge"));
        lay->addWidget(badge);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addStretch();
        auto* label = new ClampedLabel(spec.label, 1, this);
        label->setObjectName(QStringLiteral("label"));
        texts->addWidget(label);
        if (spec.subtitle) {
            auto* sub = new ClampedLabel(*spec.subtitle, 2, this);
            sub->setObjectName(QStringLiteral("subtitle"));
            QPalette pal = sub->palette();
            pal.setColor(QPalette::WindowText, AppTheme::color(AppTheme::scheme().onSurfaceVariant));
            sub->setPalette(pal);
            QFont f = sub->font();
            f.setPixelSize(13);
            sub->setFont(f);
            texts->addWidget(sub);
        }
        texts->addStretch();
        lay->addLayout(texts, 1);
        // The chevron is mirrored for right-to-left layouts so it points toward the end of the
        // line.
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        _chevron = new Glyph(rtl ? QStringLiteral("chevron_left") : QStringLiteral("chevron_right"), 20,
                             AppTheme::color(AppTheme::scheme().onSurfaceVariant), this);
        _chevron->setObjectName(QStringLiteral("chevron"));
        lay->addWidget(_chevron);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // Paints only the hover or focus highlight; otherwise the row stays transparent over the
        // panel.
        if (!underMouse() && !hasFocus()) return;
        QPainter p(this);
        p.fillRect(rect(), AppTheme::withAlpha(AppTheme::color(AppTheme::scheme().onSurface), 0.06));
    }
    // Repaints on enter and leave so the highlight follows the pointer.
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }

private:
    Glyph* _chevron;
};

// A thin line that starts 56 px from the row's start edge.
class InsetDivider final : public QWidget {
public:
    explicit InsetDivider(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // The 56 px inset is on the start side: at a width of 400 it spans x 56 to 399
        // left-to-right and 0 to 343 right-to-left.
        const QRect r = rtl ? QRect(0, 0, width() - 56, 1) : QRect(56, 0, width() - 56, 1);
        p.fillRect(r, AppTheme::withAlpha(AppTheme::color(AppTheme::scheme().outlineVariant), 0.6));
    }
};

// A full-width 1 px line that separates the header block from the list.
class FullDivider final : public QWidget {
public:
    explicit FullDivider(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), AppTheme::color(AppTheme::scheme().outlineVariant));
    }
};

}  // namespace

bool PickerDialog::matches(const QString& query, const QString& label,
                           const std::optional<QString>& subtitle) {
    // Both sides are lower-cased, so a query of " Wi " becomes "wi" and matches a label "WiFi".
    const QString q = DialogKit::trimUnicode(query).toLower();
    if (q.isEmpty()) return true;
    if (label.toLower().contains(q)) return true;
    // A missing subtitle counts as empty, so it can only match the empty query, which has already
    // returned true.
    return subtitle.value_or(QString()).toLower().contains(q);
}

PickerDialog::PickerDialog(QWidget* host, std::vector<PickerRowSpec> rows, const QString& title,
                           bool searchable)
    : OverlayDialog(host), _rows(std::move(rows)) {
    // The panel is capped at 480×520; longer lists scroll inside it.
    setPanelMaxSize(480, 520);
    setPanelMargins(QMargins(24, 24, 24, 24));
    panel()->setStyleSheet(QStringLiteral("QFrame#dialogPanel { border-radius: 16px; }"));
    auto* lay = panelLayout();
    lay->setContentsMargins(16, 12, 8, 8);
    lay->setSpacing(8);
    const auto head = DialogKit::header(title, std::nullopt, panel());
    connect(head.close, &GlyphButton::clicked, this, &PickerDialog::dismiss);
    lay->addWidget(head.row);
    // The field needs both the flag and at least kSearchFrom (6) rows: 5 searchable rows get no
    // field.
    if (searchable && static_cast<int>(_rows.size()) >= kSearchFrom) {
        _search = new QLineEdit(panel());
        _search->setObjectName(QStringLiteral("search"));
        _search->setPlaceholderText(tr("Search"));
        _search->addAction(MaterialIcons::icon(QStringLiteral("search"),
                                               AppTheme::color(AppTheme::scheme().onSurfaceVariant), 20),
                           QLineEdit::LeadingPosition);
        _search->setStyleSheet(QStringLiteral("QLineEdit { padding: 8px 10px; }"));
        connect(_search, &QLineEdit::textChanged, this, &PickerDialog::applyFilter);
        lay->addWidget(_search);
    }
    lay->addWidget(new FullDivider(panel()));
    auto* scroll = new QScrollArea(panel());
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* list = new QWidget;
    auto* ll = new QVBoxLayout(list);
    ll->setContentsMargins(0, 0, 8, 0);
    ll->setSpacing(0);
    // Each row is preceded by its own divider, so _rows, _rowWidgets and _dividers share indices
    // and are hidden in pairs.
    for (int i = 0; i < static_cast<int>(_rows.size()); ++i) {
        auto* divider = new InsetDivider(list);
        _dividers.push_back(divider);
        ll->addWidget(divider);
        auto* row = new PickerRow(
            _rows[i],
            [this, i] {
                *_result = i;
                // The index is written before finish(), so the awaiting coroutine finds it in the
                // shared result.
                finish();
            },
            list);
        _rowWidgets.push_back(row);
        ll->addWidget(row);
    }
    _empty = new QLabel(tr("Nothing here."), list);
    _empty->setAlignment(Qt::AlignCenter);
    _empty->setProperty("role", QStringLiteral("muted"));
    _empty->setMinimumHeight(80);
    ll->addWidget(_empty);
    // The trailing stretch keeps short lists at the top of the viewport.
    ll->addStretch();
    scroll->setWidget(list);
    lay->addWidget(scroll, 1);
    // With an empty query every row shows, the first divider is hidden, and the empty label
    // appears only when there are no rows.
    applyFilter();
}

// The search field takes the keyboard when present, so typing filters right away.
QWidget* PickerDialog::initialFocus() const { return _search ? static_cast<QWidget*>(_search) : panel(); }

std::vector<int> PickerDialog::visibleRows() const {
    std::vector<int> out;
    for (int i = 0; i < static_cast<int>(_rowWidgets.size()); ++i)
        if (!_rowWidgets[i]->isHidden()) out.push_back(i);
    return out;
}

void PickerDialog::applyFilter() {
    const QString query = _search ? _search->text() : QString();
    // first stays true until a row shows, so it ends true exactly when nothing matched, which
    // drives the empty label.
    bool first = true;
    for (size_t i = 0; i < _rows.size(); ++i) {
        const bool show = matches(query, _rows[i].label, _rows[i].subtitle);
        _rowWidgets[i]->setVisible(show);
        // With rows 0 to 3 and matches only at 1 and 3, divider 1 is hidden and divider 3 is
        // shown.
        _dividers[i]->setVisible(show && !first);
        if (show) first = false;
    }
    _empty->setVisible(first);
}

QCoro::Task<std::optional<int>> PickerDialog::pick(std::vector<PickerRowSpec> rows, QString title,
                                                   bool searchable) {
    QWidget* host = NavContext::host();
    // Without a host, no dialog is created and the result is none.
    if (!host) co_return std::nullopt;
    auto* d = new PickerDialog(host, std::move(rows), title, searchable);
    // The dialog deletes itself once it finishes; the result pointer it hands out is shared, so
    // the value outlives the dialog.
    co_return co_await runOverlay<int>(d, d->result());
}
