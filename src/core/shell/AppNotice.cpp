/*
 * Routes every notice through show(). It trims the text, waits one event-loop turn when no
 * messenger is installed, and drops a repeat of the last text and type within 2 s. It then
 * replaces whatever is on screen with the new notice, for a duration chosen by durationFor(). The
 * last notice shown is kept in file-level state shared by all callers.
 */
#include "shell/AppNotice.h"

#include <QTimer>

#include "platform/Clock.h"

namespace {

struct LastNotice {
    QString text;
    AppNoticeType type = AppNoticeType::info;
    int64_t atMs = 0;
};

NoticeMessenger* g_messenger = nullptr;
std::optional<LastNotice> g_last;

}  // namespace

void AppNotice::setMessenger(NoticeMessenger* messenger) { g_messenger = messenger; }
NoticeMessenger* AppNotice::messenger() { return g_messenger; }
void AppNotice::resetForTests() { g_last.reset(); }

int AppNotice::durationFor(AppNoticeType type, const QString& text, std::optional<int> durationMs) {
    // An explicit duration wins over the type's default, and the result is then capped. For
    // example, an error asking for 9000 ms gets 6000, or 4000 if its text mentions a module not
    // found.
    int ms = durationMs.value_or(type == AppNoticeType::error ? kErrorMs : kInfoMs);
    if (type == AppNoticeType::error) {
        const QString lower = text.toLower();
        if (lower.contains(QLatin1String("module not found")) ||
            lower.contains(QLatin1String("module was not found")))
            ms = std::min(ms, kModuleNotFoundMaxMs);
    }
    return std::min(ms, kMaxMs);
}

void AppNotice::show(const QString& text, std::optional<int> durationMs, AppNoticeType type,
                     bool retryAfterFrame) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return;
    if (!g_messenger) {
        // Nothing drawn yet: try once more right after the next turn of the event loop.
        if (retryAfterFrame) QTimer::singleShot(0, [=] { show(text, durationMs, type, false); });
        return;
    }
    const int64_t now = Clock::nowMs();
    // The repeat check compares the trimmed text, so "Saved" and " Saved " count as the same
    // notice.
    if (g_last && g_last->text == trimmed && g_last->type == type && now - g_last->atMs < kRepeatWindowMs)
        return;
    g_last = LastNotice{trimmed, type, now};
    const int ms = durationFor(type, trimmed, durationMs);
    g_messenger->clearNotices();
    g_messenger->showNotice(trimmed, type, ms);
}

void AppNotice::info(const QString& text, std::optional<int> durationMs) {
    show(text, durationMs, AppNoticeType::info);
}

void AppNotice::error(const QString& text, std::optional<int> durationMs) {
    show(text, durationMs, AppNoticeType::error);
}

void Snackbars::info(const QString& text) { AppNotice::info(text, 3000); }
void Snackbars::error(const QString& text, int durationMs) { AppNotice::error(text, durationMs); }
