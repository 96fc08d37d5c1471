#pragma once

#include <QString>

#include "models/CodeTable.h"

// Arming mode of a module's security system: "sss" of the state, "state" of the "sss.set" command.
class SSState final : public CodeTable<SSState> {
public:
    static const SSState undefined, off, away, stay, night;

    // The mode with this code, or nothing.
    static std::optional<SSState> fromValue(std::optional<int64_t> code) { return find(code); }
    // Label in the current language.
    QString localizedLabel() const;

private:
    friend class CodeTable<SSState>;
    constexpr explicit SSState(int row) : CodeTable(row) {}
    static const CodeEntry* entries();
    static int count();
};

// Alarm status of a module's security system: "ssr" of the state.
class SSRuntimeState final : public CodeTable<SSRuntimeState> {
public:
    static const SSRuntimeState idle, alarm, trouble;

    // The status with this code, or nothing.
    static std::optional<SSRuntimeState> fromValue(std::optional<int64_t> code) { return find(code); }
    // Label in the current language.
    QString localizedLabel() const;

private:
    friend class CodeTable<SSRuntimeState>;
    constexpr explicit SSRuntimeState(int row) : CodeTable(row) {}
    static const CodeEntry* entries();
    static int count();
};
