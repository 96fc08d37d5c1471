#pragma once

#include <QString>
#include <optional>

enum class AppNoticeType { info, error };

// What the interface offers to show notices on: the notice layer of the root window.
class NoticeMessenger {
public:
    virtual ~NoticeMessenger() = default;
    // Removes the notice on screen and any waiting ones.
    virtual void clearNotices() = 0;
    virtual void showNotice(const QString& text, AppNoticeType type, int durationMs) = 0;
};

// Short floating notices: one at a time, a duration by type (capped), repeats of the same text and
// type within 2 s dropped. Every shorthand (Snackbars, Utils::toast, ...) goes through show().
class AppNotice final {
public:
    static constexpr int kInfoMs = 2800;
    static constexpr int kErrorMs = 4000;
    static constexpr int kMaxMs = 6000;
    static constexpr int kModuleNotFoundMaxMs = 4000;
    static constexpr int kRepeatWindowMs = 2000;

    static void show(const QString& text, std::optional<int> durationMs, AppNoticeType type,
                     bool retryAfterFrame = true);
    static void info(const QString& text, std::optional<int> durationMs = std::nullopt);
    static void error(const QString& text, std::optional<int> durationMs = std::nullopt);

    static int durationFor(AppNoticeType type, const QString& text, std::optional<int> durationMs);

    // The root window installs its notice layer here and removes it when it goes away.
    static void setMessenger(NoticeMessenger* messenger);
    static NoticeMessenger* messenger();

    // Tests only: forgets the last notice shown.
    static void resetForTests();
};

namespace Snackbars {
void info(const QString& text);  // 3 s
void error(const QString& text, int durationMs = 3000);
}  // namespace Snackbars
