#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// A one-shot result that coroutines await and other code completes later (the completer of a
// waiting request, of an action on a serialized chain, or of a start that several callers share).
// The first completion wins; later ones do nothing. Waiters resume on a later turn of the event
// loop, never inside the completing call, so the completing code finishes its own bookkeeping
// first; each gets a copy of the result. Share it through std::shared_ptr.
template <class T>
class Completer final {
public:
    bool isCompleted() const { return _done; }

    void complete(T value) {
        if (_done) return;
        _value.emplace(std::move(value));
        finish();
    }

    void fail(std::exception_ptr error) {
        if (_done) return;
        _error = std::move(error);
        finish();
    }

    auto operator co_await() {
        struct Awaiter {
            Completer* c;
            bool await_ready() const noexcept { return c->_done; }
            void await_suspend(std::coroutine_handle<> h) { c->_waiters.push_back(h); }
            T await_resume() {
                if (c->_error) std::rethrow_exception(c->_error);
                return *c->_value;
            }
        };
        return Awaiter{this};
    }

private:
    void finish() {
        _done = true;
        for (auto h : std::exchange(_waiters, {}))
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [h] { h.resume(); }, Qt::QueuedConnection);
    }

    bool _done = false;
    std::optional<T> _value;
    std::exception_ptr _error;
    std::vector<std::coroutine_handle<>> _waiters;
};

// Resumes at once the waiters of every completer finished so far. For shutdown: the turn of the
// event loop that would resume them never comes once the services they touch are gone.
inline void deliverCompletions() {
    if (QCoreApplication* app = QCoreApplication::instance())
        QCoreApplication::sendPostedEvents(app, QEvent::MetaCall);
}
