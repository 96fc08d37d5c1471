#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "utils/JsonFwd.h"

class PacketM;

// Two short in-memory histories for support requests: packets received from modules and the
// backend (at most 1,000, trimmed 50 at a time) and requests sent through the backend socket with
// their outcome (at most 100). Nothing is written to disk. Copies share their records, so a command
// completed later also shows in a copy taken before.
//
// A peer decides how large its packets are, so the packet history is also bounded in bytes (of the
// received text): a packet beyond kMaxPacketBytes is kept as a small stand-in record
// {"omitted": "too large", "bytes", "method"}, and the oldest packets go while the history holds more
// than kMaxPacketLogBytes.
class PacketLogger final {
public:
    static constexpr int kMaxPackets = 1000;
    static constexpr int kPacketTrim = 50;
    static constexpr int kMaxCommands = 100;
    static constexpr qsizetype kMaxPacketBytes = 64 * 1024;
    static constexpr qsizetype kMaxPacketLogBytes = 4 * 1024 * 1024;

    using Records = std::vector<std::shared_ptr<const PacketM>>;

    // Appends a received packet ("local" or "remote"): the frame's shared value and the size of its
    // text. Nothing is copied.
    static void add(std::shared_ptr<const Json> packet, const QString& src, qsizetype bytes);
    // The same for a packet the caller holds by value (its size is that of its compact text).
    static void add(const Json& packet, const QString& src);
    static Records getLogs();

    // Records a request envelope {"header", "payload"} at the moment it is sent.
    static void startCommand(const Json& envelope);
    // Completes the last record of that correlation id; `errorCode` is kept when it is a text or a
    // number.
    static void finishCommand(const QString& cid, const QString& outcome, const Json* errorCode = nullptr);
    static Records getCommandLogs();

    // The value's text form with every character outside A-Z a-z 0-9 _ . : - replaced by "_", cut to
    // `max` characters; none for none.
    static std::optional<QString> _bounded(const Json& value, int max);

    // Tests only.
    static void clearForTests();
};
