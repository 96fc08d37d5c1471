#pragma once

#include <QString>
#include <vector>

#include "models/CodeTable.h"
#include "utils/JsonFwd.h"

// The kind of a security entry ("t").
class SSSensorType final : public CodeTable<SSSensorType> {
public:
    static const SSSensorType Wired, RF, RF_Remote;

    // The colour of a kind, as a role of the theme's colour scheme: Wired takes the tertiary colour
    // (the secondary one when the scheme has none), RF the primary and RF_Remote the secondary colour.
    enum class ColorRole { Tertiary, Primary, Secondary };

    // A code outside the table throws JsonTypeError.
    static SSSensorType fromValue(int64_t code);
    QString toStringFa() const;   // label in the current language
    QString description() const;  // one line in the current language
    ColorRole colorRole() const;

private:
    friend class CodeTable<SSSensorType>;
    constexpr explicit SSSensorType(int row) : CodeTable(row) {}
    static const CodeEntry* entries();
    static int count();
};

// The zone of a security entry ("z").
class SSSensorZone final : public CodeTable<SSSensorZone> {
public:
    static const SSSensorZone undefined, off, perimeter, interior, fire24h, panic24h, water24h, tamper24h;

    // Code 3 reads as tamper24h; otherwise the zone with that code, or nothing.
    static std::optional<SSSensorZone> fromValue(std::optional<int64_t> code);
    // The zones offered for choice, the current one appended when it is set, not undefined and not
    // already among them.
    static std::vector<SSSensorZone> selectableValues(std::optional<SSSensorZone> current = std::nullopt);
    SSSensorZone clone() const { return *fromValue(code()); }
    QString toLocalized() const;

private:
    friend class CodeTable<SSSensorZone>;
    constexpr explicit SSSensorZone(int row) : CodeTable(row) {}
    static const CodeEntry* entries();
    static int count();
};

// The command that a keyfob button gives to the security system ("a").
class SSRemoteAction final : public CodeTable<SSRemoteAction> {
public:
    static const SSRemoteAction None, Disarm, ArmHome, ArmAway;

    // Code 1 reads as ArmAway; otherwise the action with that code, or nothing.
    static std::optional<SSRemoteAction> fromValue(std::optional<int64_t> code);
    // The actions the entry editor offers, in its order: ArmAway, ArmHome, Disarm.
    static std::vector<SSRemoteAction> selectableValues();
    SSRemoteAction clone() const { return *fromValue(code()); }
    QString toLocalized() const;

private:
    friend class CodeTable<SSRemoteAction>;
    constexpr explicit SSRemoteAction(int row) : CodeTable(row) {}
    static const CodeEntry* entries();
    static int count();
};

// One security entry of a module's configuration list "sss": an RF sensor, an RF remote or a wired
// input. It has no value equality: the configuration compares entries as the same instances.
class SSSensor final {
public:
    std::optional<int64_t> rid;                   // "rid": identity the module gives an RF entry
    std::optional<int64_t> c;                     // "c": RF code, or the input position of a wired entry
    std::optional<QString> name;                  // "n"
    std::optional<SSSensorZone> zone;             // "z"; none for a remote
    std::optional<SSRemoteAction> remote_action;  // "a"; none for a sensor
    SSSensorType type = SSSensorType::RF;         // "t"
    int64_t night_active = 0;                     // "na": read for the interior zone only, never written
    int64_t siren_enabled = 1;                    // "si"
    int64_t chime_enabled = 0;                    // "ch"

    // The fields copyWith can replace; unset members keep the entry's own values.
    struct Changes {
        std::optional<QString> name;
        std::optional<SSSensorZone> zone;
        std::optional<SSRemoteAction> remote_action;
        std::optional<int64_t> night_active;
        std::optional<int64_t> siren_enabled;
        std::optional<int64_t> chime_enabled;
    };

    // Throws JsonTypeError for a "t" that is no integer or not in the table, a "z" or "a" that is no
    // integer, or an "n" that is no text. A missing "t" is taken as RF with a warning.
    static SSSensor fromMap(const Json& map);
    Json toMap() const;
    SSSensor copyWith(const Changes& changes = {}) const;
    QString toString() const;

    // The siren default of a zone: 0 for panic24h, 1 for every other zone and for no zone.
    static int64_t sirenDefault(std::optional<SSSensorZone> zone);

private:
    static QString _fallbackName();
};
