#include "shell/RefreshNotifier.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <set>
#include <utility>
#include <vector>

namespace {

struct Listener {
    RefreshNotifier::Callback callback;
    QPointer<QObject> context;
    bool hasContext = false;
};

std::map<uint64_t, Listener>& listeners() {
    static std::map<uint64_t, Listener> map;
    return map;
}
uint64_t g_nextId = 1;

uint64_t add(RefreshNotifier::Callback cb, QObject* context) {
    const uint64_t id = g_nextId++;
    listeners().emplace(id, Listener{std::move(cb), context, context != nullptr});
    return id;
}

}  // namespace

RefreshNotifier::Subscription::Subscription(Subscription&& other) noexcept : _id(other._id) { other._id = 0; }

RefreshNotifier::Subscription& RefreshNotifier::Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        cancel();
        _id = other._id;
        other._id = 0;
    }
    return *this;
}

RefreshNotifier::Subscription::~Subscription() { cancel(); }

void RefreshNotifier::Subscription::cancel() {
    if (_id) listeners().erase(_id);
    _id = 0;
}

namespace {

// The listeners to tell at the end of the current step, and the timer that ends it. A timer due at
// once makes no wake-up call to the event loop, unlike a posted call.
struct Pending {
    std::set<uint64_t> ids;
    QPointer<QTimer> timer;
};
Pending& pending() {
    static Pending p;
    return p;
}

void deliver() {
    const std::set<uint64_t> ids = std::exchange(pending().ids, {});
    for (uint64_t id : ids) {
        auto it = listeners().find(id);
        if (it == listeners().end()) continue;
        if (it->second.hasContext && !it->second.context) {
            listeners().erase(it);
            continue;
        }
        const RefreshNotifier::Callback cb = it->second.callback;  // the callback may cancel itself
        cb(PageToRefresh::All);
    }
}

}  // namespace

void RefreshNotifier::notify() {
    if (listeners().empty()) return;
    // Ids grow with subscription order, so their order is the delivery order. Signals sent in one
    // step reach each listener once.
    Pending& p = pending();
    for (const auto& [id, l] : listeners()) p.ids.insert(id);
    if (!p.timer) {
        p.timer = new QTimer(QCoreApplication::instance());
        p.timer->setSingleShot(true);
        p.timer->setInterval(0);
        QObject::connect(p.timer, &QTimer::timeout, p.timer, &deliver);
    }
    if (!p.timer->isActive()) p.timer->start();
}

RefreshNotifier::Subscription RefreshNotifier::listen(Callback callback) {
    return Subscription(add(std::move(callback), nullptr));
}

void RefreshNotifier::listen(QObject* context, Callback callback) {
    const uint64_t id = add(std::move(callback), context);
    QObject::connect(context, &QObject::destroyed, [id] { listeners().erase(id); });
}
