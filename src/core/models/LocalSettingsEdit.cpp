/*
 * Turns edits of a module's SIM user list into the list and the "lconfig.set" request sent to it,
 * and checks the Modbus slave fields. applySimUserChange replays one edit on the latest read list,
 * normalizeSimUsers gives that list its written form and flags repeated phones, and simUsersParams
 * / simUsersRequest wrap a list together with every other key of the read settings. The integer
 * checks read digits of any kind through NumberReader.
 */
#include "models/LocalSettingsEdit.h"

#include <QSet>
#include <algorithm>
#include <functional>

#include "utils/Json.h"
#include "utils/NumberReader.h"

namespace LocalSettingsEdit {

bool hasPhoneDigit(const QString& text) { return NumberReader::hasDigit(text); }

SimUsersResult normalizeSimUsers(const std::vector<SimUserM>& list) {
    SimUsersResult out;
    QSet<QString> phones;
    for (const SimUserM& u : list) {
        SimUserM n;
        n.ph = SimUserM::_normalizeDigits(u.ph);
        // A name of only spaces is kept untrimmed instead of being emptied; only a name with
        // visible text is trimmed.
        n.n = u.n && !u.n->trimmed().isEmpty() ? std::optional<QString>(u.n->trimmed()) : u.n;
        // An entry whose phone had no digit now holds "" and is dropped before the duplicate
        // check, so digitless entries never count as duplicates.
        if (n.ph->isEmpty()) continue;
        // Both entries are still kept: "0912 345" and "0912345" both become "0912345", the second
        // sets duplicate, and users holds two entries.
        if (phones.contains(*n.ph)) out.duplicate = true;
        phones.insert(*n.ph);
        out.users.push_back(std::move(n));
    }
    return out;
}

std::vector<SimUserM> applySimUserChange(std::vector<SimUserM> list, const SimUserChange& change) {
    // The default matches nothing, so an addition (no before) only reaches the append at the end.
    std::function<bool(const SimUserM&)> changed = [](const SimUserM&) { return false; };
    if (change.before) {
        const SimUserM before = *change.before;
        const QString digits = SimUserM::_normalizeDigits(before.ph);
        // An exact match wins; otherwise entries with the same phone digits match, so before
        // {"0912", "A"} against a newer {"0912", "B"} replaces B. A before without digits and
        // without an exact match changes nothing.
        if (std::find(list.begin(), list.end(), before) != list.end())
            changed = [before](const SimUserM& u) { return u == before; };
        else if (!digits.isEmpty())
            changed = [digits](const SimUserM& u) { return SimUserM::_normalizeDigits(u.ph) == digits; };
    }
    std::vector<SimUserM> out;
    bool placed = false;
    // Every matching entry is replaced by a copy of after, so several matches give several copies;
    // with no after the matches are dropped.
    for (SimUserM& u : list) {
        if (!changed(u)) {
            out.push_back(std::move(u));
        } else if (change.after) {
            out.push_back(*change.after);
            placed = true;
        }
    }
    // Reached for an addition, or for an edit whose entry no longer matches anything in the newer
    // list.
    if (change.after && !placed) out.push_back(*change.after);
    return out;
}

Json simUsersParams(const LConfigM& read, const std::vector<SimUserM>& users) {
    // The params carry every key the read settings held, with only the SIM user list swapped in.
    const LConfigM next = read.copyWith(std::make_shared<std::vector<SimUserM>>(users));
    Json params = next.toMap();
    if (!params.contains("susers")) params["susers"] = Json::array();
    params["reset"] = false;
    return params;
}

Json simUsersRequest(const LConfigM& read, const std::vector<SimUserM>& users) {
    Json request = Json::object();
    request["method"] = "lconfig.set";
    request["params"] = simUsersParams(read, users);
    return request;
}

std::optional<int64_t> parseInteger(const QString& text) {
    return NumberReader::readInteger(text, NumberReader::Sign::allowed);
}

// Checks run in order: "  " gives empty, "12a" notNumeric, "0" with minimum 1 tooSmall, "300" with
// maximum 247 tooLarge. Without a maximum, as for the baud rate, only the minimum applies.
std::optional<FieldProblem> checkInteger(const QString& text, int64_t minimum,
                                         std::optional<int64_t> maximum) {
    if (text.trimmed().isEmpty()) return FieldProblem::empty;
    const auto v = parseInteger(text);
    if (!v) return FieldProblem::notNumeric;
    if (*v < minimum) return FieldProblem::tooSmall;
    if (maximum && *v > *maximum) return FieldProblem::tooLarge;
    return std::nullopt;
}

}  // namespace LocalSettingsEdit
