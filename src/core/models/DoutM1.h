#pragma once

#include <QString>

#include "models/CodeTable.h"
#include "models/Document.h"

// Power-on state of an output ("ss" of a DoutM1).
class RelayStartupState final : public CodeTable<RelayStartupState> {
public:
    static const RelayStartupState NoAction, OFF, ON, LST;  // LST: the last state before power loss

    static std::optional<RelayStartupState> fromInt(std::optional<int64_t> code) { return find(code); }

private:
    friend class CodeTable<RelayStartupState>;
    constexpr explicit RelayStartupState(int row) : CodeTable(row) {}
    static const CodeEntry* entries();
    static int count();
};

// One output of a protocol-1 module (an item of the "douts" collection).
class DoutM1 final : public Document {
public:
    std::optional<QString> name;      // "n"
    std::optional<int64_t> ss;        // "ss": power-on state, a RelayStartupState code
    std::optional<int64_t> icon;      // "ic": icon code, kept as read even when the catalogue lacks it
    std::optional<int64_t> inverted;  // "inv"
    std::optional<int64_t> hd;        // "hd": 1 = hidden
    std::optional<int64_t> ul;        // "ul": 1 = locked by the security system

    // Throws JsonTypeError on a value of the wrong kind.
    static DoutM1 fromMap(const Json& map);
    Json toMap() const override;
    QString toString() const override;
};
