#pragma once

#include <QString>
#include <vector>

#include "models/CodeTable.h"
#include "utils/JsonFwd.h"

// Status part of a sensor's packed status word.
class SensorState_Status final : public CodeTable<SensorState_Status> {
public:
    static const SensorState_Status sensorStateStatusNA, sensorStateStatusOK, sensorStateStatusError,
        sensorStateStatusNotConnected, sensorStateStatusNotFound;

    // The member with this code; NA when none matches.
    static SensorState_Status fromValue(int64_t code);
    QString text() const;      // "NA", "OK", "Error", "Not Connected", "Not Found"
    QString toString() const;  // "SensorState_Status." followed by the name

private:
    friend class CodeTable<SensorState_Status>;
    constexpr explicit SensorState_Status(int row) : CodeTable(row) {}
    static const CodeEntry* entries();
    static int count();
};

// Connection quality part of the word. The member names keep the steps 0 to 75 of the firmware,
// while the percentage each carries (and screens show) is 0, 20, 40, 60, 80 or 100.
class SensorState_ConnectionQuality final : public CodeTable<SensorState_ConnectionQuality> {
public:
    static const SensorState_ConnectionQuality sensorStateConnectionQualityNA, sensorStateConnectionQuality0,
        sensorStateConnectionQuality15, sensorStateConnectionQuality30, sensorStateConnectionQuality45,
        sensorStateConnectionQuality60, sensorStateConnectionQuality75;

    // The member with this code; NA when none matches.
    static SensorState_ConnectionQuality fromValue(int64_t code);
    int percentage() const;
    QString toString() const;  // "SensorState_ConnectionQuality." followed by the name

private:
    friend class CodeTable<SensorState_ConnectionQuality>;
    constexpr explicit SensorState_ConnectionQuality(int row) : CodeTable(row) {}
    static const CodeEntry* entries();
    static int count();
};

// The unpacked status word: status in bits 0-3, local quality in 4-6, remote quality in 7-9 and
// the pulse flag in bit 10.
class SensorState2 final {
public:
    SensorState_Status status = SensorState_Status::sensorStateStatusNA;
    SensorState_ConnectionQuality conLocal = SensorState_ConnectionQuality::sensorStateConnectionQuality0;
    SensorState_ConnectionQuality conRemote = SensorState_ConnectionQuality::sensorStateConnectionQuality0;
    int64_t wlPulseRec = 0;

    // Nothing gives nothing; otherwise the unpacked word.
    static std::optional<SensorState2> fromInt(std::optional<int64_t> word);
    void unpack(int64_t word);
    int64_t pack() const;
    // The problem label in the current language ("Remote Err", "Unknown", "Error", ...); empty when OK.
    QString toStringFa() const;
    QString toString() const;

    bool operator==(const SensorState2& other) const = default;
    size_t hashCode() const;
};

// The live values of one sensor in the state's "sensors" list.
class SensorSM1 final {
public:
    int64_t id = 0;                             // "i", required
    std::optional<SensorState2> state;          // "s", the packed word
    std::vector<std::optional<double>> values;  // "values", required; one per channel, nulls kept

    // Throws JsonTypeError without an integer "i" or a list "values", or for a non-number value.
    static SensorSM1 fromMap(const Json& map);
    Json toMap() const;
    QString toString() const;

    bool operator==(const SensorSM1& other) const = default;
    size_t hashCode() const;
};
