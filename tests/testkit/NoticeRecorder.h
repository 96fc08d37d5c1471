#pragma once

#include <QString>
#include <utility>
#include <vector>

#include "shell/AppNotice.h"

// Records the notices a test's screens show instead of showing them: (text, type), in order.
class NoticeRecorder final : public NoticeMessenger {
public:
    void clearNotices() override {}
    void showNotice(const QString& text, AppNoticeType type, int) override { shown.push_back({text, type}); }
    std::vector<std::pair<QString, AppNoticeType>> shown;
};
