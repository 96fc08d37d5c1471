#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "utils/JsonFwd.h"

// Controller kinds. A code the table does not list (newer firmware) is kept as it is, so the record
// can write it back unchanged.
class AC_t final {
public:
    enum Code : int { NA = 0, BANG_BANG = 1, PID = 2 };

    constexpr AC_t(Code code) : _code(code) {}
    // The listed row with that code, or none.
    static std::optional<AC_t> fromInt(int64_t code);
    // The listed row, or a value that keeps an unlisted code.
    static AC_t fromWire(int64_t code);

    constexpr int64_t code() const { return _code; }
    bool isListed() const;
    // The row's name as the table writes it ("BANG BANG"); an unlisted code gives its decimal text.
    QString name() const;
    // "N/A", "Bang-Bang", "PID" in the current language; other codes give their name.
    QString toLocalizedString() const;
    constexpr bool operator==(const AC_t& o) const { return _code == o._code; }

private:
    constexpr explicit AC_t(int64_t code, int) : _code(code) {}
    int64_t _code;
};

// One automatic controller: keeps one sensor value between two thresholds by switching an output.
// Built with designated initializers: AutomaticControlM{.id = 1, .type = AC_t::BANG_BANG}.
class AutomaticControlM {
public:
    std::optional<int64_t> id;               // "i"
    std::optional<QString> name;             // "n"
    std::optional<int64_t> enabled;          // "e": 1 enabled, 0 disabled
    std::optional<AC_t> type;                // "t"
    std::optional<int64_t> i1;               // "i1": sensor id
    std::optional<int64_t> i2;               // "i2": value index within the sensor
    std::optional<int64_t> oid;              // "io": output index
    std::optional<int64_t> output_inverted;  // "oin": 1 on below the lower threshold
    std::optional<double> setpoint;          // "s": middle of the band
    std::optional<double> hysteresis;        // "h": half the band's width
    std::optional<int64_t> stable_time_s;    // "st": seconds a condition must last

    // Strict: "t" is a required integer; every other key must hold its JSON type when present.
    // Throws JsonTypeError otherwise.
    static AutomaticControlM fromMap(const Json& map);
    Json toMap() const;
    AutomaticControlM copyWith(const std::optional<QString>& newName = std::nullopt) const;

    std::optional<double> lowerThreshold() const;
    std::optional<double> upperThreshold() const;
    // setpoint = (lower + upper) / 2, hysteresis = (upper - lower) / 2. Thresholds must be finite;
    // otherwise nothing changes and false is returned.
    bool setThresholds(double lower, double upper);

    // Debug text for log lines: "AutomaticcontrolM{id: 1, name: ...}".
    QString toString() const;

    bool operator==(const AutomaticControlM& o) const = default;
    std::size_t hash() const;
};
