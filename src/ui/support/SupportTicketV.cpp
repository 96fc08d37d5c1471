#include "support/SupportTicketV.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "account/RPC_Remote_Service.h"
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
#include "wids/Adaptive.h"
#include "wids/CScaffold.h"
#include "wids/ClampedLabel.h"
#include "wids/FormFields.h"
#include "wids/Glyph.h"
#include "wids/TapArea.h"

namespace {

constexpr int kReplyMax = 100000;

RPC_Remote_Service& cloud() {
    auto* rpc = Registry::I().tryGet<RPC_Remote_Service>();
    if (!rpc) throw StateError("No cloud client");
    return *rpc;
}

// Images of a gallery picture: the given bytes, nothing downloaded.
class PreviewImages final : public SupportImageSource {
public:
    PreviewImages(std::map<int64_t, std::optional<QByteArray>> bytes, QObject* parent)
        : SupportImageSource(parent), _bytes(std::move(bytes)) {}

protected:
    void fetch(int64_t id) override {
        const auto it = _bytes.find(id);
        finish(id, it == _bytes.end() ? std::nullopt : it->second);
    }

private:
    std::map<int64_t, std::optional<QByteArray>> _bytes;
};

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

SupportTicketV::SupportTicketV(QString ticketId, bool justCreated, QWidget* parent)
    : QWidget(parent), _ticketId(std::move(ticketId)), _justCreated(justCreated) {
    _images = new SupportImageSource(this);
    _build();
    reload();
}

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
    _rebuild();
}

SupportTicketV::~SupportTicketV() {
    // The reply field is kept outside the rebuilt content; it goes with the screen.
    delete _reply;
}

void SupportTicketV::_build() {
    setObjectName(QStringLiteral("SupportTicketV"));
    setFocusPolicy(Qt::StrongFocus);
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

    _reply = new QPlainTextEdit;
    _reply->setObjectName(QStringLiteral("support-reply"));
    _reply->setPlaceholderText(tr("Write your reply…"));
    const int line = _reply->fontMetrics().lineSpacing();
    _reply->setMinimumHeight(line * 3 + 32);
    _reply->setMaximumHeight(line * 8 + 32);
    connect(_reply, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = _reply->toPlainText();
        if (t.size() > kReplyMax) {
            _reply->setPlainText(t.left(kReplyMax));
            _reply->moveCursor(QTextCursor::End);
            return;
        }
        if (_replyCounter)
            _replyCounter->setText(QString::number(t.size()) + QStringLiteral("/") +
                                   QString::number(kReplyMax));
        if (_send) _send->setEnabled(!_busy && !t.trimmed().isEmpty());
    });
}

void SupportTicketV::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F5) {
        reload();
        return;
    }
    QWidget::keyPressEvent(e);
}

void SupportTicketV::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const bool narrow = width() < kWideFrom;
    if (narrow != _narrow) {
        _narrow = narrow;
        _rebuild();
    }
}

void SupportTicketV::_setBusy(bool busy) {
    _busy = busy;
    _scaffold->setLoading(busy);
    _rebuild();
}

void SupportTicketV::_fail(std::exception_ptr error, const char* what) {
    LogA::w(QStringLiteral("[Support] ") + QLatin1String(what) + QStringLiteral(" failed: ") +
            describeError(error));
    Snackbars::error(supportErrorText(error));
}

void SupportTicketV::_rebuild() {
    _title->setText(_detail ? _detail->ticket.ticketNumber : tr("Contact support"));
    const int scrolled = _scroll ? _scroll->verticalScrollBar()->value() : 0;
    // Keep the reply field (its text, caret and focus) out of the content that goes away.
    const bool replyFocused = _reply->hasFocus();
    _reply->setParent(nullptr);
    _send = nullptr;
    _replyCounter = nullptr;
    if (_content) {
        _content->hide();
        _content->deleteLater();
    }

    auto* content = new QWidget;
    auto* lay = new QVBoxLayout(content);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    if (_loading && !_detail) {
        auto* progress = new CircularProgress(36, std::nullopt, content);
        progress->setObjectName(QStringLiteral("support-progress"));
        lay->addStretch(1);
        lay->addWidget(progress, 0, Qt::AlignHCenter);
        lay->addStretch(1);
    } else if (!_detail && _loadError) {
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
    } else if (_detail) {
        if (_detail->ticket.isActive() && _narrow) {
            lay->addWidget(new SupportSolvedTopBar(
                tr("Issue resolved?"), tr("Mark solved"), _busy,
                [this] { changeStatus(QStringLiteral("resolve")); }, content));
        }
        AdaptiveMaxWidths maxima;
        maxima.tablet = 840;
        maxima.desktop = 1180;
        maxima.largeDesktop = 1240;
        QScrollArea* scroll = SupportPageBody::scrolling(_ticketContent(), maxima, content);
        lay->addWidget(scroll, 1);
        _scroll = scroll;
        QTimer::singleShot(0, scroll,
                           [scroll, scrolled] { scroll->verticalScrollBar()->setValue(scrolled); });
    }
    _bodyLayout->addWidget(content);
    _content = content;
    if (replyFocused && _reply->isVisibleTo(this)) _reply->setFocus();
}

QWidget* SupportTicketV::_ticketContent() {
    const M3Scheme& s = AppTheme::scheme();
    const SupportTicketDetail& d = *_detail;
    auto* column = new QWidget;
    auto* col = new QVBoxLayout(column);
    col->setContentsMargins(0, 16, 0, 0);
    col->setSpacing(14);

    if (d.deviceSnapshots.pendingRequest) {
        const SupportSnapshotRequest& request = *d.deviceSnapshots.pendingRequest;
        auto* inner = new QWidget;
        auto* v = new QVBoxLayout(inner);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(6);
        const QColor fg = AppTheme::color(s.onTertiaryContainer);
        v->addWidget(
            supportui::text(tr("Support requested updated device information"), inner, 1.0, true, fg));
        auto* instructions = supportui::text(
            request.instructions.trimmed().isEmpty()
                ? tr("Complete the requested checks, then send the updated device information.")
                : request.instructions,
            inner, 1.0, false, fg);
        instructions->setObjectName(QStringLiteral("support-snapshot-instructions"));
        v->addWidget(instructions);
        v->addWidget(supportui::text(
            tr("Includes app/platform details; configuration, state, and telemetry for all known devices; "
               "and "
               "recent app, packet, command, and connection logs. Credentials and raw packet contents are "
               "removed."),
            inner, 0.85, false, fg));
        auto* send = DialogKit::button(tr("Share diagnostics with support"), DialogKit::ButtonKind::filled,
                                       QStringLiteral("upload"), inner);
        send->setObjectName(QStringLiteral("support-send-snapshot"));
        send->setEnabled(!_busy);
        connect(send, &QPushButton::clicked, this, &SupportTicketV::sendRequestedSnapshot);
        v->addWidget(send, 0, Qt::AlignTrailing);
        col->addWidget(banner(QStringLiteral("sync"), s.tertiaryContainer, s.onTertiaryContainer, inner,
                              QStringLiteral("support-snapshot-banner")));
    }
    if (_justCreated) {
        auto* t = supportui::text(tr("Support request created"), nullptr, 1.0, true,
                                  AppTheme::color(s.onSecondaryContainer));
        col->addWidget(banner(QStringLiteral("check_circle"), s.secondaryContainer, s.onSecondaryContainer, t,
                              QStringLiteral("support-created-banner")));
    }
    auto* number = supportui::text(d.ticket.ticketNumber, column, 0.85, true, AppTheme::color(s.primary));
    number->setObjectName(QStringLiteral("support-ticket-number"));
    col->addWidget(number);
    auto* subject = supportui::text(d.ticket.subject, column, 1.5, true);
    subject->setObjectName(QStringLiteral("support-ticket-subject"));
    col->addWidget(subject);

    auto* statusRow = new QHBoxLayout;
    statusRow->setSpacing(10);
    statusRow->addWidget(new SupportStatusChip(d.ticket.status, column));
    if (d.ticket.needsCustomerReply()) {
        auto* waiting = supportui::text(tr("The support team is waiting for your reply."), column, 0.9, false,
                                        AppTheme::color(s.primary));
        waiting->setObjectName(QStringLiteral("support-waiting-text"));
        statusRow->addWidget(waiting, 1);
    } else {
        statusRow->addStretch(1);
    }
    if (d.ticket.isActive() && !_narrow) {
        auto* solved = DialogKit::button(tr("Mark solved"), DialogKit::ButtonKind::filled,
                                         QStringLiteral("check"), column);
        solved->setObjectName(QStringLiteral("support-mark-solved"));
        solved->setEnabled(!_busy);
        connect(solved, &QPushButton::clicked, this, [this] { changeStatus(QStringLiteral("resolve")); });
        statusRow->addWidget(solved);
    } else if (!d.ticket.isActive()) {
        auto* reopen = DialogKit::button(tr("Reopen request"), DialogKit::ButtonKind::outlined,
                                         QStringLiteral("refresh"), column);
        reopen->setObjectName(QStringLiteral("support-reopen"));
        reopen->setEnabled(!_busy);
        connect(reopen, &QPushButton::clicked, this, [this] { changeStatus(QStringLiteral("reopen")); });
        statusRow->addWidget(reopen);
    }
    col->addLayout(statusRow);
    col->addWidget(new SupportAdaptivePair(_conversationCard(), _attachmentsCard(), !_narrow));
    col->addStretch(1);
    return column;
}

QWidget* SupportTicketV::_conversationCard() {
    const SupportTicketDetail& d = *_detail;
    auto* inner = new QWidget;
    auto* col = new QVBoxLayout(inner);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    col->addWidget(supportui::text(tr("Conversation"), inner, 1.15, true));
    for (const SupportMessage& m : d.messages) {
        std::vector<SupportAttachment> own;
        for (const SupportAttachment& a : d.attachments)
            if (a.messageId && *a.messageId == m.id) own.push_back(a);
        SupportMessageBubble::Args args;
        args.ownLabel = tr("You");
        args.otherLabel = tr("Tavik support");
        args.images = _images;
        args.onShare = [this](const SupportAttachment& a) { download(a); };
        if (m.isCustomer()) args.onDelete = [this, m] { withdrawMessage(m); };
        col->addWidget(new SupportMessageBubble(m, std::move(own), std::move(args), inner));
    }
    auto* divider = new QFrame(inner);
    divider->setFixedHeight(1);
    Look::setFill(divider, AppTheme::color(AppTheme::scheme().outlineVariant));
    col->addWidget(divider);
    if (!d.ticket.isActive()) {
        auto* hint = supportui::text(tr("Sending a new reply will reopen this request."), inner, 0.85, false,
                                     supportui::muted());
        hint->setObjectName(QStringLiteral("support-reopen-hint"));
        col->addWidget(hint);
    }
    auto* replyBox = new AppLabeledField(_reply, tr("Reply"), inner);
    _reply->show();
    col->addWidget(replyBox);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    _replyCounter = supportui::text(
        QString::number(_reply->toPlainText().size()) + QStringLiteral("/") + QString::number(kReplyMax),
        inner, 0.8, false, supportui::muted());
    _replyCounter->setWordWrap(false);
    row->addWidget(_replyCounter);
    row->addStretch(1);
    row->addWidget(new SupportEmojiPickerButton(_reply, {}, !_busy, inner));
    _send = DialogKit::button(tr("Send reply"), DialogKit::ButtonKind::filled, QStringLiteral("send"), inner);
    _send->setObjectName(QStringLiteral("support-send-reply"));
    _send->setEnabled(!_busy && !_reply->toPlainText().trimmed().isEmpty());
    connect(_send, &QPushButton::clicked, this, &SupportTicketV::sendReply);
    row->addWidget(_send);
    col->addLayout(row);
    auto* card = new SupportSectionCard(inner);
    card->setObjectName(QStringLiteral("support-conversation"));
    return card;
}

QWidget* SupportTicketV::_attachmentsCard() {
    const SupportTicketDetail& d = *_detail;
    auto* inner = new QWidget;
    auto* col = new QVBoxLayout(inner);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    col->addWidget(supportui::text(tr("Attachments"), inner, 1.15, true));
    if (d.attachments.empty()) {
        auto* none = supportui::text(tr("No screenshots or documents attached."), inner, 0.9, false,
                                     supportui::muted());
        none->setObjectName(QStringLiteral("support-no-attachments"));
        col->addWidget(none);
    }
    for (const SupportAttachment& a : d.attachments) {
        auto* row = new TapArea([this, a] { download(a); }, inner);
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
        auto* size = supportui::text(supportFormatBytes(a.byteSize), row, 0.8, false, supportui::muted());
        texts->addWidget(size);
        lay->addLayout(texts, 1);
        lay->addWidget(new Glyph(QStringLiteral("share"), 20, std::nullopt, row), 0, Qt::AlignVCenter);
        col->addWidget(row);
    }
    col->addStretch(1);
    auto* card = new SupportSectionCard(inner);
    card->setObjectName(QStringLiteral("support-attachments"));
    return card;
}

// The commands.

void SupportTicketV::reload() {
    if (_preview) return;
    spawn(_load());
}

void SupportTicketV::sendReply() { spawn(_sendReply()); }
void SupportTicketV::changeStatus(const QString& action) { spawn(_changeStatus(action)); }
void SupportTicketV::withdrawMessage(const SupportMessage& message) { spawn(_withdrawMessage(message)); }
void SupportTicketV::download(const SupportAttachment& attachment) { spawn(_download(attachment)); }
void SupportTicketV::sendRequestedSnapshot() { spawn(_sendRequestedSnapshot()); }

QCoro::Task<void> SupportTicketV::_load() {
    QPointer<SupportTicketV> self(this);
    _loading = true;
    _rebuild();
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
            if (!self) co_return;
        }
    }
    if (error) {
        _loadError = error;
        LogA::w(QStringLiteral("[Support] ticket load failed: ") + describeError(error));
    }
    _loading = false;
    _rebuild();
    Q_EMIT loaded();
}

QCoro::Task<void> SupportTicketV::_runCommand(const char* what, std::function<QCoro::Task<void>()> send,
                                              std::function<void()> onSuccess) {
    QPointer<SupportTicketV> self(this);
    _setBusy(true);
    std::exception_ptr error;
    try {
        QCoro::Task<void> sending = send();
        co_await std::move(sending);
    } catch (...) {
        error = std::current_exception();
    }
    // A screen closed meanwhile drops the result without a notice.
    if (!self) co_return;
    if (error) {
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

QCoro::Task<void> SupportTicketV::_sendReply() {
    const QString body = _reply->toPlainText().trimmed();
    if (_busy || !_detail || body.isEmpty()) co_return;
    const QString key = _replyKey.keyFor(body);
    const int64_t revision = _detail->ticket.revision;
    auto send = [id = _ticketId, body, key, revision]() -> QCoro::Task<void> {
        QCoro::Task<SupportTicketCommand> sending = cloud().v1_support_ticket_reply(id, body, key, revision);
        co_await std::move(sending);
    };
    QCoro::Task<void> running = _runCommand("reply", send, [this] {
        _reply->clear();
        _replyKey.drop();
    });
    co_await std::move(running);
}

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
    const int64_t revision = _detail->ticket.revision;
    ConfirmArgs args;
    args.title = tr("Delete message");
    args.confirmLabel = tr("Delete message");
    args.cancelLabel = tr("Cancel");
    args.icon = QStringLiteral("delete_outline");
    QCoro::Task<std::optional<bool>> asking =
        dConfirmation(tr("Delete this message from your conversation?"), args);
    const std::optional<bool> yes = co_await std::move(asking);
    if (!self || yes != true) co_return;
    auto send = [id = _ticketId, messageId = message.id, revision]() -> QCoro::Task<void> {
        QCoro::Task<SupportTicketCommand> sending = cloud().v1_support_ticket_message_withdraw(
            id, messageId, supportIdempotencyKey(QStringLiteral("withdraw")), revision);
        co_await std::move(sending);
    };
    QCoro::Task<void> running = _runCommand("withdrawal", send);
    co_await std::move(running);
}

QCoro::Task<void> SupportTicketV::_download(SupportAttachment attachment) {
    QPointer<SupportTicketV> self(this);
    _setBusy(true);
    std::exception_ptr error;
    try {
        QCoro::Task<QByteArray> downloading = cloud().v1_support_attachment_download(attachment.id);
        const QByteArray bytes = co_await std::move(downloading);
        if (self) {
            // The user picks where the file goes; it is written there and never opened.
            QCoro::Task<std::optional<QString>> asking = SupportFileSaver::askPath(attachment.filename);
            const std::optional<QString> path = co_await std::move(asking);
            if (path) SupportFileSaver::write(*path, bytes);
        }
    } catch (...) {
        error = std::current_exception();
    }
    if (!self) co_return;
    if (error) _fail(error, "attachment download");
    _setBusy(false);
    Q_EMIT commandDone();
}

QCoro::Task<void> SupportTicketV::_sendRequestedSnapshot() {
    if (_busy || !_detail || !_detail->deviceSnapshots.pendingRequest) co_return;
    const SupportTicketDetail& d = *_detail;
    const QString requestId = d.deviceSnapshots.pendingRequest->requestId;
    const QString key = _snapshotKey.keyFor(requestId);
    QPointer<SupportTicketV> self(this);
    auto send = [self, id = _ticketId, requestId, key, number = d.ticket.ticketNumber,
                 selected = d.deviceSnapshots.selectedModuleId]() -> QCoro::Task<void> {
        QCoro::Task<std::vector<SupportDeviceOption>> loadingOptions = loadSupportDeviceOptions();
        std::vector<SupportDeviceOption> options = co_await std::move(loadingOptions);
        if (!self) co_return;
        SupportPayloadFields fields;
        fields.description = QStringLiteral("Updated device snapshot for ") + number;
        fields.moduleId = selected;
        fields.idempotencyKey = key;
        fields.deviceOptions = std::move(options);
        QCoro::Task<Json> building = buildSupportRequestPayload(std::move(fields));
        const Json payload = co_await std::move(building);
        QCoro::Task<SupportSnapshotReceipt> sending =
            cloud().v1_support_diagnostic_append(id, requestId, key, payload);
        co_await std::move(sending);
    };
    QCoro::Task<void> running = _runCommand("snapshot", send, [this] {
        _snapshotKey.drop();
        Snackbars::info(tr("Updated device information sent"));
    });
    co_await std::move(running);
}
