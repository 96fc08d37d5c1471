#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

#include "utils/JsonFwd.h"

class AutomationModuleView;

// Action kinds, carried on the wire as their code.
class ThenType final {
public:
    enum Code : int {
        NA = 0,
        SWITCH = 1,
        NOTIFY = 2,
        SMS = 3,
        CALL = 4,
        CLOUD_SMS = 5,
        SCHED = 10,
        SCENE = 11,
        SECURITY_STATE = 12,
        IR_SEND = 13,
        DELAY = 20,
    };

    constexpr ThenType(Code code = NA) : _code(code) {}
    // The row with that code; NA for codes outside the table.
    static ThenType fromIndex(int64_t code);

    constexpr int code() const { return _code; }
    const char* name() const;
    QString toString() const;  // "ThenType.name(code)"
    constexpr bool operator==(const ThenType& o) const { return _code == o._code; }

private:
    Code _code;
};

// One step of a rule. Actions have no value equality; rules hold them as shared immutable objects
// (an editor changes a clone()).
class ThenBase {
public:
    virtual ~ThenBase() = default;

    virtual ThenType getType() const = 0;
    virtual Json toMap() const = 0;
    // One line of text in the current language; never fails.
    virtual QString to_string_for_ui(const AutomationModuleView& module) const = 0;
    // Debug text for log lines.
    virtual QString toString() const = 0;
    virtual std::unique_ptr<ThenBase> clone() const = 0;

    // Builds the record of the map's kind; throws JsonTypeError "invalid type = ..." for NA and for
    // kinds outside the table.
    static std::unique_ptr<ThenBase> fromMap(const Json& map);

protected:
    ThenBase() = default;
    ThenBase(const ThenBase&) = default;
    ThenBase& operator=(const ThenBase&) = default;
};

using ThenPtr = std::shared_ptr<const ThenBase>;

class ThenSwitch final : public ThenBase {
public:
    ThenType getType() const override { return ThenType::SWITCH; }
    Json toMap() const override;
    QString to_string_for_ui(const AutomationModuleView& module) const override;
    QString toString() const override;
    std::unique_ptr<ThenBase> clone() const override { return std::make_unique<ThenSwitch>(*this); }

    std::optional<int64_t> i;    // output index
    std::optional<int64_t> s;    // 0 off, 1 on, 2 toggle
    std::optional<int64_t> dur;  // seconds the new state holds; none: no limit
    std::optional<int64_t> del;  // seconds to wait before switching
};

class ThenNotify final : public ThenBase {
public:
    ThenType getType() const override { return ThenType::NOTIFY; }
    Json toMap() const override;
    QString to_string_for_ui(const AutomationModuleView& module) const override;
    QString toString() const override;
    std::unique_ptr<ThenBase> clone() const override { return std::make_unique<ThenNotify>(*this); }

    std::optional<QString> message;
    bool dyn = false;  // the module composes the message from the trigger
};

class ThenSms : public ThenBase {
public:
    ThenType getType() const override { return ThenType::SMS; }
    Json toMap() const override;
    QString to_string_for_ui(const AutomationModuleView& module) const override;
    QString toString() const override;
    std::unique_ptr<ThenBase> clone() const override { return std::make_unique<ThenSms>(*this); }

    std::optional<QString> ph;
    std::optional<QString> message;
    bool dyn = false;
};

// An SMS sent by the cloud service: always composed by the module, never with a message.
class ThenCloudSms final : public ThenSms {
public:
    ThenCloudSms() { dyn = true; }
    ThenType getType() const override { return ThenType::CLOUD_SMS; }
    Json toMap() const override;
    QString to_string_for_ui(const AutomationModuleView& module) const override;
    QString toString() const override;
    std::unique_ptr<ThenBase> clone() const override { return std::make_unique<ThenCloudSms>(*this); }
};

class ThenCall final : public ThenBase {
public:
    ThenType getType() const override { return ThenType::CALL; }
    Json toMap() const override;
    QString to_string_for_ui(const AutomationModuleView& module) const override;
    QString toString() const override;
    std::unique_ptr<ThenBase> clone() const override { return std::make_unique<ThenCall>(*this); }

    std::optional<QString> ph;
    int64_t dur = 0;  // 0: keep the line open; above 0: ring that many seconds
};

class ThenSched final : public ThenBase {
public:
    ThenType getType() const override { return ThenType::SCHED; }
    Json toMap() const override;
    QString to_string_for_ui(const AutomationModuleView& module) const override;
    QString toString() const override;
    std::unique_ptr<ThenBase> clone() const override { return std::make_unique<ThenSched>(*this); }

    std::optional<int64_t> i;  // schedule id
};

class ThenScene final : public ThenBase {
public:
    ThenType getType() const override { return ThenType::SCENE; }
    Json toMap() const override;
    QString to_string_for_ui(const AutomationModuleView& module) const override;
    QString toString() const override;
    std::unique_ptr<ThenBase> clone() const override { return std::make_unique<ThenScene>(*this); }

    std::optional<int64_t> i;  // scene id
};

class ThenSecurityState final : public ThenBase {
public:
    ThenType getType() const override { return ThenType::SECURITY_STATE; }
    Json toMap() const override;
    QString to_string_for_ui(const AutomationModuleView& module) const override;
    QString toString() const override;
    std::unique_ptr<ThenBase> clone() const override { return std::make_unique<ThenSecurityState>(*this); }

    std::optional<int64_t> s;  // arming-mode code
};

class ThenIRSend final : public ThenBase {
public:
    ThenType getType() const override { return ThenType::IR_SEND; }
    Json toMap() const override;
    QString to_string_for_ui(const AutomationModuleView& module) const override;
    QString toString() const override;
    std::unique_ptr<ThenBase> clone() const override { return std::make_unique<ThenIRSend>(*this); }

    std::optional<int64_t> irid;
    std::optional<QString> label;  // display only; never written
};

class ThenDelay final : public ThenBase {
public:
    ThenType getType() const override { return ThenType::DELAY; }
    Json toMap() const override;
    QString to_string_for_ui(const AutomationModuleView& module) const override;
    QString toString() const override;
    std::unique_ptr<ThenBase> clone() const override { return std::make_unique<ThenDelay>(*this); }

    int64_t del = 0;  // seconds to wait
};
