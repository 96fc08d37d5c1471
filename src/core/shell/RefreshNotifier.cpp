#include "shell/RefreshNotifier.h"

#include <QPointer>
#include <QTimer>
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

void RefreshNotifier::notify() {
    // Ids grow with subscription order, so the map's order is the delivery order.
    std::vector<uint64_t> ids;
    for (const auto& [id, l] : listeners()) ids.push_back(id);
    QTimer::singleShot(0, [ids = std::move(ids)] {
        for (uint64_t id : ids) {
            auto it = listeners().find(id);
            if (it == listeners().end()) continue;
            if (it->second.hasContext && !it->second.context) {
                listeners().erase(it);
                continue;
            }
            const Callback cb = it->second.callback;  // the callback may cancel itself
            cb(PageToRefresh::All);
        }
    });
}

RefreshNotifier::Subscription RefreshNotifier::listen(Callback callback) {
    return Subscription(add(std::move(callback), nullptr));
}

void RefreshNotifier::listen(QObject* context, Callback callback) {
    const uint64_t id = add(std::move(callback), context);
    QObject::connect(context, &QObject::destroyed, [id] { listeners().erase(id); });
}
