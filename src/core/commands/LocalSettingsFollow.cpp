#include "commands/LocalSettingsFollow.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "api/SessionBound.h"
#include "commands/LocalSettingsCopy.h"
#include "commands/ModuleWriteQueue.h"
#include "link/LocalActorAccessPolicy.h"
#include "link/LocalLinkState.h"
#include "link/RestService.h"
#include "link/WsHub.h"
#include "models/LConfigM.h"
#include "registry/Registry.h"
#include "utils/Async.h"
#include "utils/ClockTimer.h"
#include "utils/LogA.h"

namespace {

bool awaitsShow(const QString& mid) {
    auto* queue = Registry::I().tryGet<ModuleWriteQueue>();
    return queue && queue->awaitsShow(mid, ModuleWriteQueue::Kind::localSettings);
}

bool linkUp(const QString& mid) {
    auto* hub = Registry::I().tryGet<WsHub>();
    return hub && hub->isLocalConnected(mid);
}

}  // namespace

LocalSettingsFollow::~LocalSettingsFollow() {
    for (const Followed& followed : std::as_const(_followed)) disconnect(followed.watch);
}

void LocalSettingsFollow::wrote(const QString& mid) {
    // A module that showed the write before its reply needs no read.
    if (!awaitsShow(mid)) return;
    const QString key = normalizeAccountModuleId(mid);
    Followed& followed = _followed[key];
    followed.mid = mid;
    followed.retries = 0;
    _watchLink(followed);
    _readSoon(key);
}

bool LocalSettingsFollow::following(const QString& mid) const {
    return _followed.contains(normalizeAccountModuleId(mid)) && awaitsShow(mid);
}

void LocalSettingsFollow::_watchLink(Followed& followed) {
    auto* hub = Registry::I().tryGet<WsHub>();
    followed.linkUp = hub && hub->isLocalConnected(followed.mid);
    ConnectivityRevision* revision = hub ? hub->localConnectivityRevisionFor(followed.mid) : nullptr;
    // The hub makes a module's revision anew after a sign-out's reset: follow the one it has now.
    if (revision == followed.revision) return;
    disconnect(followed.watch);
    followed.revision = revision;
    if (revision)
        followed.watch = connect(revision, &ConnectivityRevision::changed, this,
                                 [this, key = normalizeAccountModuleId(followed.mid)] { _linkChanged(key); });
}

LocalSettingsFollow::Followed* LocalSettingsFollow::_awaited(const QString& key) {
    const auto it = _followed.find(key);
    if (it == _followed.end()) return nullptr;
    if (awaitsShow(it->mid)) return &*it;
    _settle(key);
    return nullptr;
}

void LocalSettingsFollow::_linkChanged(const QString& key) {
    Followed* const followed = _awaited(key);
    if (!followed) return;
    const bool up = linkUp(followed->mid);
    const bool back = up && !followed->linkUp;
    followed->linkUp = up;
    // Without the link no read can reach the module: its return reads.
    if (!up && followed->retry) followed->retry->stop();
    if (!back) return;
    // The link came back: a module that restarts to apply its settings may hold them now.
    followed->retries = 0;
    _readSoon(key);
}

void LocalSettingsFollow::_readSoon(const QString& key) {
    const auto it = _followed.find(key);
    if (it == _followed.end()) return;
    if (it->reading) {
        it->readAgain = true;
        return;
    }
    if (it->retry) it->retry->stop();
    it->reading = true;
    // The read may end before spawn returns, and change _followed: `it` is not used after it.
    spawn(_read(key, it->mid));
}

void LocalSettingsFollow::_scheduleRetry(const QString& key) {
    const auto it = _followed.find(key);
    if (it == _followed.end() || !linkUp(it->mid)) return;
    if (!it->retry) {
        it->retry = new ClockTimer(this);
        it->retry->setSingleShot(true);
        connect(it->retry, &ClockTimer::timeout, this, [this, key] { _retryDue(key); });
    }
    const int doublings = std::min(it->retries, 8);
    const auto wait = std::min<std::chrono::milliseconds>(kFirstRetry * (1 << doublings), kLongestRetry);
    ++it->retries;
    it->retry->start(wait);
}

void LocalSettingsFollow::_retryDue(const QString& key) {
    const Followed* const followed = _awaited(key);
    if (followed && linkUp(followed->mid)) _readSoon(key);
}

void LocalSettingsFollow::_settle(const QString& key) {
    const auto it = _followed.find(key);
    // A read on its way settles when it ends, so that a new write meanwhile waits for it.
    if (it == _followed.end() || it->reading || awaitsShow(it->mid)) return;
    disconnect(it->watch);
    if (it->retry) {
        it->retry->stop();
        it->retry->deleteLater();
    }
    _followed.erase(it);
}

QCoro::Task<void> LocalSettingsFollow::_read(QString key, QString mid) {
    const QPointer<LocalSettingsFollow> self(this);
    const SessionBound session;
    try {
        auto* hub = Registry::I().tryGet<WsHub>();
        const std::optional<QString> address = hub ? hub->verifiedLocalIpFor(mid) : std::nullopt;
        if (address) {
            RestService rest(*address, mid);
            QCoro::Task<LConfigM> reading = rest.jrpc_lconfig_get(false);
            const LConfigM read = co_await std::move(reading);
            if (!session.ended("local settings read after a write")) localcopy::shown(mid, read);
        }
    } catch (const std::exception& e) {
        // Tried again later, while the link is up, and when the link comes back.
        LogA::i(QStringLiteral("[LocalSettings] read after a write failed for %1").arg(mid),
                QString::fromUtf8(e.what()));
    }
    if (self) self->_readDone(key, mid);
}

void LocalSettingsFollow::_readDone(const QString& key, const QString& mid) {
    if (const auto it = _followed.find(key); it != _followed.end()) it->reading = false;
    _settle(key);
    if (const auto it = _followed.find(key); it != _followed.end()) {
        // A return of the link, a retry or a write came while the read was on its way.
        if (std::exchange(it->readAgain, false) && linkUp(it->mid)) {
            _readSoon(key);
        } else {
            _scheduleRetry(key);
        }
    }
    Q_EMIT readEnded(mid);
}
