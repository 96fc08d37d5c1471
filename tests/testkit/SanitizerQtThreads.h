#pragma once

// What ThreadSanitizer checks in the test programs; included once, by their main (TestMain.cpp), and
// empty unless the program is built with the sanitizer.
//
// Qt is not built with the sanitizer: it hands memory from thread to thread under locks the sanitizer
// cannot see, so its own traffic between threads would read as races. The test programs leave out
// that traffic where it happens, and nothing else:
//  - the threads Qt starts for its own work run no code of this project and are left out from their
//    start (Qt names a thread as it starts it): its shared pool (the raster painter's fills, host
//    lookups), its network access thread and its D-Bus thread;
//  - the threads of the program's worker pool are left out while they are in Qt's pool code: a task's
//    work is checked from its first line to its last, Qt's starting and ending of it is not;
//  - a queued call by name (the worker pool's and the database's hand-backs) is left out while Qt
//    makes and posts it; the hand-over itself goes through the project's own lock, which stays seen.
// The UI thread, the database's file threads, every task's work and every lock and atomic of the
// project stay checked; tools/sanitizers/tsan.supp names the few reports left from inside Qt and the
// C library.

#if defined(__SANITIZE_THREAD__)
#include <dlfcn.h>
#include <sys/prctl.h>

#include <QMetaObject>
#include <QThreadPool>
#include <cstdarg>
#include <cstring>
#include <functional>

#include "utils/Worker.h"

extern "C" void __tsan_ignore_thread_begin();
extern "C" void __tsan_ignore_thread_end();

namespace sanitizer_qt {

// The definition this program's one stands in front of.
template <class F>
F next(const char* symbol) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, symbol));
}

// Leaves the rest of this thread's life out; a thread may not end with its reads and writes left out,
// so that ends as its thread-local objects go.
inline void leaveThreadOut() {
    struct ToTheEnd {
        bool left = false;
        ~ToTheEnd() {
            if (left) __tsan_ignore_thread_end();
        }
    };
    static thread_local ToTheEnd toTheEnd;
    if (toTheEnd.left) return;
    toTheEnd.left = true;
    __tsan_ignore_thread_begin();
}

// Leaves this thread's reads and writes out while it lives.
struct Unseen {
    Unseen() { __tsan_ignore_thread_begin(); }
    ~Unseen() { __tsan_ignore_thread_end(); }
    Unseen(const Unseen&) = delete;
    Unseen& operator=(const Unseen&) = delete;
};

}  // namespace sanitizer_qt

extern "C" int prctl(int option, ...) noexcept {
    va_list args;
    va_start(args, option);
    const unsigned long a2 = va_arg(args, unsigned long), a3 = va_arg(args, unsigned long),
                        a4 = va_arg(args, unsigned long), a5 = va_arg(args, unsigned long);
    va_end(args);
    if (option == PR_SET_NAME && a2 != 0) {
        const char* name = reinterpret_cast<const char*>(a2);
        for (const char* qtThread :
             {"Thread (pooled)", "QNetworkAccessManager", "QDBusConnection", WorkerPool::kThreadName})
            if (std::strncmp(name, qtThread, std::strlen(qtThread)) == 0) sanitizer_qt::leaveThreadOut();
    }
    using Prctl = int (*)(int, ...);
    static const auto real = sanitizer_qt::next<Prctl>("prctl");
    return real(option, a2, a3, a4, a5);
}

void QThreadPool::start(std::function<void()> functionToRun, int priority) {
    using Start = void (*)(QThreadPool*, std::function<void()>, int);
    static const auto real = sanitizer_qt::next<Start>("_ZN11QThreadPool5startESt8functionIFvvEEi");
    const sanitizer_qt::Unseen qtBookkeeping;
    if (objectName() != QLatin1String(WorkerPool::kThreadName)) {
        real(this, std::move(functionToRun), priority);
        return;
    }
    real(
        this,
        [work = std::move(functionToRun)] {
            __tsan_ignore_thread_end();
            work();
            __tsan_ignore_thread_begin();
        },
        priority);
}

bool QMetaObject::invokeMethod(QObject* obj, const char* member, Qt::ConnectionType type,
                               QGenericReturnArgument ret, QGenericArgument val0, QGenericArgument val1,
                               QGenericArgument val2, QGenericArgument val3, QGenericArgument val4,
                               QGenericArgument val5, QGenericArgument val6, QGenericArgument val7,
                               QGenericArgument val8, QGenericArgument val9) {
    using Invoke =
        bool (*)(QObject*, const char*, Qt::ConnectionType, QGenericReturnArgument, QGenericArgument,
                 QGenericArgument, QGenericArgument, QGenericArgument, QGenericArgument, QGenericArgument,
                 QGenericArgument, QGenericArgument, QGenericArgument, QGenericArgument);
    static const auto real = sanitizer_qt::next<Invoke>(
        "_ZN11QMetaObject12invokeMethodEP7QObjectPKcN2Qt14ConnectionTypeE22QGenericReturnArgument"
        "16QGenericArgumentS7_S7_S7_S7_S7_S7_S7_S7_S7_");
    if (type != Qt::QueuedConnection)
        return real(obj, member, type, ret, val0, val1, val2, val3, val4, val5, val6, val7, val8, val9);
    const sanitizer_qt::Unseen qtMakesThePostedCall;
    return real(obj, member, type, ret, val0, val1, val2, val3, val4, val5, val6, val7, val8, val9);
}
#endif
