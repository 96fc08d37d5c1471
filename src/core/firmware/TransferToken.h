#pragma once

#include <QObject>
#include <QString>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>

// The cancellation handle of one firmware transfer or version query. Cancelling it aborts the
// request it watches at once; the first reason given is kept.
class TransferToken final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TransferToken)

public:
    TransferToken() = default;

    void cancel(const QString& reason);
    bool isCancelled() const { return _cancelled; }
    const QString& reason() const { return _reason; }

Q_SIGNALS:
    void cancelled();

private:
    bool _cancelled = false;
    QString _reason;
};

using TransferTokenPtr = std::shared_ptr<TransferToken>;

// A transfer ended because its token was cancelled; what() is the canceller's reason.
class TransferCancelled final : public std::runtime_error {
public:
    explicit TransferCancelled(const QString& reason) : std::runtime_error(reason.toStdString()) {}
};

// A transfer or query ran past one of its limits.
class TransferTimeout final : public std::runtime_error {
public:
    TransferTimeout(const std::string& what, std::chrono::milliseconds duration)
        : std::runtime_error(what), _duration(duration) {}
    std::chrono::milliseconds duration() const { return _duration; }

private:
    std::chrono::milliseconds _duration;
};

// A downloaded image that cannot be the firmware: empty, larger than the cap, or not the length
// the server announced.
class FirmwareImageError final : public std::runtime_error {
public:
    explicit FirmwareImageError(const std::string& what) : std::runtime_error(what) {}
};
