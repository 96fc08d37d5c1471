#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "models/SupportRecords.h"
#include "support/SupportRequestKeys.h"

class CScaffold;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class SupportAdaptivePair;
class SupportImageSource;

// One support request: its number, subject and status, the conversation with its attachments, the
// reply box, "Mark solved" or "Reopen request", the withdrawal of the user's own messages, the list
// of attachments (saved where the user chooses) and the banner of a snapshot support asked for.
// Every command carries an idempotency key and the revision as last loaded, and is followed by a
// reload; opening marks the request read up to its newest message.
class SupportTicketV final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SupportTicketV)

public:
    // Below this window width the "solved" bar shows on top and the panes stack.
    static constexpr int kWideFrom = 720;

    SupportTicketV(QString ticketId, bool justCreated, QWidget* parent = nullptr);

    // A still picture for the gallery: this state, no request. Image attachments show the given
    // bytes (none: a failed download).
    struct Preview {
        std::optional<SupportTicketDetail> detail;
        bool loading = false;
        bool loadError = false;
        bool busy = false;
        QString reply;
        std::map<int64_t, std::optional<QByteArray>> images;
    };
    SupportTicketV(QString ticketId, bool justCreated, Preview preview, QWidget* parent = nullptr);
    ~SupportTicketV() override;

    void reload();
    void sendReply();
    void changeStatus(const QString& action);
    void withdrawMessage(const SupportMessage& message);
    void download(const SupportAttachment& attachment);
    void sendRequestedSnapshot();

    bool isLoading() const { return _loading; }
    bool isBusy() const { return _busy; }
    bool isNarrow() const { return _narrow; }
    const std::optional<SupportTicketDetail>& detail() const { return _detail; }
    QPlainTextEdit* replyField() const { return _reply; }
    QWidget* content() const { return _content; }
    SupportImageSource* images() const { return _images; }
    const SupportReplyKey& replyKey() const { return _replyKey; }
    const SupportSnapshotKey& snapshotKey() const { return _snapshotKey; }

Q_SIGNALS:
    void loaded();
    // A command (reply, status, withdrawal, download, snapshot) has ended.
    void commandDone();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    // What the body shows: nothing yet, the progress, the error with "Retry", or the request.
    enum class Body { none, progress, error, ticket };
    // The widgets of the request that change with a reload.
    struct TicketWidgets;

    void _build();
    // Shows the current state: the body is made again only when its kind changes; the request's
    // widgets follow a reload in place, so the reply field, the scroll position and every unchanged
    // message stay as they are.
    void _refresh();
    void _setBody(Body body);
    void _setBusy(bool busy);
    void _fail(std::exception_ptr error, const char* what);
    QWidget* _ticketBody(QWidget* parent);
    QWidget* _conversationCard();
    QWidget* _attachmentsCard();
    void _showTicket();
    void _showSnapshotRequest();
    void _showMessages();
    void _showAttachments();
    void _showEnabled();
    void _showWidth();
    QCoro::Task<void> _load();
    // One command: busy while it runs; a failure is told, a success runs `onSuccess` and reloads.
    QCoro::Task<void> _runCommand(const char* what, std::function<QCoro::Task<void>()> send,
                                  std::function<void()> onSuccess = {});
    QCoro::Task<void> _sendReply();
    QCoro::Task<void> _changeStatus(QString action);
    QCoro::Task<void> _withdrawMessage(SupportMessage message);
    QCoro::Task<void> _download(SupportAttachment attachment);
    QCoro::Task<void> _sendRequestedSnapshot();

    QString _ticketId;
    bool _justCreated;
    bool _preview = false;
    bool _loading = true;
    bool _busy = false;
    bool _narrow = false;
    std::exception_ptr _loadError;
    std::optional<SupportTicketDetail> _detail;
    SupportReplyKey _replyKey;
    SupportSnapshotKey _snapshotKey;
    SupportImageSource* _images = nullptr;

    CScaffold* _scaffold = nullptr;
    QLabel* _title = nullptr;
    QVBoxLayout* _bodyLayout = nullptr;
    Body _body = Body::none;
    QPointer<QWidget> _content;
    std::unique_ptr<TicketWidgets> _t;
    QPlainTextEdit* _reply = nullptr;
};
