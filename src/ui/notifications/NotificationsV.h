#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>
#include <vector>

#include "models/InboxNotification.h"

class CScaffold;
class CircularProgress;
class LazyColumn;
class NotificationInboxService;
class QPushButton;
class QVBoxLayout;

// The page "Notifications": the account's inbox as the inbox service holds it. A change of the
// service's values changes the page in place: a new item gets its card at its place, an item that
// changed (read, retitled) gets its card built again, the others stay; cards are built as the list
// scrolls to them. A tap on a card routes like a tap on a desktop notification.
class NotificationsV final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NotificationsV)

public:
    explicit NotificationsV(NotificationInboxService& inbox, QWidget* parent = nullptr);

    // A still picture for the gallery: these values, no service.
    struct Preview {
        std::vector<InboxNotification> items;
        int64_t unread = 0;
        bool refreshing = false;
        bool loadingMore = false;
        std::optional<QString> nextCursor;
    };
    explicit NotificationsV(Preview preview, QWidget* parent = nullptr);
    // Shows other still values, as the service's changes would (a page built on a preview only).
    void setPreview(Preview preview);

    QPushButton* markAllButton() const { return _markAll; }
    // "Load more" (nullptr while there is no further page).
    QPushButton* loadMoreButton() const { return _loadMore; }
    QWidget* content() const { return _content; }
    // The list of cards (nullptr while the inbox is empty).
    LazyColumn* list() const { return _column; }
    // Pull-to-refresh: the refresh button and F5.
    void refresh();

Q_SIGNALS:
    void rebuilt();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    enum class Shown { none, progress, empty, list };
    void _build();
    void _rebuild();
    void _showState(Shown state);
    void _fillFooter(bool more, bool loading);
    const Preview& _values();
    QWidget* _card(const InboxNotification& item, QWidget* parent);

    NotificationInboxService* _inbox = nullptr;
    Preview _shown;
    CScaffold* _scaffold = nullptr;
    QVBoxLayout* _bodyLayout = nullptr;
    QPointer<QWidget> _content;
    Shown _state = Shown::none;
    LazyColumn* _column = nullptr;
    CircularProgress* _pullProgress = nullptr;
    QWidget* _footer = nullptr;
    std::optional<std::pair<bool, bool>> _footerState;  // more, loading
    QPushButton* _markAll = nullptr;
    QPushButton* _loadMore = nullptr;
    bool _pulling = false;
};
