#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "models/ModuleType.h"
#include "utils/JsonFwd.h"

// One SIM user of a GSM module.
class SimUserM final {
public:
    std::optional<QString> ph;  // "ph": phone
    std::optional<QString> n;   // "n": name

    // {"ph": digits} plus the trimmed name when not blank; nothing when the phone has no digit.
    std::optional<Json> toMap() const;
    // The new phone always replaces the old one; a given name replaces the old one.
    SimUserM copyWith(const QString& phone, std::optional<QString> name = std::nullopt) const;
    // The phone's digits (ASCII, Persian or Arabic-Indic) as ASCII, every other character removed;
    // nothing gives "".
    static QString _normalizeDigits(const std::optional<QString>& phone);

    bool operator==(const SimUserM& other) const = default;
    size_t hashCode() const;
};

// One delivery method of a direct notification rule: "dsms" an SMS, "dcal" a call.
class DirectNotifMethodM final {
public:
    std::optional<QString> m;   // "m"
    std::vector<QString> u;     // "u": phone numbers, digits only, no repeats
    std::optional<int64_t> du;  // "du": call duration

    // Never fails: malformed entries are skipped.
    static DirectNotifMethodM fromMap(const Json& map);
    // Nothing when the method is blank or no phone remains; "du" only for a call longer than 0.
    std::optional<Json> toMap() const;
};

// One direct notification rule of a module: an event kind and its delivery methods.
class DirectNotifRuleM final {
public:
    std::optional<QString> t;            // "t": event kind
    std::vector<DirectNotifMethodM> ms;  // "ms"

    // Never fails: malformed entries are skipped.
    static DirectNotifRuleM fromMap(const Json& map);
    // Nothing when the kind is blank or no method remains.
    std::optional<Json> toMap() const;
};

// A module's local settings ("lconfig.get" / "lconfig.set"): Wi-Fi mode and addressing, cloud
// switch and tokens, Modbus and MQTT, the local web password, SIM users and direct notification
// rules. A record carries only what its builder set, and writes only that.
class LConfigM final {
public:
    std::optional<QString> ssid;         // "ssid"
    std::optional<QString> password;     // "password": Wi-Fi password
    std::optional<QString> baseIp;       // "baseIp"
    std::optional<QString> ips;          // "ips": static address ("" removes it)
    std::optional<QString> ipg;          // "ipg": gateway of the static address
    std::optional<int64_t> isAp;         // "isAp": 1 access point, 0 station
    std::optional<QString> token;        // "token": cloud token ("local" turns cloud access off)
    std::optional<QString> tokenm;       // "tokenm"
    std::optional<int64_t> msb;          // "msb": Modbus slave baud rate
    std::optional<int64_t> msi;          // "msi": Modbus slave id
    std::optional<RemoteConnection> rc;  // "rc"; set when the record carried one
    std::optional<int64_t> mqe;          // "mqe": MQTT enabled
    std::optional<QString> mqs;          // "mqs": MQTT server
    std::optional<int64_t> mqo;          // "mqo"
    std::optional<QString> mqu;          // "mqu": MQTT user
    std::optional<QString> mqp;          // "mqp": MQTT password
    std::optional<QString> wp;           // "wp": local web password
    std::optional<int64_t> nm;           // "nm"
    std::optional<int64_t> rt;           // "rt"
    // The two lists compare as instances, not element by element.
    std::shared_ptr<std::vector<SimUserM>> susers;           // "susers"
    std::shared_ptr<std::vector<DirectNotifRuleM>> dnotifs;  // "dnotifs"

    // Throws JsonTypeError for a value of the wrong kind under a text or integer key; malformed
    // list entries are skipped.
    static LConfigM fromMap(const Json& map);
    Json toMap() const;
    // A copy sharing the lists, with the SIM user list replaced when one is given.
    LConfigM copyWith(std::shared_ptr<std::vector<SimUserM>> susers = nullptr) const;

    bool operator==(const LConfigM& other) const;
    size_t hashCode() const;
    // Network name, base address, static address, gateway and mode; never a password or token.
    QString toString() const;
};
