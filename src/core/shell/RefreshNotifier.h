#pragma once

#include <QObject>
#include <functional>
#include <map>
#include <memory>

enum class PageToRefresh { All };

// The app-wide refresh signal: screens re-read the module list when it fires. A signal reaches the
// listeners subscribed when it was sent, after the current step of work, in the order they
// subscribed; nothing is kept for listeners that subscribe later. Signals sent in one step reach
// each listener once.
class RefreshNotifier final {
public:
    using Callback = std::function<void(PageToRefresh)>;

    // Cancels the subscription when destroyed (or on cancel()).
    class Subscription final {
    public:
        Subscription() = default;
        Subscription(Subscription&& other) noexcept;
        Subscription& operator=(Subscription&& other) noexcept;
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;
        ~Subscription();
        void cancel();

    private:
        friend class RefreshNotifier;
        explicit Subscription(uint64_t id) : _id(id) {}
        uint64_t _id = 0;
    };

    static void notify();
    [[nodiscard]] static Subscription listen(Callback callback);
    // Bound to a context object: the callback stops when the context is destroyed.
    static void listen(QObject* context, Callback callback);
};
