#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "models/LConfigM.h"
#include "utils/JsonFwd.h"

// The rules of the module's local settings editors (SIM users, Modbus slave) that do not depend on
// the screen.
namespace LocalSettingsEdit {

// --- SIM users ---

// Whether a typed phone holds at least one digit (ASCII, Persian or Arabic-Indic).
bool hasPhoneDigit(const QString& text);

// The list as it is written: phones reduced to their ASCII digits, names trimmed (a blank name is
// kept as it was; it is never written), entries without a digit dropped. `duplicate` when two
// remaining entries have the same phone; nothing may be written then.
struct SimUsersResult {
    std::vector<SimUserM> users;
    bool duplicate = false;
};
SimUsersResult normalizeSimUsers(const std::vector<SimUserM>& list);

// One change the user made to the list: `before` the entry edited or removed (none for an addition),
// `after` the entry added or put in its place (none for a removal).
struct SimUserChange {
    std::optional<SimUserM> before;
    std::optional<SimUserM> after;
};
// The change made to `list`, which may be newer than the list the user saw: the entries equal to
// `before` (else, when none is, those with its phone digits) are replaced by `after` or removed, and
// an `after` that took no entry's place goes at the end. Every other entry stays as it is.
std::vector<SimUserM> applySimUserChange(std::vector<SimUserM> list, const SimUserChange& change);

// The "lconfig.set" params of the read settings with the SIM user list replaced: every other key as
// read, "susers" always present (an empty list too, so that removing the last user reaches the
// module), then "reset": false.
Json simUsersParams(const LConfigM& read, const std::vector<SimUserM>& users);
// {"method": "lconfig.set", "params": simUsersParams(...)}.
Json simUsersRequest(const LConfigM& read, const std::vector<SimUserM>& users);

// --- Modbus slave ---

// An optional sign followed by digits of any kind (NumberReader); none for anything else (or out of
// range).
std::optional<int64_t> parseInteger(const QString& text);

enum class FieldProblem { empty, notNumeric, tooSmall, tooLarge };
// The first rule a field breaks: empty, not an integer, below its minimum, above its maximum.
std::optional<FieldProblem> checkInteger(const QString& text, int64_t minimum,
                                         std::optional<int64_t> maximum = std::nullopt);

// Slave id 0 is the broadcast address and 248..255 are reserved: a slave answers on 1..247.
inline constexpr int64_t kMinSlaveId = 1;
inline constexpr int64_t kMaxSlaveId = 247;
inline constexpr int64_t kMinBaudRate = 9600;

}  // namespace LocalSettingsEdit
