#pragma once

#include <QString>

#include "models/CodeTable.h"
#include "utils/JsonFwd.h"

// The kind of an input switch.
class ISwitchType final : public CodeTable<ISwitchType> {
public:
    static const ISwitchType DETACHED, EDGE, MOMENTARY, TOGGLE;

    // A code outside the table throws JsonTypeError.
    static ISwitchType fromInt(int64_t code);

private:
    friend class CodeTable<ISwitchType>;
    constexpr explicit ISwitchType(int row) : CodeTable(row) {}
    static const CodeEntry* entries();
    static int count();
};

// Settings of one input of a protocol-0 module (an entry of the configuration's "inputs"). A
// protocol-1 input (DinM1) carries the same fields under the same keys, plus its id.
class InputM {
public:
    std::optional<QString> name;               // "n"
    std::optional<int64_t> icon;               // "ic": icon code, kept as read
    ISwitchType type = ISwitchType::DETACHED;  // "t"
    std::optional<int64_t> boundOutputId;      // "o"
    std::optional<int64_t> inverted;           // "inv"
    std::optional<int64_t> inching_time_s;     // "it"

    // Throws JsonTypeError on a value of the wrong kind or an unknown "t" code.
    static InputM fromMap(const Json& map);
    Json toMap() const;
    InputM copyWith() const { return *this; }
    QString toString() const;

    bool operator==(const InputM& other) const;
    size_t hashCode() const;
};
