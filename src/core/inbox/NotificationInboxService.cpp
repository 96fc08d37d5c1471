/*
 * Keeps the signed-in account's notification inbox, unread count and marketing preference for
 * display. It shows the cached copy from the DAO first, then refreshes from the remote service.
 * Each account switch bumps a generation and clears all state. Every async call captures the
 * account key and generation and applies its result only while both still match, and checks a
 * QPointer because the service may go away during an await. Per-generation markers let only one
 * refresh, one load-more and one preferences call run at a time and drive the busy flags. Read
 * marks show and are cached before the server is told, and a failed server call triggers a
 * refresh.
 */
#include "inbox/NotificationInboxService.h"

#include <QHash>
#include <QPointer>
#include <algorithm>
#include <exception>

#include "account/Auth.h"
#include "account/BackendService.h"
#include "account/DemoModeService.h"
#include "account/RPC_Remote_Service.h"
#include "daos/NotificationInboxDao.h"
#include "utils/Async.h"
#include "utils/LogA.h"

namespace {
QString errorText(const std::exception& e) { return QString::fromUtf8(e.what()); }
// An already finished task, returned by refresh when nobody is signed in.
QCoro::Task<void> nothing() { co_return; }

// Counts one running call for as long as its coroutine lives.
class Running final {
public:
    // The count is shared with the service, so the decrement stays valid even if the service is
    // gone when the coroutine ends.
    explicit Running(std::shared_ptr<int> count) : _count(std::move(count)) { ++*_count; }
    ~Running() { --*_count; }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

private:
    std::shared_ptr<int> _count;
};
}  // namespace

// dao and demo may be null: without a dao nothing is cached, and without demo remote calls are
// never blocked.
NotificationInboxService::NotificationInboxService(Auth& auth, BackendService& backend,
                                                   NotificationInboxDao* dao, RPC_Remote_Service& rpc,
                                                   DemoModeService* demo)
    : _auth(auth), _backend(backend), _dao(dao), _rpc(rpc), _demo(demo) {}

std::optional<QString> NotificationInboxService::_currentUserId() const {
    const auto& u = _auth.currentUser();
    if (!u) return std::nullopt;
    return u->id();
}

QCoro::Task<void> NotificationInboxService::init() {
    // Each user change starts a switch in the background. The first switch is awaited, so init
    // ends after the cache load.
    connect(&_auth, &Auth::userChanges, this, [this] { spawn(_switchAccount(_currentUserId())); });
    QCoro::Task<void> switching = _switchAccount(_currentUserId());
    co_await std::move(switching);
}

// True only while the same account is on and no switch has happened since the generation was
// taken. Switching away and back still fails, because the generation has grown.
bool NotificationInboxService::_isCurrent(const QString& key, uint64_t generation) const {
    return _accountKey && *_accountKey == key && _generation == generation;
}

bool NotificationInboxService::_blocked() const { return _demo && _demo->shouldBlockRemoteCalls(); }

QCoro::Task<void> NotificationInboxService::_switchAccount(std::optional<QString> userId) {
    const Running running(_running);
    std::optional<QString> key;
    // A blank or whitespace-only id counts as signed out, and ids are compared trimmed.
    if (userId && !userId->trimmed().isEmpty()) key = userId->trimmed();
    if (key == _accountKey) co_return;  // a profile change of the same user keeps the inbox
    _accountKey = key;
    // Bumping the generation makes every call still running for the old account drop its result.
    ++_generation;
    // Clearing the markers lets the new generation start its own refresh and preference calls at
    // once.
    _refreshMarker.reset();
    _loadMoreMarker.reset();
    _prefsMarker.reset();
    _setRefreshing(false);
    _setLoadingMore(false);
    _setSavingPrefs(false);
    _setItems({});
    _setUnread(0);
    // Marketing shows as on until the preferences have been read.
    _setMarketing(true);
    _nextCursor.reset();
    // Signed out, blocked by demo mode or without a DAO: the inbox stays empty and nothing is
    // fetched.
    if (!key || _blocked() || !_dao) co_return;
    const QPointer<NotificationInboxService> self(this);
    const uint64_t generation = _generation;
    const QString k = *key;
    std::vector<InboxNotification> cached;
    try {
        QCoro::Task<std::vector<InboxNotification>> loading = _dao->load(k);
        cached = co_await std::move(loading);
    } catch (const std::exception& e) {
        LogA::w(QStringLiteral("[Inbox] cache load failed: ") + errorText(e));
    }
    // A failed cache load leaves the list empty, but the refreshes below still run.
    if (!self || !_isCurrent(k, generation)) co_return;
    const auto unread =
        std::count_if(cached.begin(), cached.end(), [](const InboxNotification& n) { return !n.isRead(); });
    _setItems(std::move(cached));
    _setUnread(unread);
    spawn(_refreshFor(k, generation));
    spawn(_refreshPreferencesFor(k, generation));
}

// Not a coroutine: it hands back the refresh task for the current account and generation.
QCoro::Task<void> NotificationInboxService::refresh() {
    if (!_accountKey) return nothing();
    return _refreshFor(*_accountKey, _generation);
}

QCoro::Task<void> NotificationInboxService::_refreshFor(QString key, uint64_t generation) {
    const Running running(_running);
    // A marker equal to the generation means a refresh for this account is already running, so a
    // second one returns at once.
    if (!_isCurrent(key, generation) || _blocked() || _refreshMarker == generation) co_return;
    const QPointer<NotificationInboxService> self(this);
    _refreshMarker = generation;
    _setRefreshing(true);
    try {
        QCoro::Task<InboxPage> listing = _rpc.v1_inbox_list();
        InboxPage page = co_await std::move(listing);
        if (self && _isCurrent(key, generation)) {
            // A copy is taken for the cache because the page's list is moved into the shown items.
            std::vector<InboxNotification> items = page.items;
            _setItems(std::move(page.items));
            _setUnread(page.unread);
            _nextCursor = page.nextCursor;
            if (_dao) {
                // A refresh replaces the whole cached list with the first page.
                QCoro::Task<void> storing = _dao->replace(key, std::move(items));
                co_await std::move(storing);
            }
        }
    } catch (const std::exception& e) {
        LogA::w(QStringLiteral("[Inbox] refresh failed: ") + errorText(e));
    }
    // Only the call that still holds the marker clears it; after a switch, the new generation owns
    // the flags.
    if (self && _refreshMarker == generation) {
        _refreshMarker.reset();
        _setRefreshing(false);
    }
}

QCoro::Task<void> NotificationInboxService::loadMore() {
    const Running running(_running);
    // Needs the cursor of an earlier page; without one there is nothing more to load.
    if (!_accountKey || !_nextCursor || _loadMoreMarker == _generation) co_return;
    const QString key = *_accountKey;
    const uint64_t generation = _generation;
    const QPointer<NotificationInboxService> self(this);
    _loadMoreMarker = generation;
    _setLoadingMore(true);
    try {
        QCoro::Task<InboxPage> listing = _rpc.v1_inbox_list(*_nextCursor);
        InboxPage page = co_await std::move(listing);
        if (self && _isCurrent(key, generation)) {
            // Items already shown are kept, and an item with a known nid is replaced by the page's
            // copy.
            std::vector<InboxNotification> merged = mergePage(_items, page.items);
            _setItems(std::move(merged));
            _setUnread(page.unread);
            _nextCursor = page.nextCursor;
            if (_dao) {
                // Only the new page's items are added to the cache.
                QCoro::Task<void> storing = _dao->putAll(key, std::move(page.items));
                co_await std::move(storing);
            }
        }
    } catch (const std::exception& e) {
        LogA::w(QStringLiteral("[Inbox] load more failed: ") + errorText(e));
    }
    if (self && _loadMoreMarker == generation) {
        _loadMoreMarker.reset();
        _setLoadingMore(false);
    }
}

QCoro::Task<void> NotificationInboxService::markRead(QString nid) {
    const Running running(_running);
    if (!_accountKey) co_return;
    const QPointer<NotificationInboxService> self(this);
    const QString key = *_accountKey;
    const uint64_t generation = _generation;
    const auto it =
        std::find_if(_items.begin(), _items.end(), [&](const InboxNotification& n) { return n.nid == nid; });
    // An unknown or already read nid changes nothing locally but is still sent to the server.
    if (it != _items.end() && !it->isRead()) {
        std::vector<InboxNotification> items = _items;
        // The copy has the same order as _items, so the iterator's offset finds the same item in
        // it.
        InboxNotification& target = items[static_cast<size_t>(it - _items.begin())];
        target = target.markRead();
        const InboxNotification written = target;
        _setItems(std::move(items));
        // Unread drops by one locally, never below zero, until the server's count replaces it.
        _setUnread(std::max<int64_t>(0, _unread - 1));
        if (_dao) {
            QCoro::Task<void> storing = _dao->putAll(key, {written});
            co_await std::move(storing);
        }
    }
    // The account may have changed during the cache write; then the server is not told.
    if (!self || !_isCurrent(key, generation)) co_return;
    try {
        QCoro::Task<int64_t> sending = _rpc.v1_inbox_read(QStringList{nid});
        const int64_t unread = co_await std::move(sending);
        if (self && _isCurrent(key, generation)) _setUnread(unread);
    } catch (const std::exception& e) {
        LogA::w(QStringLiteral("[Inbox] mark read failed: ") + errorText(e));
        // On failure, a refresh brings the list back to the server's view.
        if (self) spawn(refresh());
    }
}

QCoro::Task<void> NotificationInboxService::markAllRead() {
    const Running running(_running);
    if (!_accountKey) co_return;
    const QPointer<NotificationInboxService> self(this);
    const QString key = *_accountKey;
    const uint64_t generation = _generation;
    std::vector<InboxNotification> items = _items;
    for (InboxNotification& n : items)
        if (!n.isRead()) n = n.markRead();
    _setItems(items);
    _setUnread(0);
    if (_dao) {
        QCoro::Task<void> storing = _dao->replace(key, std::move(items));
        co_await std::move(storing);
    }
    if (!self || !_isCurrent(key, generation)) co_return;
    try {
        QCoro::Task<int64_t> sending = _rpc.v1_inbox_read_all();
        // The count the server returns is ignored here; unread stays at 0.
        co_await std::move(sending);
    } catch (const std::exception& e) {
        LogA::w(QStringLiteral("[Inbox] mark all read failed: ") + errorText(e));
        if (self) spawn(refresh());
    }
}

// Example: present [a(t3), b(t1)] and page [b'(t1), c(t2)] give [a, c, b']. b is replaced in
// place, c is appended, then all are sorted newest first; the stable sort keeps items with equal
// times in list order.
std::vector<InboxNotification> NotificationInboxService::mergePage(
    std::vector<InboxNotification> present, const std::vector<InboxNotification>& page) {
    QHash<QString, size_t> at;
    at.reserve(static_cast<qsizetype>(present.size() + page.size()));
    for (size_t i = 0; i < present.size(); ++i) at.insert(present[i].nid, i);
    for (const InboxNotification& item : page) {
        const auto it = at.constFind(item.nid);
        if (it != at.cend()) {
            present[*it] = item;
        } else {
            at.insert(item.nid, present.size());
            present.push_back(item);
        }
    }
    std::stable_sort(
        present.begin(), present.end(),
        [](const InboxNotification& a, const InboxNotification& b) { return a.createdAt > b.createdAt; });
    return present;
}

void NotificationInboxService::handleRealtimeUnread(int64_t count) {
    if (!_accountKey) return;
    // The pushed count shows at once, clamped at zero, and the refresh that follows fetches the
    // items.
    _setUnread(std::max<int64_t>(0, count));
    spawn(refresh());
}

QCoro::Task<void> NotificationInboxService::_refreshPreferencesFor(QString key, uint64_t generation) {
    const Running running(_running);
    if (!_isCurrent(key, generation) || _prefsMarker == generation) co_return;
    const QPointer<NotificationInboxService> self(this);
    _prefsMarker = generation;
    // Shares the marker and the saving flag with setMarketingEnabled, so a read and a write for
    // one generation never run together.
    _setSavingPrefs(true);
    try {
        QCoro::Task<NotificationPreferencesResponse> reading = _backend.getNotificationPreferences();
        const NotificationPreferencesResponse stored = co_await std::move(reading);
        if (self && _isCurrent(key, generation)) _setMarketing(stored.marketingEnabled);
    } catch (const std::exception& e) {
        LogA::w(QStringLiteral("[Inbox] notification preferences refresh failed: ") + errorText(e));
    }
    if (self && _prefsMarker == generation) {
        _prefsMarker.reset();
        _setSavingPrefs(false);
    }
}

QCoro::Task<void> NotificationInboxService::setMarketingEnabled(bool enabled) {
    const Running running(_running);
    // Returns at once while a preferences read or write for this account is running.
    if (!_accountKey || _prefsMarker == _generation) co_return;
    const QString key = *_accountKey;
    const uint64_t generation = _generation;
    const bool previous = _marketing;
    const QPointer<NotificationInboxService> self(this);
    _prefsMarker = generation;
    _setSavingPrefs(true);
    // The new value shows at once. The stored value replaces it on success, and the previous value
    // on failure.
    _setMarketing(enabled);
    std::exception_ptr failure;
    try {
        QCoro::Task<NotificationPreferencesResponse> writing = _backend.putNotificationPreferences(enabled);
        const NotificationPreferencesResponse stored = co_await std::move(writing);
        if (self && _isCurrent(key, generation)) _setMarketing(stored.marketingEnabled);
    } catch (...) {
        failure = std::current_exception();
        if (self && _isCurrent(key, generation)) _setMarketing(previous);
    }
    if (self && _prefsMarker == generation) {
        _prefsMarker.reset();
        _setSavingPrefs(false);
    }
    // The failure reaches the caller only after the flags have been cleared.
    if (failure) std::rethrow_exception(failure);
}

// Always emits, even when the list is unchanged. The other setters emit only on a real change.
void NotificationInboxService::_setItems(std::vector<InboxNotification> items) {
    _items = std::move(items);
    emit itemsChanged();
}
void NotificationInboxService::_setUnread(int64_t count) {
    if (_unread == count) return;
    _unread = count;
    emit unreadCountChanged();
}
void NotificationInboxService::_setRefreshing(bool on) {
    if (_refreshing == on) return;
    _refreshing = on;
    emit isRefreshingChanged();
}
void NotificationInboxService::_setLoadingMore(bool on) {
    if (_loadingMore == on) return;
    _loadingMore = on;
    emit isLoadingMoreChanged();
}
void NotificationInboxService::_setMarketing(bool on) {
    if (_marketing == on) return;
    _marketing = on;
    emit marketingEnabledChanged();
}
void NotificationInboxService::_setSavingPrefs(bool on) {
    if (_savingPrefs == on) return;
    _savingPrefs = on;
    emit isSavingPreferencesChanged();
}
