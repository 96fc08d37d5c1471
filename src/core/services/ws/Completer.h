#pragma once

#include <QCoreApplication>
#include <QMetaObject>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

// A one-shot result that one coroutine awaits and other code completes later (the completer of a
// waiting request, or of an action on a serialized chain). The first completion wins; later ones do
// nothing. The waiter resumes on a later turn of the event loop, never inside the completing call,
// so the completing code finishes its own bookkeeping first. Share it through std::shared_ptr.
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
            void await_suspend(std::coroutine_handle<> h) noexcept { c->_waiter = h; }
            T await_resume() {
                if (c->_error) std::rethrow_exception(c->_error);
                return std::move(*c->_value);
            }
        };
        return Awaiter{this};
    }

private:
    void finish() {
        _done = true;
        if (auto h = std::exchange(_waiter, nullptr)) {
            QMetaObject::invokeMethod(QCoreApplication::instance(), [h] { h.resume(); }, Qt::QueuedConnection);
        }
    }

    bool _done = false;
    std::optional<T> _value;
    std::exception_ptr _error;
    std::coroutine_handle<> _waiter;
};
