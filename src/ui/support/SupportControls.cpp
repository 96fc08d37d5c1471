/*
 * Supplies the shared building blocks of the support screens. These are text and date helpers in
 * supportui, page framing that centres content at breakpoint-dependent widths, cards for actions
 * and requests, status chips, message bubbles with their attachments, and form controls for
 * consent, device labels and emoji. Image attachments flow from a bubble through AttachmentPicture
 * to SupportImageSource, which downloads each id once to a file, decodes it on a worker and emits
 * changed; each picture showing that id then rebuilds itself. Several widgets paint their own
 * rounded shapes from the current theme scheme. The emoji picker button opens SupportEmojiDialog
 * and splices the chosen emoji into its text field.
 */
#include "support/SupportControls.h"

#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTextBlock>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <memory>

#include "account/RPC_Remote_Service.h"
#include "automation/LocaleDateFormat.h"
#include "dialogs/DialogKit.h"
#include "notifications/NotifWidgets.h"
#include "registry/Registry.h"
#include "support/SupportAttachments.h"
#include "support/SupportDeviceOptions.h"
#include "support/SupportFileSaver.h"
#include "support/SupportKeys.h"
#include "support/SupportScreenHelpers.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "theme/MaterialIcons.h"
#include "utils/Async.h"
#include "utils/BidiText.h"
#include "utils/LogA.h"
#include "utils/UserError.h"
#include "wids/AppCard.h"
#include "wids/AppNavigator.h"
#include "wids/ClampedLabel.h"
#include "wids/Glyph.h"
#include "wids/KeyedWidgets.h"
#include "wids/LanguageFollower.h"
#include "wids/TapArea.h"

namespace {

// Dynamic property set on the text field once it has had focus. Until it is set, insert passes -1
// for both selection ends instead of the cursor's selection.
const char* kSelectionKnown = "supportSelectionKnown";

QColor rgb(QRgb c) { return AppTheme::color(c); }

// Sets both WindowText and Text, so plain labels and editable or selectable text take the colour.
void setColor(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::Text, c);
    w->setPalette(p);
}

// A wall-clock time held as UTC, as the skeleton formatter reads it.
QDateTime wallClock(const QDateTime& local) {
    // For example, 14:00 local time at UTC+2 becomes 14:00 UTC rather than 12:00, so the formatter
    // prints the local clock time.
    const QDateTime l = local.toLocalTime();
    return QDateTime(l.date(), l.time(), Qt::UTC);
}

// A one-line label cut with an ellipsis at its width.
class ElidedLabel final : public QLabel {
public:
    explicit ElidedLabel(const QString& text, QWidget* parent) : QLabel(parent), _full(text) {
        setTextFormat(Qt::PlainText);
        // Ignored width lets layouts shrink the label below its text; with minimumSizeHint it can
        // go down to 16 px.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // The tooltip carries the uncut text; escaping keeps it literal even if it looks like
        // markup.
        setToolTip(text.toHtmlEscaped());
        // AlignAbsolute makes left and right literal, so the start side follows the interface
        // direction rather than the text's own.
        setAlignment((QGuiApplication::isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute |
                     Qt::AlignVCenter);
        QLabel::setText(text);
    }
    QSize minimumSizeHint() const override { return {16, QLabel::minimumSizeHint().height()}; }

protected:
    // Elides from the full text on every resize, so widening the label reveals more again.
    void resizeEvent(QResizeEvent* e) override {
        QLabel::resizeEvent(e);
        QLabel::setText(fontMetrics().elidedText(_full, Qt::ElideRight, width()));
    }

private:
    QString _full;
};

}  // namespace

namespace supportui {

// Builds a wrapping plain-text label. A pixel-sized font is scaled and rounded to whole pixels (13
// px × 0.8 = 10.4 → 10), while a point-sized font scales exactly. A scale of 1.0 leaves the font
// untouched.
QLabel* text(const QString& value, QWidget* parent, double scale, bool bold, std::optional<QColor> color) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(value);
    l->setWordWrap(true);
    // The start side of the interface language, also for a text that runs the other way.
    const Qt::Alignment start = QGuiApplication::isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft;
    l->setAlignment(start | Qt::AlignAbsolute | Qt::AlignVCenter);
    QFont f = l->font();
    if (scale != 1.0) {
        if (f.pixelSize() > 0)
            f.setPixelSize(static_cast<int>(f.pixelSize() * scale + 0.5));
        else
            f.setPointSizeF(f.pointSizeF() * scale);
    }
    if (bold) f.setBold(true);
    l->setFont(f);
    if (color) setColor(l, *color);
    return l;
}

// Theme colour for secondary text, read from the scheme at each call.
QColor muted() { return rgb(AppTheme::scheme().onSurfaceVariant); }

// Year, abbreviated month and day through the yMMMd skeleton, taken from the local calendar day
// via wallClock.
QString cardDate(const QDateTime& localTime) { return formatDateSkeleton(wallClock(localTime), "yMMMd"); }

// Month and day, a space, then the locale's hour and minute from the jm skeleton, all for the same
// local wall time.
QString messageTime(const QDateTime& localTime) {
    const QDateTime wall = wallClock(localTime);
    return formatDateSkeleton(wall, "MMMd") + QLatin1Char(' ') + formatDateSkeleton(wall, "jm");
}

// All five fields must match. Message bubbles use this to tell whether an attachment is unchanged
// across an update.
bool sameAttachment(const SupportAttachment& a, const SupportAttachment& b) {
    return a.id == b.id && a.filename == b.filename && a.mimeType == b.mimeType && a.byteSize == b.byteSize &&
           a.messageId == b.messageId;
}

}  // namespace supportui

// --- frames and cards ---

SupportPageBody::SupportPageBody(QWidget* child, AdaptiveMaxWidths maxima, QWidget* parent)
    : QWidget(parent), _child(child), _maxima(maxima) {
    // The body takes ownership of the child and places it by hand, without a layout.
    // Height-for-width lets the scroll area ask how tall the body is at the viewport's width.
    child->setParent(this);
    QSizePolicy sp = sizePolicy();
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
}

// widgetResizable makes the body follow the viewport width, and the body's heightForWidth then
// decides the scrollable height.
QScrollArea* SupportPageBody::scrolling(QWidget* child, AdaptiveMaxWidths maxima, QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(new SupportPageBody(child, maxima));
    return scroll;
}

// The centred band for the child at a given width: a gutter on each side, capped at pageMaxWidth
// when that is finite. For example, width 1400 with a gutter of 24 and a cap of 1040 gives w =
// min(1352, 1040) = 1040 at x = 180. Width 0 takes its metrics from the window but still yields an
// empty band at x 0. The height is left at 0 for callers to set.
QRect SupportPageBody::childRect(int width) const {
    const AdaptiveMetrics m = AdaptiveBreakpoints::metricsFor(width > 0 ? width : window()->width(), _maxima);
    const int gutter = static_cast<int>(m.gutter);
    int w = std::max(0, width - 2 * gutter);
    if (std::isfinite(m.pageMaxWidth)) w = std::min(w, static_cast<int>(m.pageMaxWidth));
    return {(width - w) / 2, 0, w, 0};
}

// The child's height at the band width, never below its minimum, plus 16 px of bottom space;
// resizeEvent leaves the same 16 px free.
int SupportPageBody::heightForWidth(int width) const {
    const int w = childRect(width).width();
    const int h = _child->hasHeightForWidth() ? _child->heightForWidth(w) : _child->sizeHint().height();
    return std::max(h, _child->minimumSizeHint().height()) + 16;
}

QSize SupportPageBody::sizeHint() const {
    const QSize c = _child->sizeHint();
    // Uses the current width once the body has one; before that, it uses the child's preferred
    // width plus 16.
    return {c.width() + 16, heightForWidth(width() > 0 ? width() : c.width() + 16)};
}

QSize SupportPageBody::minimumSizeHint() const {
    const QSize c = _child->minimumSizeHint();
    return {c.width() + 16, c.height() + 16};
}

void SupportPageBody::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const QRect r = childRect(width());
    _child->setGeometry(r.x(), 0, r.width(), std::max(0, height() - 16));
}

// A child's size-hint change reaches this widget as LayoutRequest. Having no layout, the body
// re-announces its own geometry to the scroll area and re-places the child itself.
bool SupportPageBody::event(QEvent* e) {
    if (e->type() == QEvent::LayoutRequest) {
        updateGeometry();
        const QRect r = childRect(width());
        _child->setGeometry(r.x(), 0, r.width(), std::max(0, height() - 16));
    }
    return QWidget::event(e);
}

SupportSectionCard::SupportSectionCard(QWidget* child, QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("support-section-card"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(18, 18, 18, 18);
    lay->addWidget(child);
}

// The half-pixel inset keeps the 1 px border sharp and fully inside the widget.
void SupportSectionCard::paintEvent(QPaintEvent*) {
    const M3Scheme& s = AppTheme::scheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(rgb(s.outlineVariant), 1));
    p.setBrush(rgb(s.surfaceContainerLowest));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
}

SupportPageIntro::SupportPageIntro(const QString& heading, const QString& text, QWidget* parent)
    : QWidget(parent) {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(6);
    auto* h = supportui::text(heading, this, 1.6, true);
    h->setObjectName(QStringLiteral("support-intro-heading"));
    lay->addWidget(h);
    auto* t = supportui::text(text, this, 1.0, false, supportui::muted());
    t->setMaximumWidth(680);
    lay->addWidget(t);
}

// A primary-coloured icon tile, a title and text, and a direction arrow, all wrapped in an AppCard
// so the whole card responds to taps.
SupportActionCard::SupportActionCard(const QString& glyph, const QString& title, const QString& text,
                                     std::function<void()> onTap, QWidget* parent)
    : QWidget(parent) {
    const M3Scheme& s = AppTheme::scheme();
    auto* inner = new QWidget;
    auto* row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    auto* tile = new QFrame(inner);
    tile->setFixedSize(48, 48);
    tile->setStyleSheet(QStringLiteral("background: %1; border-radius: 14px;").arg(rgb(s.primary).name()));
    auto* tileLay = new QVBoxLayout(tile);
    tileLay->setContentsMargins(0, 0, 0, 0);
    tileLay->addWidget(new Glyph(glyph, 26, rgb(s.onPrimary), tile), 0, Qt::AlignCenter);
    row->addWidget(tile, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* t = supportui::text(title, inner, 1.1, true, rgb(s.onPrimaryContainer));
    t->setObjectName(QStringLiteral("support-action-title"));
    texts->addWidget(t);
    texts->addWidget(supportui::text(text, inner, 0.9, false, rgb(s.onPrimaryContainer)));
    row->addLayout(texts, 1);
    // The arrow points toward the reading direction's end: backward in right-to-left layouts.
    row->addWidget(new Glyph(isRightToLeft() ? QStringLiteral("arrow_back") : QStringLiteral("arrow_forward"),
                             22, rgb(s.onPrimaryContainer), inner),
                   0, Qt::AlignVCenter);
    AppCard::Args args;
    args.color = rgb(s.primaryContainer);
    args.padding = QMargins(16, 16, 16, 16);
    // The wrapper lets an empty onTap be passed without a check at the call site.
    args.onTap = [onTap] {
        if (onTap) onTap();
    };
    auto* card = new AppCard(inner, args, this);
    card->setObjectName(QStringLiteral("support-action-card"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(card);
}

SupportMetric::SupportMetric(const QString& caption, int64_t value, QWidget* parent) : QWidget(parent) {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);
    _value = supportui::text({}, this, 1.8, true);
    setValue(value);
    _value->setAlignment(Qt::AlignCenter);
    _value->setObjectName(QStringLiteral("support-metric-value"));
    lay->addWidget(_value);
    auto* c = supportui::text(caption, this, 0.95, false, supportui::muted());
    c->setAlignment(Qt::AlignCenter);
    lay->addWidget(c);
    // The number is written in the language's digits.
    onLanguageChange(this, [this] { setValue(_shown); });
}

// _shown keeps the raw value so a language change can re-render it with the new locale's digits.
void SupportMetric::setValue(int64_t value) {
    _shown = value;
    _value->setText(QLocale().toString(static_cast<qlonglong>(value)));
}

SupportAdaptivePair::SupportAdaptivePair(QWidget* main, QWidget* side, bool wide, QWidget* parent)
    : QWidget(parent), _main(main), _side(side) {
    _lay = new QBoxLayout(QBoxLayout::LeftToRight, this);
    _lay->setContentsMargins(0, 0, 0, 0);
    _lay->setSpacing(16);
    _lay->addWidget(_main);
    _lay->addWidget(_side);
    // Starts from the opposite state so that setWide's early return does not skip the first setup.
    _wide = !wide;
    setWide(wide);
}

// Wide mode puts the panes in a row, split 7:3 and aligned to the top; narrow mode stacks them
// with default stretch and alignment. Calls with the current mode return at once.
void SupportAdaptivePair::setWide(bool wide) {
    if (_wide == wide) return;
    _wide = wide;
    setObjectName(wide ? QStringLiteral("support-wide-layout") : QStringLiteral("support-phone-layout"));
    _lay->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    _lay->setStretch(0, wide ? 7 : 0);
    _lay->setStretch(1, wide ? 3 : 0);
    _lay->setAlignment(_main, wide ? Qt::AlignTop : Qt::Alignment());
    _lay->setAlignment(_side, wide ? Qt::AlignTop : Qt::Alignment());
    // Equal stretch factors share the width by them regardless of the panes' own wishes.
    for (QWidget* w : {_main, _side}) {
        QSizePolicy sp = w->sizePolicy();
        sp.setHorizontalPolicy(wide ? QSizePolicy::Ignored : QSizePolicy::Preferred);
        w->setSizePolicy(sp);
    }
}

// --- requests ---

SupportStatusChip::SupportStatusChip(const QString& status, QWidget* parent)
    : QWidget(parent),
      _text(supportStatusLabel(status)),
      _neutral(status == QLatin1String("resolved") || status == QLatin1String("closed")) {
    setObjectName(QStringLiteral("support-status-chip"));
    QFont f = font();
    f.setBold(true);
    // A pixel-sized font shrinks by 2 px with a floor of 10 (13 → 11, 11 → 10); a point-sized font
    // is scaled by 0.85.
    if (f.pixelSize() > 0)
        f.setPixelSize(std::max(10, f.pixelSize() - 2));
    else
        f.setPointSizeF(f.pointSizeF() * 0.85);
    setFont(f);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Skips the work when neither the label nor the tone changes. Otherwise it calls updateGeometry
// because the chip's width depends on the text.
void SupportStatusChip::setStatus(const QString& status) {
    const QString text = supportStatusLabel(status);
    const bool neutral = status == QLatin1String("resolved") || status == QLatin1String("closed");
    if (text == _text && neutral == _neutral) return;
    _text = text;
    _neutral = neutral;
    updateGeometry();
    update();
}

QString SupportStatusChip::text() const { return _text; }

// 10 px of padding on each side of the text and 4 px above and below.
QSize SupportStatusChip::sizeHint() const {
    const QFontMetrics fm(font());
    return {fm.horizontalAdvance(_text) + 20, fm.height() + 8};
}

// "resolved" and "closed" use neutral surface colours, other statuses the secondary ones. A radius
// of half the height gives a pill.
void SupportStatusChip::paintEvent(QPaintEvent*) {
    const M3Scheme& s = AppTheme::scheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(rgb(_neutral ? s.surfaceContainerHighest : s.secondaryContainer));
    p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    p.setPen(rgb(_neutral ? s.onSurfaceVariant : s.onSecondaryContainer));
    p.drawText(rect(), Qt::AlignCenter, _text);
}

namespace {

// The 4 px rounded bar in a request's accent colour (painted, no style sheet).
class AccentBar final : public QWidget {
public:
    // Fixed at 4 px wide and at least 40 px tall, stretching with the card's row.
    AccentBar(QColor colour, QWidget* parent) : QWidget(parent), _colour(colour) {
        setFixedWidth(4);
        setMinimumHeight(40);
    }

protected:
    void paintEvent(QPaintEvent*) override { notifui::fillRounded(this, _colour, 2); }

private:
    QColor _colour;
};

}  // namespace

SupportTicketCard::SupportTicketCard(const SupportTicket& ticket, std::function<void()> onTap,
                                     QWidget* parent)
    : QWidget(parent) {
    const M3Scheme& s = AppTheme::scheme();
    auto* inner = new QWidget;
    auto* row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // Requests awaiting the customer's reply get the tertiary accent; all others get the primary
    // one.
    const QColor accent = rgb(ticket.needsCustomerReply() ? s.tertiary : s.primary);
    auto* bar = new AccentBar(accent, inner);
    bar->setObjectName(QStringLiteral("support-ticket-accent"));
    bar->setProperty("accent", accent.name());
    row->addWidget(bar);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    auto* subject = supportui::text(ticket.subject, inner, 1.0, true);
    subject->setObjectName(QStringLiteral("support-ticket-subject"));
    texts->addWidget(subject);
    auto* meta = new QHBoxLayout;
    meta->setSpacing(8);
    auto* number = supportui::text(ticket.ticketNumber, inner, 0.85, false, supportui::muted());
    number->setWordWrap(false);
    meta->addWidget(number);
    meta->addWidget(new SupportStatusChip(ticket.status, inner));
    auto* date =
        supportui::text(supportui::cardDate(ticket.lastActivityAt), inner, 0.85, false, supportui::muted());
    date->setObjectName(QStringLiteral("support-ticket-date"));
    date->setWordWrap(false);
    meta->addWidget(date);
    meta->addStretch(1);
    texts->addLayout(meta);
    row->addLayout(texts, 1);
    row->addWidget(
        new Glyph(isRightToLeft() ? QStringLiteral("chevron_left") : QStringLiteral("chevron_right"), 24,
                  supportui::muted(), inner),
        0, Qt::AlignVCenter);
    AppCard::Args args;
    args.color = rgb(s.surfaceContainerLowest);
    args.borderColor = rgb(s.outlineVariant);
    args.padding = QMargins(12, 12, 12, 12);
    args.onTap = std::move(onTap);
    auto* card = new AppCard(inner, args, this);
    // The object name ends with the request id, so each card's name is distinct per request.
    card->setObjectName(QStringLiteral("support-ticket-card-") + ticket.id);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(card);
}

// --- attachments ---

void SupportImageSource::request(const SupportAttachment& attachment) {
    // Each id is fetched at most once per source. The entry exists, pending, before the fetch
    // starts, so later pictures of the same id wait for changed instead of downloading again. A
    // failed entry stays failed and is not requested again.
    if (_entries.count(attachment.id)) return;
    _entries[attachment.id] = Entry{};
    ++_started;
    fetch(attachment);
}

// An id never requested reports pending, not failed.
SupportImageSource::State SupportImageSource::state(int64_t id) const {
    const auto it = _entries.find(id);
    return it == _entries.end() ? State::pending : it->second.state;
}

QImage SupportImageSource::image(int64_t id) const {
    const auto it = _entries.find(id);
    return it == _entries.end() ? QImage() : it->second.image;
}

// Decodes the bytes directly on the calling thread; missing bytes, or bytes that do not decode,
// mark the entry failed.
void SupportImageSource::finish(int64_t id, std::optional<QByteArray> bytes) {
    finishImage(id, bytes ? decodeSupportImage(*bytes) : std::nullopt);
}

void SupportImageSource::finishImage(int64_t id, std::optional<QImage> image) {
    // operator[] creates the entry if the id was never requested, so a result is always stored.
    Entry& e = _entries[id];
    e.state = image ? State::ready : State::failed;
    if (image) e.image = std::move(*image);
    Q_EMIT changed(id);
}

void SupportImageSource::fetch(const SupportAttachment& attachment) {
    // A capture-less lambda whose parameters are taken by value, so the coroutine frame owns them
    // after the lambda object itself is gone; self guards the source across each await.
    auto run = [](QPointer<SupportImageSource> self, int64_t id, int64_t byteSize) -> QCoro::Task<void> {
        std::optional<QImage> image;
        std::unique_ptr<QFile> file;
        try {
            auto* rpc = Registry::I().tryGet<RPC_Remote_Service>();
            if (!rpc) throw UserError("Errors", QT_TRANSLATE_NOOP("Errors", "Cloud service unavailable"));
            // The bytes go to a private file as they arrive, whatever their size, and the picture is
            // read from it on a worker, so that the window goes on meanwhile.
            file = SupportFileSaver::openDownload();
            QCoro::Task<QByteArray> download = rpc->v1_support_attachment_download(id, byteSize, file.get());
            co_await std::move(download);
            if (self) {  // else nobody shows it any more
                // Shared so the worker callback and this coroutine see the same result slot.
                auto decoded = std::make_shared<std::optional<QImage>>();
                QCoro::Task<void> decoding = SupportFileSaver::readOnWorker(
                    *file, [decoded](QIODevice& source) { *decoded = decodeSupportImage(source); });
                co_await std::move(decoding);
                image = std::move(*decoded);
            }
        } catch (const std::exception& e) {
            LogA::w(QStringLiteral("[Support] attachment picture failed: ") + QString::fromUtf8(e.what()));
        }
        // Reached after success, a caught failure, or a destroyed source, so the download file is
        // handed back on each of those paths.
        SupportFileSaver::discard(std::move(file));
        if (self) self->finishImage(id, std::move(image));
    };
    spawn(run(QPointer<SupportImageSource>(this), attachment.id, attachment.byteSize));
}

SupportAttachmentFallback::SupportAttachmentFallback(const SupportAttachment& attachment, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("support-attachment-fallback"));
    // Same 280 px width as the picture's size cap, so a failed image keeps its column width.
    setFixedSize(280, 48);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(8);
    row->addWidget(new Glyph(QStringLiteral("image"), 22, supportui::muted(), this));
    row->addWidget(new ElidedLabel(attachment.filename, this), 1);
}

void SupportAttachmentFallback::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(rgb(AppTheme::scheme().surfaceContainerHighest));
    p.drawRoundedRect(QRectF(rect()), 12, 12);
}

namespace {

// The picture of an image attachment: progress while loading, the picture, or the fallback box.
class AttachmentPicture final : public TapArea {
public:
    AttachmentPicture(SupportAttachment a, SupportImageSource* images, std::function<void()> onTap,
                      QWidget* parent)
        : TapArea(std::move(onTap), parent), _attachment(std::move(a)), _images(images) {
        setObjectName(QStringLiteral("support-attachment-image"));
        setCursor(Qt::PointingHandCursor);
        _lay = new QVBoxLayout(this);
        _lay->setContentsMargins(0, 0, 0, 0);
        // Without a source, show_ goes straight to the fallback box.
        if (_images) {
            connect(_images, &SupportImageSource::changed, this, [this](qint64 id) {
                if (id == _attachment.id) show_();
            });
            // Connected before request, so a change emitted during it is not missed.
            _images->request(_attachment);
        }
        show_();
    }

protected:
    // Pending and failed states draw through their child widget. With neither a picture nor a
    // child (a ready but empty image), a plain rounded placeholder is painted.
    void paintEvent(QPaintEvent*) override {
        if (!_image.isNull()) {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            QPainterPath clip;
            clip.addRoundedRect(QRectF(rect()), 12, 12);
            p.setClipPath(clip);
            p.drawImage(rect(), _image);
        } else if (!_child) {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(rgb(AppTheme::scheme().surfaceContainerHigh));
            p.drawRoundedRect(QRectF(rect()), 12, 12);
        }
    }

private:
    // Rebuilds the view from the source's current state, first discarding any previous child, and
    // resizes itself to match.
    void show_() {
        if (_child) {
            _lay->removeWidget(_child);
            _child->hide();
            _child->deleteLater();
            _child = nullptr;
        }
        // A missing source counts as failed, which shows the fallback box.
        const auto state = _images ? _images->state(_attachment.id) : SupportImageSource::State::failed;
        _image = QImage();
        if (state == SupportImageSource::State::pending) {
            setFixedSize(280, 120);
            auto* box = new QWidget(this);
            auto* l = new QVBoxLayout(box);
            l->addWidget(new CircularProgress(28, std::nullopt, box), 0, Qt::AlignCenter);
            _child = box;
        } else if (state == SupportImageSource::State::ready) {
            _image = _images->image(_attachment.id);
            QSize size = _image.size();
            // Only larger images are scaled, to fit a 280 px square with the aspect ratio kept
            // (1000×500 → 280×140); smaller ones keep their natural size.
            if (size.width() > 280 || size.height() > 280) size.scale(280, 280, Qt::KeepAspectRatio);
            // An empty image would be 0×0; the widget stays at least 1×1.
            setFixedSize(size.expandedTo(QSize(1, 1)));
        } else {
            auto* fallback = new SupportAttachmentFallback(_attachment, this);
            setFixedSize(fallback->size());
            _child = fallback;
        }
        if (_child) {
            _lay->addWidget(_child);
            _child->show();
        }
        update();
    }

    SupportAttachment _attachment;
    QPointer<SupportImageSource> _images;
    QVBoxLayout* _lay;
    QWidget* _child = nullptr;
    QImage _image;
};

}  // namespace

// --- messages ---

SupportMessageBubble::SupportMessageBubble(const SupportMessage& message,
                                           std::vector<SupportAttachment> attachments, Args args,
                                           QWidget* parent)
    : QWidget(parent), _args(std::move(args)), _own(message.isCustomer()) {
    setObjectName(QStringLiteral("support-message-") + QString::number(message.id));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    _box = new QWidget(this);
    // Caps the bubble's width; wider rows leave the rest to the stretch beside it.
    _box->setMaximumWidth(640);
    auto* col = new QVBoxLayout(_box);
    col->setContentsMargins(14, 10, 14, 12);
    col->setSpacing(6);
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    auto* who = supportui::text(_own ? _args.ownLabel : _args.otherLabel, _box, 0.85, true);
    who->setObjectName(QStringLiteral("support-message-author"));
    who->setWordWrap(false);
    header->addWidget(who);
    // The delete button exists only when an onDelete callback is given.
    if (_args.onDelete) {
        auto* del = new GlyphButton(QStringLiteral("delete_outline"), tr("Delete"), 28, 18, _box);
        del->setObjectName(QStringLiteral("support-message-delete"));
        connect(del, &QAbstractButton::clicked, this, [this] {
            if (_args.onDelete) _args.onDelete();
        });
        header->addWidget(del);
    }
    header->addStretch(1);
    _time = supportui::text({}, _box, 0.8, false, supportui::muted());
    _time->setObjectName(QStringLiteral("support-message-time"));
    _time->setWordWrap(false);
    header->addWidget(_time);
    col->addLayout(header);
    _body = supportui::text({}, _box);
    _body->setObjectName(QStringLiteral("support-message-body"));
    _body->setTextInteractionFlags(Qt::TextSelectableByMouse);
    col->addWidget(_body);
    auto* attachmentsLay = new QVBoxLayout;
    attachmentsLay->setContentsMargins(0, 0, 0, 0);
    attachmentsLay->setSpacing(6);
    col->addLayout(attachmentsLay);
    // Attachment widgets are keyed by attachment id, through setMessage.
    _attachmentWidgets = std::make_unique<KeyedWidgets>(attachmentsLay);
    setMessage(message, std::move(attachments));
    // Own messages are pushed to the end side by a leading stretch; others keep to the start side.
    if (_own) outer->addStretch(1);
    outer->addWidget(_box, 3);
    if (!_own) outer->addStretch(1);
}

SupportMessageBubble::~SupportMessageBubble() = default;

// Returns false and changes nothing for a message from the other side, because the side fixes this
// bubble's alignment and colour. Otherwise it updates the time, body and attachment widgets.
bool SupportMessageBubble::setMessage(const SupportMessage& message,
                                      std::vector<SupportAttachment> attachments) {
    if (message.isCustomer() != _own) return false;
    _time->setText(supportui::messageTime(message.createdAt));
    _body->setText(message.body);
    // The previous list is kept only so the callback below can compare against it.
    std::vector<SupportAttachment> before = std::move(_attachments);
    _attachments = std::move(attachments);
    std::vector<QString> keys;
    for (const SupportAttachment& a : _attachments) keys.push_back(QString::number(a.id));
    _attachmentWidgets->set(
        keys, [this](int i) { return _attachment(_attachments[i], _box); },
        [&](int i, QWidget*) {
            const SupportAttachment& a = _attachments[i];
            return std::any_of(before.begin(), before.end(),
                               [&](const SupportAttachment& b) { return supportui::sameAttachment(a, b); });
        });
    return true;
}

QWidget* SupportMessageBubble::_attachment(const SupportAttachment& a, QWidget* parent) {
    // Copies the attachment, so the share callback does not depend on _attachments staying
    // unchanged.
    auto share = [this, a] {
        if (_args.onShare) _args.onShare(a);
    };
    // Attachments with an image/ MIME type become pictures; every other type becomes a tappable
    // row with name, size and share icon.
    if (a.mimeType.startsWith(QLatin1String("image/")))
        return new AttachmentPicture(a, _args.images, share, parent);
    auto* row = new TapArea(share, parent);
    row->setObjectName(QStringLiteral("support-message-attachment"));
    row->setCursor(Qt::PointingHandCursor);
    auto* lay = new QHBoxLayout(row);
    lay->setContentsMargins(0, 4, 0, 4);
    lay->setSpacing(8);
    lay->addWidget(new Glyph(QStringLiteral("picture_as_pdf"), 20, std::nullopt, row));
    lay->addWidget(new ElidedLabel(a.filename, row), 1);
    auto* size = supportui::text(supportFormatBytes(a.byteSize), row, 0.85, false, supportui::muted());
    size->setWordWrap(false);
    lay->addWidget(size);
    lay->addWidget(new Glyph(QStringLiteral("share"), 18, std::nullopt, row));
    return row;
}

void SupportMessageBubble::paintEvent(QPaintEvent*) {
    const M3Scheme& s = AppTheme::scheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(rgb(_own ? s.primaryContainer : s.surfaceContainerHigh));
    // Only the box's area is filled, not the whole row that includes the stretch.
    const QRectF r = QRectF(_box->geometry());
    // Top corners 16 px; of the bottom ones, the one on the bubble's own side is nearly square.
    const bool endSide = _own;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // For an own message in left-to-right layouts, this squares the bottom-right corner;
    // right-to-left flips it to bottom-left, and other messages take the opposite corner. Own in
    // left-to-right gives br = 4 and bl = 16.
    const bool squareRight = endSide != rtl;
    const double tl = 16, tr = 16, bl = squareRight ? 16 : 4, br = squareRight ? 4 : 16;
    QPainterPath path;
    path.moveTo(r.left() + tl, r.top());
    path.lineTo(r.right() - tr, r.top());
    path.quadTo(r.right(), r.top(), r.right(), r.top() + tr);
    path.lineTo(r.right(), r.bottom() - br);
    path.quadTo(r.right(), r.bottom(), r.right() - br, r.bottom());
    path.lineTo(r.left() + bl, r.bottom());
    path.quadTo(r.left(), r.bottom(), r.left(), r.bottom() - bl);
    path.lineTo(r.left(), r.top() + tl);
    path.quadTo(r.left(), r.top(), r.left() + tl, r.top());
    p.drawPath(path);
}

SupportSolvedTopBar::SupportSolvedTopBar(const QString& question, const QString& label, bool busy,
                                         std::function<void()> onPressed, QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("support-solved-top-bar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(12);
    row->addWidget(supportui::text(question, this, 1.0, true, rgb(AppTheme::scheme().onPrimaryContainer)), 1);
    _button = DialogKit::button(label, DialogKit::ButtonKind::filled, QStringLiteral("check"), this);
    _button->setObjectName(QStringLiteral("support-mark-solved-top"));
    // The button is locked while busy; the state is fixed at construction.
    _button->setEnabled(!busy);
    connect(_button, &QPushButton::clicked, this, [onPressed] {
        if (onPressed) onPressed();
    });
    row->addWidget(_button);
}

void SupportSolvedTopBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QColor c = rgb(AppTheme::scheme().primaryContainer);
    // 85% opaque, so content scrolled beneath shows faintly, with a 1 px divider along the bottom.
    c.setAlphaF(0.85);
    p.fillRect(rect(), c);
    p.setPen(QPen(rgb(AppTheme::scheme().outlineVariant), 1));
    p.drawLine(rect().bottomLeft(), rect().bottomRight());
}

// --- form controls ---

SupportDiagnosticsConsentTile::SupportDiagnosticsConsentTile(bool value, std::function<void(bool)> onChanged,
                                                             QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("support-diagnostics-consent"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(10);
    _box = new QCheckBox(this);
    _box->setObjectName(QStringLiteral("support-diagnostics-consent-box"));
    _box->setChecked(value);
    // Without a callback the box is read-only: it is disabled and its toggles are not connected.
    _box->setEnabled(static_cast<bool>(onChanged));
    row->addWidget(_box, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = supportui::text(tr("Share diagnostics with support"), this, 1.0, true);
    texts->addWidget(title);
    texts->addWidget(supportui::text(
        tr("Includes app/platform details; configuration, state, and telemetry for all known devices; and "
           "recent "
           "app, packet, command, and connection logs. Credentials and raw packet contents are removed."),
        this, 0.9, false, supportui::muted()));
    row->addLayout(texts, 1);
    if (onChanged) connect(_box, &QCheckBox::toggled, this, [onChanged](bool on) { onChanged(on); });
}

// "name · mid", with the mid forced to read left-to-right inside right-to-left text. Without a
// display name, the mid stands alone.
QString SupportDeviceOptionLabel::text(const SupportDeviceOption& option) {
    const std::optional<QString> name = supportDisplayName(option);
    if (!name) return BidiText::ltr(option.mid);
    return *name + QStringLiteral(" · ") + BidiText::ltr(option.mid);
}

const std::vector<QString>& supportEmoji() {
    // Thirty-six sequences of one or two code points, converted to QStrings once on the first call
    // and reused afterwards.
    static const std::vector<QString> list = [] {
        const std::vector<std::vector<char32_t>> points = {
            {0x1F44D}, {0x1F44E}, {0x1F64F}, {0x2705},  {0x274C},          {0x26A0, 0xFE0F},
            {0x1F527}, {0x1F4F1}, {0x1F4F6}, {0x1F50C}, {0x1F4A1},         {0x1F50B},
            {0x1F642}, {0x1F60A}, {0x1F604}, {0x1F605}, {0x1F602},         {0x1F914},
            {0x1F615}, {0x1F61F}, {0x1F622}, {0x1F620}, {0x1F389},         {0x2764, 0xFE0F},
            {0x1F49A}, {0x1F440}, {0x1F4CE}, {0x1F4F7}, {0x1F6E0, 0xFE0F}, {0x23F3},
            {0x1F550}, {0x1F4CD}, {0x1F504}, {0x1F680}, {0x1F44C},         {0x1F4AF}};
        std::vector<QString> out;
        for (const auto& p : points)
            out.push_back(QString::fromUcs4(p.data(), static_cast<qsizetype>(p.size())));
        return out;
    }();
    return list;
}

SupportEmojiDialog::SupportEmojiDialog(QWidget* host) : OverlayDialog(host) {
    setObjectName(QStringLiteral("support-emoji-dialog"));
    // Caps the panel at 360 px wide; the height cap is large enough to impose no practical limit.
    setPanelMaxSize(360, 100000);
    auto* lay = panelLayout();
    lay->addWidget(supportui::text(tr("Choose an emoji"), panel(), 1.2, true));
    auto* grid = new QWidget(panel());
    grid->setFixedWidth(280);
    auto* g = new QGridLayout(grid);
    g->setContentsMargins(0, 0, 0, 0);
    g->setSpacing(4);
    // A 42 px button plus 4 px spacing gives 280 / 46 = 6 columns, so the 36 emoji fill six rows.
    const int columns = 280 / 46;
    int i = 0;
    for (const QString& e : supportEmoji()) {
        auto* b = new QPushButton(e, grid);
        b->setObjectName(QStringLiteral("support-emoji-") + e);
        b->setFixedSize(42, 42);
        QFont f = b->font();
        f.setPixelSize(23);
        b->setFont(f);
        b->setFlat(true);
        connect(b, &QPushButton::clicked, this, [this, e] {
            *_result = e;
            finish();
        });
        g->addWidget(b, i / columns, i % columns);
        ++i;
    }
    lay->addWidget(grid, 0, Qt::AlignHCenter);
    auto* cancel = DialogKit::button(tr("Cancel"), DialogKit::ButtonKind::text, {}, panel());
    cancel->setObjectName(QStringLiteral("support-emoji-cancel"));
    connect(cancel, &QPushButton::clicked, this, [this] { finish(); });
    lay->addWidget(cancel, 0, Qt::AlignTrailing);
}

QCoro::Task<std::optional<QString>> SupportEmojiDialog::pick() {
    // Without a navigation host, no dialog opens and the result is empty.
    QWidget* host = NavContext::host();
    if (!host) co_return std::nullopt;
    auto* d = new SupportEmojiDialog(host);
    QCoro::Task<std::optional<QString>> running = runOverlay<QString>(d, d->result());
    co_return co_await std::move(running);
}

SupportEmojiPickerButton::SupportEmojiPickerButton(QPlainTextEdit* field, std::function<void()> onChanged,
                                                   bool enabled, QWidget* parent)
    : QPushButton(parent), _field(field), _onChanged(std::move(onChanged)) {
    setObjectName(QStringLiteral("support-emoji-picker-button"));
    setText(tr("Emoji"));
    setProperty("variant", QStringLiteral("outlined"));
    setIcon(MaterialIcons::icon(QStringLiteral("emoji_emotions"), AppTheme::color(AppTheme::scheme().primary),
                                18));
    setIconSize(QSize(18, 18));
    setCursor(Qt::PointingHandCursor);
    setEnabled(enabled);
    // Watches the field so focus marks its selection as known.
    if (_field) _field->installEventFilter(this);
    connect(this, &QPushButton::clicked, this, [this] {
        // self is checked after the dialog closes, since the button may be destroyed meanwhile; an
        // empty result inserts nothing.
        auto run = [](QPointer<SupportEmojiPickerButton> self) -> QCoro::Task<void> {
            QCoro::Task<std::optional<QString>> picking = SupportEmojiDialog::pick();
            const std::optional<QString> emoji = co_await std::move(picking);
            if (self && emoji) self->insert(*emoji);
        };
        spawn(run(QPointer<SupportEmojiPickerButton>(this)));
    });
}

// Marks the field's selection as known when it gains focus, and always passes the event on.
bool SupportEmojiPickerButton::eventFilter(QObject* o, QEvent* e) {
    // The type first: while the field is being destroyed its events arrive here too, and reading the
    // guarded pointer then would treat a half-destroyed widget as a text field.
    if (e->type() == QEvent::FocusIn && o == _field) _field->setProperty(kSelectionKnown, true);
    return QPushButton::eventFilter(o, e);
}

void SupportEmojiPickerButton::insert(const QString& emoji) {
    if (!_field) return;
    // Before the field has ever had focus, both ends are sent as -1 instead of the cursor's
    // selection.
    const bool known = _field->property(kSelectionKnown).toBool();
    QTextCursor cursor = _field->textCursor();
    const int start = known ? cursor.selectionStart() : -1;
    const int end = known ? cursor.selectionEnd() : -1;
    const SupportTextInsertion edit = supportInsertText(_field->toPlainText(), start, end, emoji);
    _field->setPlainText(edit.text);
    QTextCursor caret = _field->textCursor();
    // The whole text is replaced, then the caret goes to edit.caret, clamped to characterCount() -
    // 1, the last valid position, because characterCount also counts the final paragraph
    // separator.
    caret.setPosition(std::min(edit.caret, static_cast<int>(_field->document()->characterCount() - 1)));
    _field->setTextCursor(caret);
    // After an insertion the selection counts as known, so the next emoji follows the caret.
    _field->setProperty(kSelectionKnown, true);
    if (_onChanged) _onChanged();
}
