#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>
#include <vector>

#include "models/InboxNotification.h"

class CScaffold;
class NotificationInboxService;
class QPushButton;
class QVBoxLayout;

// The page "Notifications": the account's inbox as the inbox service holds it, rebuilt on every
// change of the service's values. A tap on a card routes like a tap on a desktop notification.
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
    // Pull-to-refresh: the refresh button and F5.
    void refresh();

Q_SIGNALS:
    void rebuilt();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void _build();
    void _rebuild();
    const Preview& _values();
    QWidget* _card(const InboxNotification& item, QWidget* parent);

    NotificationInboxService* _inbox = nullptr;
    Preview _shown;
    CScaffold* _scaffold = nullptr;
    QVBoxLayout* _bodyLayout = nullptr;
    QPointer<QWidget> _content;
    QPushButton* _markAll = nullptr;
    QPushButton* _loadMore = nullptr;
    bool _pulling = false;
};
