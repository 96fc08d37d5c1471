/*
 * Builds the card row of the location pages and the helpers they share: start-aligned labels,
 * dividers, an empty-state card and a scrolling page body. paintCard draws both the row and the
 * empty card, so the two look alike; only the row passes its focus state. HomePageScroll
 * recalculates its gutter and the content's maximum width on every resize, from the viewport width
 * and the given maxima.
 */
#include "home/HomeLocationRow.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>
#include <cmath>

#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "wids/Glyph.h"

namespace {

// Qt::AlignLeading has the same value as Qt::AlignLeft, and visualAlignment maps it to
// Qt::AlignRight under a right-to-left layout. The direction is read when a label is made and is
// not applied again later.
Qt::Alignment startAligned() {
    return QStyle::visualAlignment(QGuiApplication::layoutDirection(), Qt::AlignLeading | Qt::AlignVCenter);
}

void paintCard(QWidget* w, bool focused) {
    QPainter p(w);
    p.setRenderHint(QPainter::Antialiasing);
    const M3Scheme& s = AppTheme::scheme();
    // The rectangle is inset by half a pixel so a 1 px pen falls on pixel centres and is not
    // clipped at the widget edge.
    const QRectF r = QRectF(w->rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A focused card gets a 1.5 px primary outline; any other card gets a 1 px outline-variant
    // border.
    p.setPen(
        QPen(focused ? AppTheme::color(s.primary) : AppTheme::color(s.outlineVariant), focused ? 1.5 : 1));
    p.setBrush(AppTheme::color(s.surfaceContainerLow));
    p.drawRoundedRect(r, 14, 14);
}

// Painted as a card that is never focused, behind the empty-state content.
class EmptyCard final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override { paintCard(this, false); }
};

}  // namespace

HomeLocationRow::HomeLocationRow(const QString& glyph, const QString& title, const QString& subtitle,
                                 std::function<void()> onTap, QWidget* parent)
    : TapArea(std::move(onTap), parent) {
    setMinimumHeight(60);
    _row = new QHBoxLayout(this);
    _row->setContentsMargins(12, 8, 8, 8);
    _row->setSpacing(12);
    _row->addWidget(new Glyph(glyph, 22, AppTheme::color(AppTheme::scheme().onSurfaceVariant), this));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    _title = new QLabel(title, this);
    _title->setObjectName(QStringLiteral("title"));
    _title->setTextFormat(Qt::PlainText);
    // The ignored horizontal size policy lets the label grow narrower than its text, so a long
    // name does not make the row wider.
    _title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    _title->setAlignment(startAligned());
    QFont f = _title->font();
    f.setWeight(QFont::DemiBold);
    _title->setFont(f);
    texts->addWidget(_title);
    _subtitle = new QLabel(subtitle, this);
    _subtitle->setObjectName(QStringLiteral("subtitle"));
    _subtitle->setTextFormat(Qt::PlainText);
    _subtitle->setProperty("role", QStringLiteral("muted"));
    _subtitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    _subtitle->setAlignment(startAligned());
    // An empty subtitle is hidden, leaving the title alone beside the glyph.
    _subtitle->setVisible(!subtitle.isEmpty());
    texts->addWidget(_subtitle);
    // The texts take stretch 1, which pushes any end piece added later to the trailing edge.
    _row->addLayout(texts, 1);
}

void HomeLocationRow::addEnd(QWidget* end) {
    // The end piece is reparented to the row before it is added after the texts.
    end->setParent(this);
    _row->addWidget(end);
}

void HomeLocationRow::paintEvent(QPaintEvent*) { paintCard(this, hasFocus()); }

QLabel* homeStartLabel(const QString& text, QWidget* parent, const QString& role) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(startAligned());
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // With an empty role the "role" property is left unset.
    if (!role.isEmpty()) label->setProperty("role", role);
    return label;
}

QWidget* homeDivider(QWidget* parent) {
    auto* line = new QWidget(parent);
    line->setFixedHeight(1);
    // A 1 px widget with its background filled in the Window palette colour draws the line.
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, AppTheme::color(AppTheme::scheme().outlineVariant));
    line->setPalette(pal);
    return line;
}

QWidget* homeEmptyStateCard(const QString& glyph, const QString& title, const QString& text, QWidget* button,
                            QWidget* parent) {
    auto* card = new EmptyCard(parent);
    card->setObjectName(QStringLiteral("home-empty-card"));
    auto* v = new QVBoxLayout(card);
    v->setContentsMargins(24, 24, 24, 24);
    v->setSpacing(10);
    v->addWidget(new Glyph(glyph, 40, AppTheme::color(AppTheme::scheme().primary), card), 0,
                 Qt::AlignHCenter);
    auto* t = new QLabel(title, card);
    t->setObjectName(QStringLiteral("title"));
    t->setProperty("role", QStringLiteral("title"));
    t->setAlignment(Qt::AlignCenter);
    t->setWordWrap(true);
    v->addWidget(t);
    if (!text.isEmpty()) {
        auto* body = new QLabel(text, card);
        body->setObjectName(QStringLiteral("text"));
        body->setProperty("role", QStringLiteral("muted"));
        body->setAlignment(Qt::AlignCenter);
        body->setWordWrap(true);
        v->addWidget(body);
    }
    // The optional button is reparented into the card and centred, 6 px below the text.
    if (button) {
        button->setParent(card);
        v->addSpacing(6);
        v->addWidget(button, 0, Qt::AlignHCenter);
    }
    return card;
}

HomePageScroll::HomePageScroll(QWidget* content, AdaptiveMaxWidths maxima, QWidget* parent)
    : QScrollArea(parent), _content(content), _maxima(maxima) {
    // A resizable widget keeps the holder as wide as the viewport; with horizontal scrolling off,
    // only vertical scrolling is left.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* holder = new QWidget;
    auto* h = new QHBoxLayout(holder);
    h->setContentsMargins(8, 0, 8, 0);
    // Top alignment keeps short content at the top instead of centred vertically.
    h->addWidget(content, 1, Qt::AlignTop);
    setWidget(holder);
    // Both the viewport and the holder stay unpainted, so the page background shows through.
    viewport()->setAutoFillBackground(false);
    holder->setAttribute(Qt::WA_TranslucentBackground);
}

void HomePageScroll::resizeEvent(QResizeEvent* e) {
    QScrollArea::resizeEvent(e);
    // The gutter and the maximum width depend on the viewport width, so they are recalculated on
    // each resize.
    const AdaptiveMetrics m = AdaptiveBreakpoints::metricsFor(viewport()->width(), _maxima);
    const int gutter = static_cast<int>(m.gutter);
    widget()->layout()->setContentsMargins(gutter, 0, gutter, 0);
    // A non-finite page maximum means no bound, so the content fills the holder between the
    // gutters.
    _content->setMaximumWidth(std::isfinite(m.pageMaxWidth) ? static_cast<int>(m.pageMaxWidth)
                                                            : QWIDGETSIZE_MAX);
}
