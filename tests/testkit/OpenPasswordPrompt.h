#pragma once

#include <QCoroTask>
#include <QString>
#include <memory>

#include "link/Completer.h"
#include "ports/LocalPasswordPrompt.h"

// A password dialog the user leaves open; it closes unanswered when the test's prompt goes away.
class OpenPasswordPrompt final : public LocalPasswordPrompt {
public:
    ~OpenPasswordPrompt() override { _closed->complete(false); }
    QCoro::Task<bool> show(QString, QString, Submit) override {
        ++shown;
        const std::shared_ptr<Completer<bool>> closed = _closed;
        co_return co_await *closed;
    }
    int shown = 0;

private:
    std::shared_ptr<Completer<bool>> _closed = std::make_shared<Completer<bool>>();
};
