#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "models/InboxNotification.h"
#include "packets/RealtimeUnreadSink.h"

class Auth;
class BackendService;
class DemoModeService;
class NotificationInboxDao;
class RPC_Remote_Service;

// The notification inbox of the signed-in account: the items (cached locally, then the backend's
// first page and further pages), the unread count, read marks and the marketing preference. Every
// request belongs to the account switch under which it started (the generation); an answer that
// comes back after a switch is dropped, so nothing of one account is shown or stored under another.
// A request or cache write still running when the service goes ends without touching it.
class NotificationInboxService final : public QObject, public RealtimeUnreadSink {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NotificationInboxService)

public:
    // `demo` may be null (no mode service: never blocked).
    NotificationInboxService(Auth& auth, BackendService& backend, NotificationInboxDao* dao,
                             RPC_Remote_Service& rpc, DemoModeService* demo = nullptr);

    // Follows the account's user changes and switches to the present user.
    QCoro::Task<void> init();
    QCoro::Task<void> refresh();
    QCoro::Task<void> loadMore();
    // Local first: a failure to write the cache fails the call before the backend is told.
    QCoro::Task<void> markRead(QString nid);
    QCoro::Task<void> markAllRead();
    void handleRealtimeUnread(int64_t count) override;
    // A failure restores the previous value and reaches the caller.
    QCoro::Task<void> setMarketingEnabled(bool enabled);

    // A further page merged into the present items: an item of the page replaces the one with its nid
    // at its place, new ones are added, and the whole is sorted newest first.
    static std::vector<InboxNotification> mergePage(std::vector<InboxNotification> present,
                                                    const std::vector<InboxNotification>& page);

    const std::vector<InboxNotification>& items() const { return _items; }
    int64_t unreadCount() const { return _unread; }
    bool isRefreshing() const { return _refreshing; }
    bool isLoadingMore() const { return _loadingMore; }
    bool marketingEnabled() const { return _marketing; }
    bool isSavingPreferences() const { return _savingPrefs; }
    const std::optional<QString>& nextCursor() const { return _nextCursor; }
    const std::optional<QString>& activeAccount() const { return _accountKey; }
    uint64_t generation() const { return _generation; }
    // How many of its calls run now, each to its end (cache writes included). The services they use
    // must stay until none is left; tests wait for that before they end.
    int callsRunning() const { return *_running; }

signals:
    void itemsChanged();
    void unreadCountChanged();
    void isRefreshingChanged();
    void isLoadingMoreChanged();
    void marketingEnabledChanged();
    void isSavingPreferencesChanged();

private:
    QCoro::Task<void> _switchAccount(std::optional<QString> userId);
    QCoro::Task<void> _refreshFor(QString key, uint64_t generation);
    QCoro::Task<void> _refreshPreferencesFor(QString key, uint64_t generation);
    bool _isCurrent(const QString& key, uint64_t generation) const;
    bool _blocked() const;
    void _setItems(std::vector<InboxNotification> items);
    void _setUnread(int64_t count);
    void _setRefreshing(bool on);
    void _setLoadingMore(bool on);
    void _setMarketing(bool on);
    void _setSavingPrefs(bool on);
    std::optional<QString> _currentUserId() const;

    Auth& _auth;
    BackendService& _backend;
    NotificationInboxDao* _dao;
    RPC_Remote_Service& _rpc;
    DemoModeService* _demo;

    std::optional<QString> _accountKey;
    uint64_t _generation = 0;
    std::optional<uint64_t> _refreshMarker;
    std::optional<uint64_t> _loadMoreMarker;
    std::optional<uint64_t> _prefsMarker;
    std::vector<InboxNotification> _items;
    int64_t _unread = 0;
    bool _refreshing = false;
    bool _loadingMore = false;
    bool _marketing = true;
    bool _savingPrefs = false;
    std::optional<QString> _nextCursor;
    std::shared_ptr<int> _running = std::make_shared<int>(0);  // outlives the service with its calls
};
