// The system service discovery: the Avahi daemon through its client library, driven by the Qt
// event loop (no threads). Builds without Avahi get a discovery that always fails.
#include <stdexcept>

#include "platform/ServiceDiscovery.h"

#ifdef TAVIK_HAVE_AVAHI

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-common/error.h>
#include <avahi-common/timeval.h>
#include <avahi-common/watch.h>
#include <sys/time.h>

#include <QCoroTimer>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

// The watch and timeout objects of the poll adapter below.
struct AvahiWatch {
    int fd;
    // The events Avahi asked for. Both notifiers always exist; applyWatchEvents enables only the
    // ones these bits name.
    AvahiWatchEvent wanted;
    // The last event delivered, which is what watchGetEvents reports; zero until the first
    // activation.
    AvahiWatchEvent happened = static_cast<AvahiWatchEvent>(0);
    AvahiWatchCallback callback;
    void* userdata;
    QSocketNotifier* read = nullptr;
    QSocketNotifier* write = nullptr;
};

// One single-shot timer per Avahi timeout, re-armed through timeoutUpdate.
struct AvahiTimeout {
    QTimer* timer;
    AvahiTimeoutCallback callback;
    void* userdata;
};

namespace {

// Records the event before calling back, so watchGetEvents inside the callback sees it. Each
// notifier reports only its own direction, so this holds one event, never IN and OUT together.
void fireWatch(AvahiWatch* w, AvahiWatchEvent event) {
    w->happened = event;
    w->callback(w, w->fd, event, w->userdata);
    // `w` may be freed by the callback; watch_free defers the notifiers' deletion.
}

// Only the IN and OUT bits have notifiers; any other bit Avahi sets has no effect here.
void applyWatchEvents(AvahiWatch* w) {
    w->read->setEnabled(w->wanted & AVAHI_WATCH_IN);
    w->write->setEnabled(w->wanted & AVAHI_WATCH_OUT);
}

AvahiWatch* watchNew(const AvahiPoll*, int fd, AvahiWatchEvent event, AvahiWatchCallback callback,
                     void* userdata) {
    auto* w = new AvahiWatch{fd, event, static_cast<AvahiWatchEvent>(0), callback, userdata};
    w->read = new QSocketNotifier(fd, QSocketNotifier::Read);
    w->write = new QSocketNotifier(fd, QSocketNotifier::Write);
    // The notifier itself is the connection's context, so the lambda dies with it.
    QObject::connect(w->read, &QSocketNotifier::activated, w->read, [w] { fireWatch(w, AVAHI_WATCH_IN); });
    QObject::connect(w->write, &QSocketNotifier::activated, w->write, [w] { fireWatch(w, AVAHI_WATCH_OUT); });
    applyWatchEvents(w);
    return w;
}

void watchUpdate(AvahiWatch* w, AvahiWatchEvent event) {
    w->wanted = event;
    applyWatchEvents(w);
}

AvahiWatchEvent watchGetEvents(AvahiWatch* w) { return w->happened; }

// May run from inside a notifier's own activation (through fireWatch's callback). So the notifiers
// are disconnected at once, so no later activation can reach the freed watch, and deleted later
// rather than now.
void watchFree(AvahiWatch* w) {
    w->read->setEnabled(false);
    w->write->setEnabled(false);
    w->read->disconnect();
    w->write->disconnect();
    w->read->deleteLater();
    w->write->deleteLater();
    delete w;
}

// A null `tv` disarms the timer. Otherwise the absolute deadline becomes milliseconds from now: a
// deadline 1.5 s ahead gives a 1500000 µs difference and start(1500). A past deadline gives a
// negative difference and start(0), firing on the next pass of the event loop. Sub-millisecond
// remainders are truncated, so 999 µs also starts at 0.
void armTimeout(AvahiTimeout* t, const struct timeval* tv) {
    if (!tv) {
        t->timer->stop();
        return;
    }
    struct timeval now;
    gettimeofday(&now, nullptr);
    const AvahiUsec usec = avahi_timeval_diff(tv, &now);
    t->timer->start(usec > 0 ? static_cast<int>(usec / 1000) : 0);
}

AvahiTimeout* timeoutNew(const AvahiPoll*, const struct timeval* tv, AvahiTimeoutCallback callback,
                         void* userdata) {
    auto* t = new AvahiTimeout{new QTimer(), callback, userdata};
    t->timer->setSingleShot(true);
    QObject::connect(t->timer, &QTimer::timeout, t->timer, [t] { t->callback(t, t->userdata); });
    armTimeout(t, tv);
    return t;
}

void timeoutUpdate(AvahiTimeout* t, const struct timeval* tv) { armTimeout(t, tv); }

// Disconnected at once and deleted later, for the same reason as watchFree: Avahi may free a
// timeout from inside its own callback.
void timeoutFree(AvahiTimeout* t) {
    t->timer->stop();
    t->timer->disconnect();
    t->timer->deleteLater();
    delete t;
}

// One browse: the poll adapter, the client, the browser and what was found.
struct Browse {
    // Positional, so it must follow AvahiPoll's member order: userdata, then the four watch
    // functions, then the three timeout functions.
    AvahiPoll poll{nullptr,   watchNew,   watchUpdate,   watchGetEvents,
                   watchFree, timeoutNew, timeoutUpdate, timeoutFree};
    AvahiClient* client = nullptr;
    AvahiServiceBrowser* browser = nullptr;
    // Filled by onResolved as each resolver finishes; services still resolving when the window
    // ends are not included.
    std::vector<ServiceDiscovery::Found> found;
    // Set by the client or browser failure callbacks; non-empty after the window makes browse
    // throw and discard what was found.
    QString error;

    // The browser was created from the client, so it is freed first.
    ~Browse() {
        if (browser) avahi_service_browser_free(browser);
        if (client) avahi_client_free(client);  // also frees resolvers still running
    }
};

// Only failure is recorded. Uses `c` rather than `b->client` because Avahi can report a state
// while avahi_client_new is still running, before `b->client` is set.
void onClient(AvahiClient* c, AvahiClientState state, void* userdata) {
    auto* b = static_cast<Browse*>(userdata);
    if (state == AVAHI_CLIENT_FAILURE) b->error = QString::fromUtf8(avahi_strerror(avahi_client_errno(c)));
}

// Frees its resolver whether or not resolution succeeded; failures add nothing. Null name or host
// become empty strings. Only an IPv4 address is listed, so an entry can have no address.
void onResolved(AvahiServiceResolver* r, AvahiIfIndex, AvahiProtocol, AvahiResolverEvent event,
                const char* name, const char*, const char*, const char* host, const AvahiAddress* address,
                uint16_t, AvahiStringList*, AvahiLookupResultFlags, void* userdata) {
    auto* b = static_cast<Browse*>(userdata);
    if (event == AVAHI_RESOLVER_FOUND) {
        ServiceDiscovery::Found f;
        f.name = QString::fromUtf8(name ? name : "");
        f.host = QString::fromUtf8(host ? host : "");
        if (address && address->proto == AVAHI_PROTO_INET) {
            char text[AVAHI_ADDRESS_STR_MAX];
            avahi_address_snprint(text, sizeof text, address);
            f.addresses.append(QString::fromLatin1(text));
        }
        b->found.push_back(std::move(f));
    }
    avahi_service_resolver_free(r);
}

// Each NEW service starts a resolver owned by the client. REMOVE and the other events are ignored,
// so the result holds every service seen during the window, even one that left again. A resolver
// that fails to start leaves that service out without error.
void onBrowsed(AvahiServiceBrowser*, AvahiIfIndex iface, AvahiProtocol protocol, AvahiBrowserEvent event,
               const char* name, const char* type, const char* domain, AvahiLookupResultFlags,
               void* userdata) {
    auto* b = static_cast<Browse*>(userdata);
    if (event == AVAHI_BROWSER_FAILURE) {
        b->error = QString::fromUtf8(avahi_strerror(avahi_client_errno(b->client)));
    } else if (event == AVAHI_BROWSER_NEW) {
        avahi_service_resolver_new(b->client, iface, protocol, name, type, domain, AVAHI_PROTO_INET,
                                   static_cast<AvahiLookupFlags>(0), onResolved, b);
    }
}

class AvahiServiceDiscovery final : public ServiceDiscovery {
public:
    // Collects for the whole fixed window rather than stopping at Avahi's "all for now". `b` lives
    // in the coroutine frame and is only touched by callbacks that run on the event loop during
    // the sleep. Its destruction at return, throw or cancellation frees the browser and the
    // client, so no callback can reach it afterwards.
    QCoro::Task<std::vector<Found>> browse(QString type, std::chrono::milliseconds window) override {
        auto b = std::make_unique<Browse>();
        int err = 0;
        b->client = avahi_client_new(&b->poll, static_cast<AvahiClientFlags>(0), onClient, b.get(), &err);
        if (!b->client) throw std::runtime_error(std::string("Avahi client failed: ") + avahi_strerror(err));
        b->browser =
            avahi_service_browser_new(b->client, AVAHI_IF_UNSPEC, AVAHI_PROTO_INET, type.toUtf8().constData(),
                                      nullptr, static_cast<AvahiLookupFlags>(0), onBrowsed, b.get());
        if (!b->browser)
            throw std::runtime_error(std::string("Avahi browse failed: ") +
                                     avahi_strerror(avahi_client_errno(b->client)));
        // Every callback of this browse runs here, while the event loop turns.
        co_await QCoro::sleepFor(window);
        if (!b->error.isEmpty()) throw std::runtime_error(("Avahi browse failed: " + b->error).toStdString());
        co_return std::move(b->found);
    }
};

}  // namespace

std::unique_ptr<ServiceDiscovery> ServiceDiscovery::system() {
    return std::make_unique<AvahiServiceDiscovery>();
}

#else

namespace {
// The `co_return` makes this a coroutine, so the error is stored in the task and reaches the
// caller when the task is awaited.
class UnavailableServiceDiscovery final : public ServiceDiscovery {
public:
    QCoro::Task<std::vector<Found>> browse(QString, std::chrono::milliseconds) override {
        throw std::runtime_error("no system service discovery in this build");
        co_return {};
    }
};
}  // namespace

std::unique_ptr<ServiceDiscovery> ServiceDiscovery::system() {
    return std::make_unique<UnavailableServiceDiscovery>();
}

#endif
