/*
 * Supplies the shared building blocks of the account pages: a tappable list tile, a collapsible
 * card, and helpers for plain labels, the muted colour, bidi isolation, dividers, the page frame
 * and a centred scrolling column. AccountTile and CollapsibleCard both treat Return, Enter, Space
 * and Select as activation. The tile does this in its own key handler, the card through an event
 * filter on its header widget. scrollingPage wraps a column in a CentredColumn, which recomputes
 * its side margins on every resize from the adaptive breakpoints.
 */
#include "account/AccountWidgets.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "wids/Adaptive.h"
#include "wids/CScaffold.h"
#include "wids/Glyph.h"

namespace {

// Shared by AccountTile::keyPressEvent and CollapsibleCard::eventFilter, so both accept the same
// four keys.
bool isActivationKey(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space || key == Qt::Key_Select;
}

// Sets both the WindowText and Text roles, so the colour applies whichever role the style paints
// the label's text with.
void setColor(QWidget* w, QColor c) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::Text, c);
    w->setPalette(p);
}

// Keeps its one child in the middle, as wide as the window's width class allows.
class CentredColumn final : public QWidget {
public:
    // Starting margins; left and right are replaced on the first resize, while top 8 and bottom 16
    // stay.
    CentredColumn(QWidget* column, AdaptiveMaxWidths maxima) : _maxima(maxima) {
        _lay = new QHBoxLayout(this);
        _lay->setContentsMargins(8, 8, 8, 16);
        _lay->addWidget(column);
    }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        // Example: with width 1000, pageMaxWidth 720 and a gutter of, say, 16, side = max(16,
        // (1000 - 720) / 2) = 140, so the column is 720 wide. An infinite page maximum leaves only
        // the gutter.
        const AdaptiveMetrics m = AdaptiveBreakpoints::metricsFor(width(), _maxima);
        int side = static_cast<int>(m.gutter);
        if (std::isfinite(m.pageMaxWidth))
            side = std::max(side, (width() - static_cast<int>(m.pageMaxWidth)) / 2);
        const QMargins now = _lay->contentsMargins();
        // Only the horizontal margins change, and only when they differ, so resizes that keep the
        // same side do not reset the layout.
        if (now.left() != side) _lay->setContentsMargins(side, now.top(), side, now.bottom());
    }

private:
    QHBoxLayout* _lay;
    AdaptiveMaxWidths _maxima;
};

}  // namespace

// --- AccountTile ------------------------------------------------------------------------------------

AccountTile::AccountTile(Args args, QWidget* parent) : QWidget(parent), _onTap(std::move(args.onTap)) {
    // The title doubles as the accessible name, whether or not the tile is tappable.
    setAccessibleName(args.title);
    // Without a tap action the tile takes no focus and keeps the default cursor, so it is a plain
    // row.
    if (_onTap) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 12, 10);
    row->setSpacing(16);
    auto* icon = new Glyph(args.glyph, 24, args.accent, this);
    icon->setObjectName(QStringLiteral("tile-icon"));
    row->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    _title = accountui::plainLabel(args.title, this);
    _title->setObjectName(QStringLiteral("tile-title"));
    _title->setWordWrap(true);
    // Without an accent the title keeps the palette's text colour; the icon gets the same optional
    // accent.
    if (args.accent) setColor(_title, *args.accent);
    texts->addWidget(_title);
    // With no subtitle, _subtitle stays null and subtitleLabel() returns null.
    if (args.subtitle) {
        _subtitle = accountui::plainLabel(*args.subtitle, this);
        _subtitle->setObjectName(QStringLiteral("tile-subtitle"));
        _subtitle->setWordWrap(true);
        QFont small = _subtitle->font();
        small.setPixelSize(12);
        _subtitle->setFont(small);
        setColor(_subtitle, accountui::muted());
        // The label first gets the raw text; for a left-to-right subtitle it is replaced by the
        // isolated form, so a number keeps its digit order in a right-to-left interface.
        if (args.subtitleLeftToRight) {
            // A phone number reads left to right in every language, still at the start of the row.
            _subtitle->setText(accountui::isolated(*args.subtitle, Qt::LeftToRight));
        }
        texts->addWidget(_subtitle);
    }
    row->addLayout(texts, 1);
    // The trailing widget goes at the end of the row, after the stretching text column.
    if (args.trailing) row->addWidget(args.trailing);
}

void AccountTile::tap() {
    // Mouse and keyboard both go through here, so a disabled tile or one without an action ignores
    // every activation.
    if (_onTap && isEnabled()) _onTap();
}

void AccountTile::mouseReleaseEvent(QMouseEvent* e) {
    // The release must land inside the tile, so pressing and then dragging off cancels the tap. A
    // left release inside is consumed even when there is no action.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) {
        tap();
        return;
    }
    QWidget::mouseReleaseEvent(e);
}

void AccountTile::keyPressEvent(QKeyEvent* e) {
    // Activation keys are consumed only with a tap action; otherwise they pass to the base
    // handler.
    if (_onTap && isActivationKey(e->key())) {
        tap();
        return;
    }
    QWidget::keyPressEvent(e);
}

// --- CollapsibleCard --------------------------------------------------------------------------------

CollapsibleCard::CollapsibleCard(Args args, QWidget* content, QWidget* parent)
    : QFrame(parent), _content(content), _border(args.borderColor) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    _header = new QWidget(this);
    _header->setObjectName(QStringLiteral("collapsible-header"));
    _header->setFocusPolicy(Qt::StrongFocus);
    _header->setCursor(Qt::PointingHandCursor);
    _header->setAccessibleName(args.title);
    // The header is a plain QWidget, so its clicks and keys are caught in this card's eventFilter
    // rather than in overrides.
    _header->installEventFilter(this);
    auto* row = new QHBoxLayout(_header);
    row->setContentsMargins(16, 12, 12, 12);
    row->setSpacing(16);
    // The header icon uses the accent, and the title below is bold in the same colour.
    row->addWidget(new Glyph(args.glyph, 24, args.accent, _header));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = accountui::plainLabel(args.title, _header);
    title->setObjectName(QStringLiteral("collapsible-title"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    setColor(title, args.accent);
    texts->addWidget(title);
    if (args.subtitle) {
        auto* sub = accountui::plainLabel(*args.subtitle, _header);
        sub->setObjectName(QStringLiteral("collapsible-subtitle"));
        sub->setWordWrap(true);
        QFont small = sub->font();
        small.setPixelSize(12);
        sub->setFont(small);
        setColor(sub, accountui::muted());
        texts->addWidget(sub);
    }
    row->addLayout(texts, 1);
    // The chevron starts as expand_more to match the closed state.
    _chevron = new Glyph(QStringLiteral("expand_more"), 24, accountui::muted(), _header);
    _chevron->setObjectName(QStringLiteral("collapsible-chevron"));
    row->addWidget(_chevron);
    outer->addWidget(_header);

    // The content is reparented and hidden here, so every new card starts closed, matching
    // _expanded = false.
    _content->setParent(this);
    _content->setVisible(false);
    outer->addWidget(_content);
}

void CollapsibleCard::setExpanded(bool expanded) {
    // Setting the current value does nothing and emits no signal.
    if (_expanded == expanded) return;
    _expanded = expanded;
    _content->setVisible(expanded);
    _chevron->setName(expanded ? QStringLiteral("expand_less") : QStringLiteral("expand_more"));
    Q_EMIT expandedChanged(expanded);
}

bool CollapsibleCard::eventFilter(QObject* o, QEvent* e) {
    if (o == _header) {
        if (e->type() == QEvent::MouseButtonRelease) {
            auto* me = static_cast<QMouseEvent*>(e);
            // The release must fall inside the header; returning true keeps the header from also
            // handling it.
            if (me->button() == Qt::LeftButton && _header->rect().contains(me->position().toPoint())) {
                setExpanded(!_expanded);
                return true;
            }
        } else if (e->type() == QEvent::KeyPress) {
            if (isActivationKey(static_cast<QKeyEvent*>(e)->key())) {
                setExpanded(!_expanded);
                return true;
            }
        }
    }
    // Events of other objects and other header events go to the base filter.
    return QFrame::eventFilter(o, e);
}

void CollapsibleCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const M3Scheme& s = AppTheme::scheme();
    // With no border colour the card is filled but not outlined.
    p.setPen(_border ? QPen(*_border, 1) : QPen(Qt::NoPen));
    p.setBrush(AppTheme::color(s.surfaceContainerLow));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}

// --- helpers ----------------------------------------------------------------------------------------

namespace accountui {

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    // PlainText stops QLabel from guessing rich text, so a string such as "<b>" shows literally.
    l->setTextFormat(Qt::PlainText);
    return l;
}

QString isolated(const QString& text, Qt::LayoutDirection direction) {
    // These are standard Unicode directional controls. The leading mark (RLM or LRM) follows the
    // interface direction, the text is wrapped in an LRI or RLI isolate, and PDI closes it. For
    // example, a phone number in a right-to-left interface becomes RLM, LRI, number, PDI.
    const QChar mark(QGuiApplication::layoutDirection() == Qt::RightToLeft ? 0x200F : 0x200E);
    const QChar open(direction == Qt::RightToLeft ? 0x2067 : 0x2066);
    return QString(mark) + open + text + QChar(0x2069);
}

QColor muted() { return AppTheme::color(AppTheme::scheme().onSurfaceVariant); }

// The line is a 1-pixel-high frame whose Window role is filled with the outline-variant colour
// through autoFillBackground.
QWidget* divider(int startIndent, int endIndent, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* lay = new QHBoxLayout(box);
    lay->setContentsMargins(startIndent, 0, endIndent, 0);
    auto* line = new QFrame(box);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette p = line->palette();
    p.setColor(QPalette::Window, AppTheme::color(AppTheme::scheme().outlineVariant));
    line->setPalette(p);
    lay->addWidget(line);
    return box;
}

// bodyLayout is set before the scaffold exists; the scaffold then fills the page through a
// zero-margin layout.
CScaffold* pageFrame(QWidget* page, const QString& title, QVBoxLayout*& bodyLayout, bool bodyInsets) {
    auto* body = new QWidget;
    bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    auto* frame = new CScaffold(new CAppBar2(title), body, page);
    if (!bodyInsets) frame->setBodyInsets(QMargins());
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    return frame;
}

// widgetResizable with horizontal scrolling off makes the centred column take the viewport's
// width, so CentredColumn's margins alone set the column width.
QWidget* scrollingPage(QWidget* column, double tabletMax, double desktopMax, double largeDesktopMax) {
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* inner = new CentredColumn(column, AdaptiveMaxWidths{tabletMax, desktopMax, largeDesktopMax});
    scroll->setWidget(inner);
    // Neither the viewport nor the inner widget paints a background, so the page's own background
    // shows through.
    scroll->viewport()->setAutoFillBackground(false);
    inner->setAutoFillBackground(false);
    return scroll;
}

}  // namespace accountui
