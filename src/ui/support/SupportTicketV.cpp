/*
 * Shows and drives the conversation of one support request. `_load` fetches the request's detail
 * and marks its newest message read; `_refresh` then picks a body kind (ticket, progress, error or
 * none). `_setBody` rebuilds the body only when that kind changes, and `_showTicket` updates the
 * widgets recorded in `TicketWidgets` in place, reusing bubbles and attachment rows through keyed
 * lists. The reply field is created once and carried from body to body, so a draft survives
 * reloads. Every command (reply, status change, withdrawal, snapshot) runs through `_runCommand`,
 * which marks the screen busy, sends, and then either reports the failure or reloads; downloads go
 * through `SupportFileSaver`.
 */
#include "support/SupportTicketV.h"

#include <QCoroTimer>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>

#include "account/RPC_Remote_Service.h"
#include "api/SessionBound.h"
#include "dialogs/DialogKit.h"
#include "ports/Dialogs.h"
#include "registry/Registry.h"
#include "shell/AppNotice.h"
#include "support/SupportControls.h"
#include "support/SupportDeviceOptions.h"
#include "support/SupportFileSaver.h"
#include "support/SupportKeys.h"
#include "support/SupportScreenHelpers.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "utils/Async.h"
#include "utils/Errors.h"
#include "utils/Json.h"
#include "utils/LogA.h"
#include "utils/UserError.h"
#include "wids/Adaptive.h"
#include "wids/CScaffold.h"
#include "wids/ClampedLabel.h"
#include "wids/FormFields.h"
#include "wids/Glyph.h"
#include "wids/KeyedWidgets.h"
#include "wids/TapArea.h"

namespace {

// Counted in `QString` units (UTF-16 code units), both by the truncation in the `textChanged`
// handler and by the counter.
constexpr int kReplyMax = 100000;

// Throws a user-facing error when no service is registered. Every caller sits inside a try block
// or a command task, so this ends up as a shown failure rather than a crash.
RPC_Remote_Service& cloud() {
    auto* rpc = Registry::I().tryGet<RPC_Remote_Service>();
    if (!rpc) throw UserError("Errors", QT_TRANSLATE_NOOP("Errors", "Cloud service unavailable"));
    return *rpc;
}

// Images of a gallery picture: the given bytes, nothing downloaded.
class PreviewImages final : public SupportImageSource {
public:
    // Serves the bytes given for each attachment id. An id missing from the map finishes with no
    // bytes, and an entry can itself hold no bytes.
    PreviewImages(std::map<int64_t, std::optional<QByteArray>> bytes, QObject* parent)
        : SupportImageSource(parent), _bytes(std::move(bytes)) {}

protected:
    void fetch(const SupportAttachment& attachment) override {
        const auto it = _bytes.find(attachment.id);
        finish(attachment.id, it == _bytes.end() ? std::nullopt : it->second);
    }

private:
    std::map<int64_t, std::optional<QByteArray>> _bytes;
};

// The style sheet selects `QFrame#name`, so the rounded background applies to this box alone and
// not to frames inside `content`.
QWidget* banner(const QString& glyph, QRgb background, QRgb foreground, QWidget* content,
                const QString& name) {
    auto* box = new QFrame;
    box->setObjectName(name);
    box->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-radius: 16px; }")
                           .arg(name, AppTheme::color(background).name()));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(12);
    row->addWidget(new Glyph(glyph, 24, AppTheme::color(foreground), box), 0, Qt::AlignTop);
    content->setParent(box);
    row->addWidget(content, 1);
    return box;
}

}  // namespace

// Pointers into the current ticket body, valid only while `_t` exists. `_setBody` resets `_t`
// before it drops the old body, which is why other code checks `_t` first. `waitingShown` starts
// empty, so the first `_showTicket` always lays out the status row.
struct SupportTicketV::TicketWidgets {
    SupportSolvedTopBar* topBar = nullptr;
    QVBoxLayout* column = nullptr;
    QWidget* snapshotBanner = nullptr;
    QLabel* snapshotInstructions = nullptr;
    QPushButton* snapshotSend = nullptr;
    QLabel* number = nullptr;
    QLabel* subject = nullptr;
    QHBoxLayout* statusRow = nullptr;
    SupportStatusChip* chip = nullptr;
    QLabel* waiting = nullptr;
    QSpacerItem* statusGap = nullptr;
    // Empty until the first `_showTicket`; afterwards it records whether the waiting text is
    // currently shown.
    std::optional<bool> waitingShown;
    QPushButton* solved = nullptr;
    QPushButton* reopen = nullptr;
    SupportAdaptivePair* pair = nullptr;
    // The keyed lists of message bubbles and attachment rows; they are owned here and go away
    // together with `_t`.
    std::unique_ptr<KeyedWidgets> messages;
    QLabel* reopenHint = nullptr;
    QLabel* counter = nullptr;
    SupportEmojiPickerButton* emoji = nullptr;
    QPushButton* send = nullptr;
    QLabel* noAttachments = nullptr;
    std::unique_ptr<KeyedWidgets> attachments;
    // The attachments as last shown; `_showAttachments` compares the new list against these to
    // decide which rows stay.
    std::vector<SupportAttachment> attachmentsShown;
};

// `_images` must exist before any bubble is built, because `_showMessages` hands it to each one.
// `reload` comes after `_build`, which creates the widgets that `_refresh` uses.
SupportTicketV::SupportTicketV(QString ticketId, bool justCreated, QWidget* parent)
    : QWidget(parent), _ticketId(std::move(ticketId)), _justCreated(justCreated) {
    _images = new SupportImageSource(this);
    _build();
    reload();
}

// The reply text can only be set after `_build` has created `_reply`. `_preview` keeps `reload`
// from ever loading, so the single `_refresh` here draws the given values.
SupportTicketV::SupportTicketV(QString ticketId, bool justCreated, Preview preview, QWidget* parent)
    : QWidget(parent), _ticketId(std::move(ticketId)), _justCreated(justCreated), _preview(true) {
    _images = new PreviewImages(std::move(preview.images), this);
    _detail = std::move(preview.detail);
    _loading = preview.loading;
    _busy = preview.busy;
    if (preview.loadError) _loadError = std::make_exception_ptr(StateError("preview"));
    _build();
    _reply->setPlainText(preview.reply);
    _scaffold->setLoading(_busy);
    _refresh();
}

// A QObject that is deleted leaves its parent's children, so a body torn down later does not reach
// `_reply` a second time.
SupportTicketV::~SupportTicketV() {
    // The reply field is made apart from the bodies; it goes with the screen.
    delete _reply;
}

void SupportTicketV::_build() {
    setObjectName(QStringLiteral("SupportTicketV"));
    setFocusPolicy(Qt::StrongFocus);
    // Set from the width at construction time; `resizeEvent` checks it again and refreshes
    // whenever it crosses `kWideFrom`.
    _narrow = width() < kWideFrom;
    auto* refresh = new GlyphButton(QStringLiteral("refresh"), tr("Refresh"));
    refresh->setObjectName(QStringLiteral("support-ticket-refresh"));
    connect(refresh, &QAbstractButton::clicked, this, &SupportTicketV::reload);
    _title = new QLabel;
    _title->setTextFormat(Qt::PlainText);
    _title->setProperty("role", QStringLiteral("title"));
    _title->setObjectName(QStringLiteral("appBarTitle"));
    auto* body = new QWidget;
    _bodyLayout = new QVBoxLayout(body);
    _bodyLayout->setContentsMargins(0, 0, 0, 0);
    _bodyLayout->setSpacing(0);
    _scaffold = new CScaffold(new CAppBar2(_title, {refresh}), body, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_scaffold);

    // Created without a parent. `_conversationCard` places it in each ticket body, and `_setBody`
    // takes it out again.
    _reply = new QPlainTextEdit;
    _reply->setObjectName(QStringLiteral("support-reply"));
    // A reply being written is the user's: Escape and Alt+Left keep the page while it holds one.
    _scaffold->followDraft([this] { return _reply->toPlainText(); });
    _reply->setPlaceholderText(tr("Write your reply…"));
    const int line = _reply->fontMetrics().lineSpacing();
    _reply->setMinimumHeight(line * 3 + 32);
    _reply->setMaximumHeight(line * 8 + 32);
    // `setPlainText` fires `textChanged` again, and that nested call sees text within the limit
    // and updates the counter, which is why this call returns. For example, pasting 100005
    // characters cuts the text to 100000, puts the caret at the end, and the counter reads
    // 100000/100000.
    connect(_reply, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = _reply->toPlainText();
        if (t.size() > kReplyMax) {
            _reply->setPlainText(t.left(kReplyMax));
            _reply->moveCursor(QTextCursor::End);
            return;
        }
        // Without a ticket body there is no counter or send button to update.
        if (!_t) return;
        _t->counter->setText(QString::number(t.size()) + QStringLiteral("/") + QString::number(kReplyMax));
        _t->send->setEnabled(!_busy && !t.trimmed().isEmpty());
    });
}

void SupportTicketV::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F5) {
        reload();
        return;
    }
    QWidget::keyPressEvent(e);
}

// Only crossing `kWideFrom` triggers a refresh; a resize that stays on the same side does nothing
// beyond the base class.
void SupportTicketV::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const bool narrow = width() < kWideFrom;
    if (narrow != _narrow) {
        _narrow = narrow;
        _refresh();
    }
}

// While busy the scaffold shows loading; the buttons are updated only when a ticket body exists.
void SupportTicketV::_setBusy(bool busy) {
    _busy = busy;
    _scaffold->setLoading(busy);
    if (_t) _showEnabled();
}

// `what` goes only to the log; the user sees the text that `supportErrorText` derives from the
// error.
void SupportTicketV::_fail(std::exception_ptr error, const char* what) {
    LogA::w(QStringLiteral("[Support] ") + QLatin1String(what) + QStringLiteral(" failed: ") +
            describeError(error));
    Snackbars::error(supportErrorText(error));
}

// Priority is detail, then loading, then error. A reload that fails while a detail is present
// keeps the ticket on screen, and the error is only logged and stored in `_loadError`.
void SupportTicketV::_refresh() {
    _title->setText(_detail ? _detail->ticket.ticketNumber : tr("Contact support"));
    const Body body = _detail      ? Body::ticket
                      : _loading   ? Body::progress
                      : _loadError ? Body::error
                                   : Body::none;
    // The body is rebuilt only when its kind changes; a reload of the same ticket updates the
    // widgets in place below.
    if (body != _body) _setBody(body);
    if (_t) _showTicket();
}

void SupportTicketV::_setBody(Body body) {
    // The reply field lives on (its text, caret and focus) while the body around it goes.
    const bool replyFocused = _reply->hasFocus();
    _reply->hide();
    // Detaching `_reply` keeps it from being deleted together with the old content.
    _reply->setParent(nullptr);
    // `_t` is reset before the old content goes, so nothing reaches its widgets through stale
    // pointers.
    _t.reset();
    if (_content) {
        _content->hide();
        _content->deleteLater();
    }
    _body = body;
    auto* content = new QWidget;
    auto* lay = new QVBoxLayout(content);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    if (body == Body::progress) {
        auto* progress = new CircularProgress(36, std::nullopt, content);
        progress->setObjectName(QStringLiteral("support-progress"));
        lay->addStretch(1);
        lay->addWidget(progress, 0, Qt::AlignHCenter);
        lay->addStretch(1);
    } else if (body == Body::error) {
        auto* box = new QWidget(content);
        box->setObjectName(QStringLiteral("support-error-state"));
        auto* col = new QVBoxLayout(box);
        col->setSpacing(10);
        col->addWidget(new Glyph(QStringLiteral("cloud_off"), 56, supportui::muted(), box), 0,
                       Qt::AlignHCenter);
        auto* t = supportui::text(tr("Support is unavailable"), box, 1.15, true);
        t->setAlignment(Qt::AlignCenter);
        col->addWidget(t);
        auto* retry = DialogKit::button(tr("Retry"), DialogKit::ButtonKind::outlined, {}, box);
        retry->setObjectName(QStringLiteral("support-retry"));
        connect(retry, &QPushButton::clicked, this, &SupportTicketV::reload);
        col->addWidget(retry, 0, Qt::AlignHCenter);
        lay->addStretch(1);
        lay->addWidget(box);
        lay->addStretch(1);
    } else if (body == Body::ticket) {
        _t = std::make_unique<TicketWidgets>();
        // Shown on narrow widths, by `_showWidth`, in place of the status row's "Mark solved"
        // button; both send the same "resolve" action.
        _t->topBar = new SupportSolvedTopBar(
            tr("Issue resolved?"), tr("Mark solved"), _busy,
            [this] { changeStatus(QStringLiteral("resolve")); }, content);
        lay->addWidget(_t->topBar);
        AdaptiveMaxWidths maxima;
        maxima.tablet = 840;
        maxima.desktop = 1180;
        maxima.largeDesktop = 1240;
        // The column is built without a parent, and `SupportPageBody::scrolling` takes it in.
        lay->addWidget(SupportPageBody::scrolling(_ticketBody(nullptr), maxima, content), 1);
    }
    _bodyLayout->addWidget(content);
    content->show();  // now, not once the layout's queued show comes round
    _content = content;
    // In the progress and error bodies `_reply` has no place, so focus is given back only when a
    // ticket body holds it again.
    if (replyFocused && _reply->isVisibleTo(this)) _reply->setFocus();
}

// Requires a fresh `_t`, which it fills in, including through the two cards.
QWidget* SupportTicketV::_ticketBody(QWidget* parent) {
    const M3Scheme& s = AppTheme::scheme();
    auto* column = new QWidget(parent);
    auto* col = new QVBoxLayout(column);
    col->setContentsMargins(0, 16, 0, 0);
    col->setSpacing(14);
    _t->column = col;
    // The "created" banner is decided when the body is built and is never taken away by later
    // updates.
    if (_justCreated) {
        auto* t = supportui::text(tr("Support request created"), nullptr, 1.0, true,
                                  AppTheme::color(s.onSecondaryContainer));
        col->addWidget(banner(QStringLiteral("check_circle"), s.secondaryContainer, s.onSecondaryContainer, t,
                              QStringLiteral("support-created-banner")));
    }
    // Number and subject start empty; `_showTicket` fills them on every refresh.
    _t->number = supportui::text({}, column, 0.85, true, AppTheme::color(s.primary));
    _t->number->setObjectName(QStringLiteral("support-ticket-number"));
    col->addWidget(_t->number);
    _t->subject = supportui::text({}, column, 1.5, true);
    _t->subject->setObjectName(QStringLiteral("support-ticket-subject"));
    col->addWidget(_t->subject);

    // The chip, the waiting text (or a gap in its place) and the status buttons.
    auto* statusRow = new QHBoxLayout;
    statusRow->setSpacing(10);
    _t->statusRow = statusRow;
    _t->chip = new SupportStatusChip({}, column);
    statusRow->addWidget(_t->chip);
    _t->waiting = supportui::text(tr("The support team is waiting for your reply."), column, 0.9, false,
                                  AppTheme::color(s.primary));
    _t->waiting->setObjectName(QStringLiteral("support-waiting-text"));
    statusRow->addWidget(_t->waiting, 1);
    // The gap starts expanding, the layout for when no waiting text is shown; `_showTicket` swaps
    // the two as the state changes.
    _t->statusGap = new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
    statusRow->addSpacerItem(_t->statusGap);
    _t->solved =
        DialogKit::button(tr("Mark solved"), DialogKit::ButtonKind::filled, QStringLiteral("check"), column);
    _t->solved->setObjectName(QStringLiteral("support-mark-solved"));
    connect(_t->solved, &QPushButton::clicked, this, [this] { changeStatus(QStringLiteral("resolve")); });
    statusRow->addWidget(_t->solved);
    _t->reopen = DialogKit::button(tr("Reopen request"), DialogKit::ButtonKind::outlined,
                                   QStringLiteral("refresh"), column);
    _t->reopen->setObjectName(QStringLiteral("support-reopen"));
    connect(_t->reopen, &QPushButton::clicked, this, [this] { changeStatus(QStringLiteral("reopen")); });
    statusRow->addWidget(_t->reopen);
    col->addLayout(statusRow);
    // Both cards are built here, and building them fills `_t->messages`, `_t->attachments` and the
    // reply controls. The pair lays them out side by side when the screen is wide.
    _t->pair = new SupportAdaptivePair(_conversationCard(), _attachmentsCard(), !_narrow);
    col->addWidget(_t->pair);
    col->addStretch(1);
    return column;
}

// `_reply` is moved into this card each time a ticket body is built, and shown again because
// `_setBody` hid it.
QWidget* SupportTicketV::_conversationCard() {
    auto* inner = new QWidget;
    auto* col = new QVBoxLayout(inner);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    col->addWidget(supportui::text(tr("Conversation"), inner, 1.15, true));
    auto* messages = new QVBoxLayout;
    messages->setContentsMargins(0, 0, 0, 0);
    messages->setSpacing(10);
    col->addLayout(messages);
    _t->messages = std::make_unique<KeyedWidgets>(messages);
    auto* divider = new QFrame(inner);
    divider->setFixedHeight(1);
    Look::setFill(divider, AppTheme::color(AppTheme::scheme().outlineVariant));
    col->addWidget(divider);
    _t->reopenHint = supportui::text(tr("Sending a new reply will reopen this request."), inner, 0.85, false,
                                     supportui::muted());
    _t->reopenHint->setObjectName(QStringLiteral("support-reopen-hint"));
    col->addWidget(_t->reopenHint);
    auto* replyBox = new AppLabeledField(_reply, tr("Reply"), inner);
    _reply->show();
    col->addWidget(replyBox);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    // Starts from the current reply text, because a draft carries over from the previous body.
    _t->counter = supportui::text(
        QString::number(_reply->toPlainText().size()) + QStringLiteral("/") + QString::number(kReplyMax),
        inner, 0.8, false, supportui::muted());
    _t->counter->setWordWrap(false);
    row->addWidget(_t->counter);
    row->addStretch(1);
    // Bound to `_reply`. It starts enabled according to `_busy`, and `_showEnabled` keeps it in
    // step after that.
    _t->emoji = new SupportEmojiPickerButton(_reply, {}, !_busy, inner);
    row->addWidget(_t->emoji);
    _t->send =
        DialogKit::button(tr("Send reply"), DialogKit::ButtonKind::filled, QStringLiteral("send"), inner);
    _t->send->setObjectName(QStringLiteral("support-send-reply"));
    connect(_t->send, &QPushButton::clicked, this, &SupportTicketV::sendReply);
    row->addWidget(_t->send);
    col->addLayout(row);
    auto* card = new SupportSectionCard(inner);
    card->setObjectName(QStringLiteral("support-conversation"));
    return card;
}

QWidget* SupportTicketV::_attachmentsCard() {
    auto* inner = new QWidget;
    auto* col = new QVBoxLayout(inner);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    col->addWidget(supportui::text(tr("Attachments"), inner, 1.15, true));
    // Visible only while the request has no attachments; `_showAttachments` toggles it.
    _t->noAttachments =
        supportui::text(tr("No screenshots or documents attached."), inner, 0.9, false, supportui::muted());
    _t->noAttachments->setObjectName(QStringLiteral("support-no-attachments"));
    col->addWidget(_t->noAttachments);
    auto* rows = new QVBoxLayout;
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    col->addLayout(rows);
    _t->attachments = std::make_unique<KeyedWidgets>(rows);
    col->addStretch(1);
    auto* card = new SupportSectionCard(inner);
    card->setObjectName(QStringLiteral("support-attachments"));
    return card;
}

// The snapshot banner is handled first, since it inserts itself at the top of the column.
// Everything after it only updates widgets that already exist, except the keyed lists, which add
// or rebuild rows as needed.
void SupportTicketV::_showTicket() {
    const SupportTicket& ticket = _detail->ticket;
    const bool active = ticket.isActive();
    _showSnapshotRequest();
    _t->number->setText(ticket.ticketNumber);
    _t->subject->setText(ticket.subject);
    _t->chip->setStatus(ticket.status);
    const bool waiting = ticket.needsCustomerReply();
    // Comparing an optional with a bool is always unequal while the optional is empty, so the
    // first call always lays out the row. Later calls touch the layout only when the waiting state
    // flips.
    if (_t->waitingShown != waiting) {
        _t->waitingShown = waiting;
        // The waiting text takes the row's free width; without it a gap does.
        _t->waiting->setVisible(waiting);
        _t->statusGap->changeSize(0, 0, waiting ? QSizePolicy::Fixed : QSizePolicy::Expanding,
                                  QSizePolicy::Minimum);
        // The gap takes the row's stretch only while the waiting text is hidden.
        _t->statusRow->setStretch(_t->statusRow->indexOf(_t->statusGap), waiting ? 0 : 1);
        _t->statusRow->invalidate();
    }
    _showWidth();
    // Reopening and its hint apply only to requests that are no longer active.
    _t->reopen->setVisible(!active);
    _t->reopenHint->setVisible(!active);
    _showMessages();
    _showAttachments();
    _showEnabled();
}

// An active request on a narrow screen gets the top bar; on a wide screen it gets the row button;
// an inactive request gets neither.
void SupportTicketV::_showWidth() {
    const bool active = _detail->ticket.isActive();
    _t->topBar->setVisible(active && _narrow);
    _t->solved->setVisible(active && !_narrow);
    _t->pair->setWide(!_narrow);
}

void SupportTicketV::_showEnabled() {
    for (QWidget* w : {static_cast<QWidget*>(_t->topBar->button()), static_cast<QWidget*>(_t->solved),
                       static_cast<QWidget*>(_t->reopen), static_cast<QWidget*>(_t->emoji)})
        w->setEnabled(!_busy);
    // This button exists only while a snapshot request is pending.
    if (_t->snapshotSend) _t->snapshotSend->setEnabled(!_busy);
    _t->send->setEnabled(!_busy && !_reply->toPlainText().trimmed().isEmpty());
}

// The banner is built once while a request is pending, and after that only its instructions are
// updated. When no request remains it is removed and its pointers are cleared, so `_showEnabled`
// and later calls see that it is gone.
void SupportTicketV::_showSnapshotRequest() {
    const std::optional<SupportSnapshotRequest>& request = _detail->deviceSnapshots.pendingRequest;
    if (!request) {
        if (_t->snapshotBanner) {
            _t->snapshotBanner->hide();
            _t->snapshotBanner->deleteLater();
        }
        _t->snapshotBanner = nullptr;
        _t->snapshotInstructions = nullptr;
        _t->snapshotSend = nullptr;
        return;
    }
    if (!_t->snapshotBanner) {
        const M3Scheme& s = AppTheme::scheme();
        auto* inner = new QWidget;
        auto* v = new QVBoxLayout(inner);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(6);
        const QColor fg = AppTheme::color(s.onTertiaryContainer);
        v->addWidget(
            supportui::text(tr("Support requested updated device information"), inner, 1.0, true, fg));
        _t->snapshotInstructions = supportui::text({}, inner, 1.0, false, fg);
        _t->snapshotInstructions->setObjectName(QStringLiteral("support-snapshot-instructions"));
        v->addWidget(_t->snapshotInstructions);
        v->addWidget(supportui::text(
            tr("Includes app/platform details; configuration, state, and telemetry for all known devices; "
               "and "
               "recent app, packet, command, and connection logs. Credentials and raw packet contents are "
               "removed."),
            inner, 0.85, false, fg));
        _t->snapshotSend = DialogKit::button(tr("Share diagnostics with support"),
                                             DialogKit::ButtonKind::filled, QStringLiteral("upload"), inner);
        _t->snapshotSend->setObjectName(QStringLiteral("support-send-snapshot"));
        connect(_t->snapshotSend, &QPushButton::clicked, this, &SupportTicketV::sendRequestedSnapshot);
        v->addWidget(_t->snapshotSend, 0, Qt::AlignTrailing);
        _t->snapshotBanner = banner(QStringLiteral("sync"), s.tertiaryContainer, s.onTertiaryContainer, inner,
                                    QStringLiteral("support-snapshot-banner"));
        // Placed at index 0, above the "created" banner and the request number.
        _t->column->insertWidget(0, _t->snapshotBanner);
        _t->snapshotBanner->show();
    }
    // Empty or whitespace-only instructions fall back to a generic prompt.
    _t->snapshotInstructions->setText(
        request->instructions.trimmed().isEmpty()
            ? tr("Complete the requested checks, then send the updated device information.")
            : request->instructions);
}

void SupportTicketV::_showMessages() {
    const SupportTicketDetail& d = *_detail;
    // The attachments of each message, in the order they came.
    auto attachmentsOf = [&d](int64_t messageId) {
        std::vector<SupportAttachment> own;
        for (const SupportAttachment& a : d.attachments)
            if (a.messageId && *a.messageId == messageId) own.push_back(a);
        return own;
    };
    std::vector<QString> keys;
    // Message ids serve as keys, so a bubble is reused as long as its message is still present.
    for (const SupportMessage& m : d.messages) keys.push_back(QString::number(m.id));
    _t->messages->set(
        keys,
        [&](int i) {
            const SupportMessage& m = d.messages[i];
            SupportMessageBubble::Args args;
            args.ownLabel = tr("You");
            args.otherLabel = tr("Tavik support");
            args.images = _images;
            // Sharing an attachment from a bubble takes the same download path as the Attachments
            // card.
            args.onShare = [this](const SupportAttachment& a) { download(a); };
            if (m.isCustomer()) {
                // The message as last loaded is the one withdrawn.
                args.onDelete = [this, id = m.id] {
                    // If the latest load no longer contains the message, the click does nothing.
                    if (!_detail) return;
                    for (const SupportMessage& shown : _detail->messages)
                        if (shown.id == id) return withdrawMessage(shown);
                };
            }
            return new SupportMessageBubble(m, attachmentsOf(m.id), std::move(args));
        },
        [&](int i, QWidget* w) {
            const SupportMessage& m = d.messages[i];
            // An existing bubble is reused: it is given the message and its attachments again.
            return static_cast<SupportMessageBubble*>(w)->setMessage(m, attachmentsOf(m.id));
        });
}

void SupportTicketV::_showAttachments() {
    const std::vector<SupportAttachment>& list = _detail->attachments;
    _t->noAttachments->setVisible(list.empty());
    // The previous list is taken out before the new one is recorded, so the keep test below
    // compares against what was actually shown.
    const std::vector<SupportAttachment> before = std::move(_t->attachmentsShown);
    _t->attachmentsShown = list;
    std::vector<QString> keys;
    for (const SupportAttachment& a : list) keys.push_back(QString::number(a.id));
    _t->attachments->set(
        keys,
        [this, &list](int i) {
            const SupportAttachment& a = list[i];
            // The attachment is captured by value, so the row keeps working after `_detail` is
            // replaced.
            auto* row = new TapArea([this, a] { download(a); });
            row->setObjectName(QStringLiteral("support-attachment-") + QString::number(a.id));
            row->setCursor(Qt::PointingHandCursor);
            auto* lay = new QHBoxLayout(row);
            lay->setContentsMargins(0, 4, 0, 4);
            lay->setSpacing(10);
            const bool pdf = a.mimeType == QLatin1String("application/pdf");
            lay->addWidget(new Glyph(pdf ? QStringLiteral("picture_as_pdf") : QStringLiteral("image"), 22,
                                     std::nullopt, row),
                           0, Qt::AlignTop);
            auto* texts = new QVBoxLayout;
            texts->setSpacing(2);
            texts->addWidget(new ClampedLabel(a.filename, 2, row));
            texts->addWidget(
                supportui::text(supportFormatBytes(a.byteSize), row, 0.8, false, supportui::muted()));
            lay->addLayout(texts, 1);
            lay->addWidget(new Glyph(QStringLiteral("share"), 20, std::nullopt, row), 0, Qt::AlignVCenter);
            return row;
        },
        [&](int i, QWidget*) {
            // For an existing row, the answer is whether its attachment matches, by
            // `supportui::sameAttachment`, one from the previous list.
            return std::any_of(before.begin(), before.end(), [&](const SupportAttachment& b) {
                return supportui::sameAttachment(list[i], b);
            });
        });
}

// The commands.

void SupportTicketV::reload() {
    // A preview never loads.
    if (_preview) return;
    spawn(_load());
}

// Each command starts its coroutine and returns at once; the guards and the busy state live in the
// coroutines.
void SupportTicketV::sendReply() { spawn(_sendReply()); }
void SupportTicketV::changeStatus(const QString& action) { spawn(_changeStatus(action)); }
void SupportTicketV::withdrawMessage(const SupportMessage& message) { spawn(_withdrawMessage(message)); }
void SupportTicketV::download(const SupportAttachment& attachment) { spawn(_download(attachment)); }
void SupportTicketV::sendRequestedSnapshot() { spawn(_sendRequestedSnapshot()); }

// With message sequences 3, 7 and 5 and a last read sequence of 5, `newest` is 7 and the read mark
// is sent with 7. With a last read sequence of 7, no call is made.
QCoro::Task<void> SupportTicketV::_load() {
    QPointer<SupportTicketV> self(this);
    _loading = true;
    _refresh();
    std::exception_ptr error;
    std::optional<SupportTicketDetail> detail;
    try {
        QCoro::Task<SupportTicketDetail> getting = cloud().v1_support_ticket_get(_ticketId);
        detail = co_await std::move(getting);
    } catch (...) {
        error = std::current_exception();
    }
    if (!self) co_return;
    if (detail) {
        // Copied rather than moved, because `detail` is still read below for the read mark.
        _detail = detail;
        _loadError = nullptr;
        int64_t newest = 0;
        for (const SupportMessage& m : detail->messages) newest = std::max(newest, m.sequence);
        if (detail->lastReadMessageSequence < newest) {
            try {
                QCoro::Task<void> reading = cloud().v1_support_ticket_read(
                    _ticketId, supportIdempotencyKey(QStringLiteral("read")), newest);
                co_await std::move(reading);
            } catch (...) {
                error = std::current_exception();
            }
            // The screen could have closed while the read mark was being sent.
            if (!self) co_return;
        }
    }
    // The error can come from the fetch or from the read mark. With a detail present, the ticket
    // stays shown either way.
    if (error) {
        _loadError = error;
        LogA::w(QStringLiteral("[Support] ticket load failed: ") + describeError(error));
    }
    _loading = false;
    _refresh();
    Q_EMIT loaded();
}

// Busy stays set until the reload after a success has finished. Commands read
// `_detail->ticket.revision` and refuse to run while busy, so the next one uses the reloaded
// revision.
QCoro::Task<void> SupportTicketV::_runCommand(const char* what, std::function<QCoro::Task<void>()> send,
                                              std::function<void()> onSuccess) {
    QPointer<SupportTicketV> self(this);
    _setBusy(true);
    std::exception_ptr error;
    try {
        // A throw from `send()` and one raised while awaiting its task both end up in the catch.
        QCoro::Task<void> sending = send();
        co_await std::move(sending);
    } catch (...) {
        error = std::current_exception();
    }
    // A screen closed meanwhile drops the result without a notice.
    if (!self) co_return;
    if (error) {
        // A failed command is reported and nothing is reloaded, so the screen keeps its current
        // detail and the reply draft.
        _fail(error, what);
    } else {
        if (onSuccess) onSuccess();
        QCoro::Task<void> loading = _load();
        co_await std::move(loading);
        if (!self) co_return;
    }
    _setBusy(false);
    Q_EMIT commandDone();
}

// Trimmed text is what gets sent. Empty text, a missing detail or a command already running ends
// the call without effect.
QCoro::Task<void> SupportTicketV::_sendReply() {
    const QString body = _reply->toPlainText().trimmed();
    if (_busy || !_detail || body.isEmpty()) co_return;
    // The key comes from `_replyKey` for this body and is dropped only after a success, so a
    // failed send does not discard it.
    const QString key = _replyKey.keyFor(body);
    const int64_t revision = _detail->ticket.revision;
    // Captures values rather than `this`, so the request never touches the screen.
    auto send = [id = _ticketId, body, key, revision]() -> QCoro::Task<void> {
        QCoro::Task<SupportTicketCommand> sending = cloud().v1_support_ticket_reply(id, body, key, revision);
        co_await std::move(sending);
    };
    // Clearing fires `textChanged`, which resets the counter and disables sending.
    QCoro::Task<void> running = _runCommand("reply", send, [this] {
        _reply->clear();
        _replyKey.drop();
    });
    co_await std::move(running);
}

// `action` is "resolve" or "reopen", as the buttons pass it. Each change gets a fresh idempotency
// key.
QCoro::Task<void> SupportTicketV::_changeStatus(QString action) {
    if (_busy || !_detail) co_return;
    const int64_t revision = _detail->ticket.revision;
    auto send = [id = _ticketId, action, revision]() -> QCoro::Task<void> {
        QCoro::Task<SupportTicketCommand> sending = cloud().v1_support_ticket_status(
            id, action, supportIdempotencyKey(QStringLiteral("status")), revision);
        co_await std::move(sending);
    };
    QCoro::Task<void> running = _runCommand("status change", send);
    co_await std::move(running);
}

QCoro::Task<void> SupportTicketV::_withdrawMessage(SupportMessage message) {
    if (_busy || !_detail || !message.isCustomer()) co_return;
    QPointer<SupportTicketV> self(this);
    // The revision is read before the confirmation, so the one sent is the one the user saw when
    // they clicked.
    const int64_t revision = _detail->ticket.revision;
    ConfirmArgs args;
    args.title = tr("Delete message");
    args.confirmLabel = tr("Delete message");
    args.cancelLabel = tr("Cancel");
    args.icon = QStringLiteral("delete_outline");
    QCoro::Task<std::optional<bool>> asking =
        dConfirmation(tr("Delete this message from your conversation?"), args);
    const std::optional<bool> yes = co_await std::move(asking);
    // A dismissed dialog (`nullopt`) counts as a "no", just like an explicit "no".
    if (!self || yes != true) co_return;
    auto send = [id = _ticketId, messageId = message.id, revision]() -> QCoro::Task<void> {
        QCoro::Task<SupportTicketCommand> sending = cloud().v1_support_ticket_message_withdraw(
            id, messageId, supportIdempotencyKey(QStringLiteral("withdraw")), revision);
        co_await std::move(sending);
    };
    QCoro::Task<void> running = _runCommand("withdrawal", send);
    co_await std::move(running);
}

// The screen stays busy through the download, the save dialog and the write.
QCoro::Task<void> SupportTicketV::_download(SupportAttachment attachment) {
    QPointer<SupportTicketV> self(this);
    _setBusy(true);
    std::exception_ptr error;
    // The bytes go to a private file as they arrive, so that an attachment of any size downloads
    // whole; only a whole download reaches the user's file.
    std::unique_ptr<QFile> file;
    try {
        file = SupportFileSaver::openDownload();
        QCoro::Task<QByteArray> downloading =
            cloud().v1_support_attachment_download(attachment.id, attachment.byteSize, file.get());
        co_await std::move(downloading);
        // When the screen is gone after the download, no dialog is shown, but the file is still
        // discarded below.
        if (self) {
            // The user picks where the file goes; it is written there, on a worker, and never opened.
            QCoro::Task<std::optional<QString>> asking = SupportFileSaver::askPath(attachment.filename);
            const std::optional<QString> path = co_await std::move(asking);
            // A cancelled dialog writes nothing and is not an error.
            if (path) {
                QCoro::Task<void> writing = SupportFileSaver::write(*path, *file);
                co_await std::move(writing);
            }
        }
    } catch (...) {
        error = std::current_exception();
    }
    // Runs after the catch, so the private file is released on success, failure and cancel alike.
    // A null pointer, when `openDownload` threw, is accepted.
    SupportFileSaver::discard(std::move(file));
    if (!self) co_return;
    if (error) _fail(error, "attachment download");
    _setBusy(false);
    Q_EMIT commandDone();
}

QCoro::Task<void> SupportTicketV::_sendRequestedSnapshot() {
    // The command needs a pending request; without one the click does nothing.
    if (_busy || !_detail || !_detail->deviceSnapshots.pendingRequest) co_return;
    const SupportTicketDetail& d = *_detail;
    const QString requestId = d.deviceSnapshots.pendingRequest->requestId;
    // The key is tied to the request id and kept until a success drops it.
    const QString key = _snapshotKey.keyFor(requestId);
    QPointer<SupportTicketV> self(this);
    // Built and sent for the account session of the click, and only under it.
    auto send = [self, id = _ticketId, requestId, key, number = d.ticket.ticketNumber,
                 selected = d.deviceSnapshots.selectedModuleId,
                 session = SessionBound().id()]() -> QCoro::Task<void> {
        QCoro::Task<std::vector<SupportDeviceOption>> loadingOptions = loadSupportDeviceOptions();
        std::vector<SupportDeviceOption> options = co_await std::move(loadingOptions);
        // Reading the sources for the payload takes a turn of its own, apart from the device list's.
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        // Stops before building the payload when the screen has closed; `_runCommand` then also
        // returns, since it sees `self` gone.
        if (!self) co_return;
        SupportPayloadFields fields;
        fields.description = QStringLiteral("Updated device snapshot for ") + number;
        fields.moduleId = selected;
        fields.idempotencyKey = key;
        fields.deviceOptions = std::move(options);
        QCoro::Task<Json> building = buildSupportRequestPayload(std::move(fields));
        Json payload = co_await std::move(building);
        QCoro::Task<SupportSnapshotReceipt> sending =
            cloud().v1_support_diagnostic_append(id, requestId, key, std::move(payload), session);
        co_await std::move(sending);
    };
    // After the notice, the reload in `_runCommand` removes the banner once the detail no longer
    // lists a pending request.
    QCoro::Task<void> running = _runCommand("snapshot", send, [this] {
        _snapshotKey.drop();
        Snackbars::info(tr("Updated device information sent"));
    });
    co_await std::move(running);
}
