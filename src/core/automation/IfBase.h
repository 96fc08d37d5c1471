#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "utils/JsonFwd.h"

class AutomationModuleView;

// Condition kinds, carried on the wire as their code.
class IfType final {
public:
    enum Code : int {
        IfType_NA = 0,
        DI_Trigger = 1,
        DO_Trigger = 2,
        TEMP = 20,
        HUM = 21,
        LevelMeter = 22,
        Sensor = 30,
        IntertnetConnection_Trigger = 40,
        TimeRange_Trigger = 50,
        RF_Trigger = 60,
        IR_Trigger = 61,
        SecurityState_Trigger = 70,
        SecurityRuntime_Trigger = 71,
    };

    constexpr IfType(Code code = IfType_NA) : _code(code) {}
    // The row with that code; IfType_NA for codes outside the table.
    static IfType fromIndex(int64_t code);

    constexpr int code() const { return _code; }
    const char* name() const;
    QString toString() const;  // "name(code)"
    constexpr bool operator==(const IfType& o) const { return _code == o._code; }

private:
    Code _code;
};

// A condition of a rule or a schedule. Conditions are plain values; rules hold them as shared
// immutable objects (an editor changes a clone()).
class IfBase {
public:
    virtual ~IfBase() = default;

    virtual IfType type() const = 0;
    virtual Json toMap() const = 0;
    // One line of text in the current language; never fails.
    virtual QString tostring_for_ui(const AutomationModuleView& module) const = 0;
    virtual std::unique_ptr<IfBase> clone() const = 0;
    // Records of different classes are never equal.
    bool operator==(const IfBase& o) const { return equals(o); }

    // Builds the record of the map's kind; throws JsonTypeError "invalid type = ..." for kind 0 and
    // for kinds outside the table.
    static std::unique_ptr<IfBase> fromMap(const Json& map);

    // The lenient integer of condition, action and rule maps (json::toIntV0).
    static std::optional<int64_t> _to_int_v0(const Json& v);
    // The lenient real: none stays none, numbers as they are, a trimmed text parsed as a decimal
    // number independent of the locale; only finite values are accepted.
    static std::optional<double> _to_double_v0(const Json& v);

    // The shortest decimal text that reads back to the same double, with ".0" on whole numbers.
    static QString doubleText(double v);

protected:
    IfBase() = default;
    IfBase(const IfBase&) = default;
    IfBase& operator=(const IfBase&) = default;
    virtual bool equals(const IfBase& o) const = 0;
};

using IfPtr = std::shared_ptr<const IfBase>;

// Input, output, sensor, Internet and security-state conditions.
class IfDIO final : public IfBase {
public:
    explicit IfDIO(IfType type = IfType::DI_Trigger) : _type(type) {}

    IfType type() const override { return _type; }
    void setType(IfType type) { _type = type; }
    Json toMap() const override;
    QString tostring_for_ui(const AutomationModuleView& module) const override;
    std::unique_ptr<IfBase> clone() const override { return std::make_unique<IfDIO>(*this); }
    std::size_t hash() const;

    std::optional<int64_t> i;   // input / output index or sensor id
    std::optional<int64_t> i2;  // value index within the sensor
    std::optional<double> v;    // state (0 off), threshold, or security code
    std::optional<int64_t> c;   // 1 greater than, -1 less than
    std::optional<int64_t> to;  // hold time in seconds

private:
    bool equals(const IfBase& o) const override;
    IfType _type;
};

// Time of day inside a daily window on chosen week days.
class IfTimeRange final : public IfBase {
public:
    IfType type() const override { return IfType::TimeRange_Trigger; }
    Json toMap() const override;
    QString tostring_for_ui(const AutomationModuleView& module) const override;
    std::unique_ptr<IfBase> clone() const override { return std::make_unique<IfTimeRange>(*this); }
    std::size_t hash() const;

    int64_t st = 0;    // window start, seconds after midnight
    int64_t et = 0;    // window end, seconds after midnight
    int64_t dw = 127;  // day mask, bit 0 Saturday .. bit 6 Friday
    int64_t inv = 0;   // 1: holds outside the window

private:
    bool equals(const IfBase& o) const override;
};

// An RF code was received: named by its library id when it has one, else by its raw code.
class IfRF final : public IfBase {
public:
    static constexpr int64_t kDefaultTimeout = 1100;

    IfType type() const override { return IfType::RF_Trigger; }
    Json toMap() const override;
    QString tostring_for_ui(const AutomationModuleView& module) const override;
    std::unique_ptr<IfBase> clone() const override { return std::make_unique<IfRF>(*this); }

    int64_t rid = 0;
    int64_t code = 0;
    int64_t timeout = kDefaultTimeout;  // kept as read and written back

private:
    bool equals(const IfBase& o) const override;
};

// An IR code was received.
class IfIR final : public IfBase {
public:
    IfType type() const override { return IfType::IR_Trigger; }
    Json toMap() const override;
    QString tostring_for_ui(const AutomationModuleView& module) const override;
    std::unique_ptr<IfBase> clone() const override { return std::make_unique<IfIR>(*this); }
    std::size_t hash() const;

    int64_t irh = 0;
    int64_t irid = 0;

private:
    bool equals(const IfBase& o) const override;
};

// Whether a condition's kind ("t" or "type") names an RF trigger: 60 as a number or text, or "RF_Trigger".
bool isRfConditionKind(const Json& kind);

// True when `params`, at any depth, holds an RF condition (kind 60, "60" or "RF_Trigger" under "t"
// or "type") that carries a raw code ("code", "rfCode" or "rf_code"). Such rule requests must travel
// only by the local road, never through the backend relay.
bool containsRawRfCondition(const Json& params);
