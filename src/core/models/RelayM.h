#pragma once

#include <QString>

#include "models/CodeTable.h"
#include "utils/JsonFwd.h"

// Automatic control of a legacy output.
class AutoCont_t final : public CodeTable<AutoCont_t> {
public:
    static const AutoCont_t OFF, WLM, TEMP, HUMID;

    // A code outside the table throws JsonTypeError.
    static AutoCont_t fromInt(int64_t code);

private:
    friend class CodeTable<AutoCont_t>;
    constexpr explicit AutoCont_t(int row) : CodeTable(row) {}
    static const CodeEntry* entries();
    static int count();
};

// Settings of one output of a protocol-0 module (an entry of the configuration's "relays").
class RelayM final {
public:
    std::optional<QString> name;       // "n"
    std::optional<int64_t> icon;       // "ic": icon code, kept as read (CIcon maps it to a picture)
    std::optional<double> thresh;      // "thr"
    std::optional<double> hyst;        // "hys"
    AutoCont_t ac = AutoCont_t::OFF;   // "ac"
    std::optional<int64_t> inverted;   // "inv"
    std::optional<int64_t> d;          // "d", written back unchanged
    std::optional<int64_t> off_delay;  // "off_delay"

    // Throws JsonTypeError on a value of the wrong kind or an unknown "ac" code.
    static RelayM fromMap(const Json& map);
    Json toMap() const;
    QString toJson() const;
    RelayM copyWith() const { return *this; }
    QString toString() const;

    bool operator==(const RelayM& other) const;
    size_t hashCode() const;
};
