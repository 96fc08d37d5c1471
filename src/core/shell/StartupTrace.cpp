/*
 * Appends start-up marks to the file named by TAVIK_STARTUP_TRACE, each name at most once per
 * process. markOnFirstPaint attaches a short-lived event filter that calls mark() at the watched
 * object's first paint event.
 */
#include "shell/StartupTrace.h"

#include <QEvent>
#include <QFile>
#include <QObject>
#include <QSet>
#include <QString>
#include <chrono>

namespace startup_trace {

namespace {

const QString& tracePath() {
    // Read once, so changing the variable after the first call has no effect.
    static const QString path = qEnvironmentVariable("TAVIK_STARTUP_TRACE");
    return path;
}

// Marks once on its widget's first paint, then goes.
class FirstPaint final : public QObject {
public:
    FirstPaint(QObject* watched, const char* name) : QObject(watched), _name(name) {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            mark(_name);
            watched->removeEventFilter(this);
            // The filter is parented to the watched object, so it also goes away with that object
            // if no paint ever comes; the paint event itself is never consumed.
            deleteLater();
        }
        return false;
    }

private:
    const char* _name;
};

}  // namespace

void mark(const char* name) {
    if (tracePath().isEmpty()) return;
    // Names already written, kept across calls; the file is opened anew for each new mark.
    static QSet<QByteArray> done;
    const QByteArray key(name);
    if (done.contains(key)) return;
    done.insert(key);
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const long long ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
    QFile out(tracePath());
    if (out.open(QIODevice::WriteOnly | QIODevice::Append))
        out.write(key + ' ' + QByteArray::number(ns) + '\n');
}

void markOnFirstPaint(QObject* watched, const char* name) {
    if (tracePath().isEmpty() || !watched) return;
    new FirstPaint(watched, name);
}

}  // namespace startup_trace
