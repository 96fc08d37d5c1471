/*
 * Reads the module's direct-notification replies strictly and builds the "dnotif.patch" request.
 * The "dnotif.get" reader takes "params.susers" and "params.dnotifs", reduces phones to their
 * normalized digits and refuses duplicates. It then checks that every recipient is one of the
 * listed SIM users. Each rule's methods go through readMethods, which the patch-reply reader
 * reuses with an empty list allowed. Every refusal goes through fail as a FormatError with a
 * label. The legacy reader copies the local settings with no checks.
 */
#include "models/DirectNotifRecords.h"

#include <QSet>
#include <cmath>
#include <stdexcept>

#include "utils/Errors.h"
#include "utils/Json.h"

namespace {

// Every parse failure in this file ends here, so callers see a single exception type.
[[noreturn]] void fail(const std::string& message) { throw FormatError(message); }

const Json& requireMap(const Json& v, const char* label) {
    if (!v.is_object()) fail(std::string("Invalid ") + label);
    return v;
}

// Returns a pointer into the map, or nullptr for a missing key. A key holding null gives a
// non-null pointer to a null value, so callers can tell absent from null.
const Json* member(const Json& map, const char* key) {
    const auto it = map.find(key);
    return it == map.end() ? nullptr : &*it;
}

// The value must be a string that is non-blank after trimming, and the trimmed text is returned.
// For example, "  SS_ARM " gives "SS_ARM".
QString requiredText(const Json& map, const char* key, const char* label) {
    const Json* v = member(map, key);
    if (!v || !v->is_string()) fail(std::string("Invalid ") + label);
    const QString t = json::toQString(v->get<std::string>()).trimmed();
    if (t.isEmpty()) fail(std::string("Invalid ") + label);
    return t;
}

// Takes a pointer so that a missing key and a non-string fail with the same label. The stored
// value is the _normalizeDigits result, and an empty result is refused.
QString phone(const Json* v, const char* label) {
    if (!v || !v->is_string()) fail(std::string("Invalid ") + label);
    const QString digits = SimUserM::_normalizeDigits(json::toQString(v->get<std::string>()));
    if (digits.isEmpty()) fail(std::string("Invalid ") + label);
    return digits;
}

QString eventType(const Json& map) {
    const QString t = requiredText(map, "t", "direct notification event type");
    // Matching against the four codes is case-sensitive and happens after trimming.
    if (!directNotifEventTypes().contains(t)) fail("Invalid direct notification event type");
    return t;
}

// allowEmpty lets a patch reply carry zero methods, while a get reply needs at least one. At most
// two entries fit, because only "dsms" and "dcal" are accepted and each may appear once.
std::vector<DirectNotifMethodM> readMethods(const Json* v, bool allowEmpty) {
    if (!v || !v->is_array() || v->size() > 2 || (!allowEmpty && v->empty()))
        fail("Invalid direct notification methods");
    std::vector<DirectNotifMethodM> out;
    QSet<QString> seen;
    for (const Json& item : *v) {
        const Json& m = requireMap(item, "direct notification method");
        DirectNotifMethodM method;
        const QString id = requiredText(m, "m", "direct notification method ID");
        if (id != QLatin1String("dsms") && id != QLatin1String("dcal"))
            fail("Invalid direct notification method ID");
        method.m = id;
        const Json* u = member(m, "u");
        // Each method names 1 to 8 recipients. Duplicates are compared after normalization.
        if (!u || !u->is_array() || u->empty() || u->size() > 8)
            fail("Invalid direct notification recipients");
        QSet<QString> numbers;
        for (const Json& n : *u) {
            const QString p = phone(&n, "direct notification recipient");
            if (numbers.contains(p)) fail("Duplicate direct notification recipient");
            numbers.insert(p);
            method.u.push_back(p);
        }
        // "du" is optional, but when present it is allowed only on "dcal" and must be a whole
        // number from 0 to 65535. For example, 30 and 30.0 both store 30, 30.5 fails because trunc
        // changes it, and the string "30" fails.
        if (const Json* du = member(m, "du")) {
            const bool whole =
                du->is_number_integer() || (du->is_number_float() && std::isfinite(du->get<double>()) &&
                                            std::trunc(du->get<double>()) == du->get<double>());
            // Any non-number becomes -1, so the range check refuses it along with negatives.
            const double value = du->is_number() ? du->get<double>() : -1;
            if (id != QLatin1String("dcal") || !whole || value < 0 || value > 65535)
                fail("Invalid direct notification duration");
            method.du = static_cast<int64_t>(value);
        }
        // The duplicate check comes after the method is fully validated, so a malformed second
        // entry reports its own field error first.
        if (seen.contains(id)) fail("Duplicate direct notification method");
        seen.insert(id);
        out.push_back(std::move(method));
    }
    return out;
}

}  // namespace

const QStringList& directNotifEventTypes() {
    static const QStringList types{"SS_TRG", "SS_ARM", "SS_DSM", "SCH_RUN"};
    return types;
}

const DirectNotifRuleM* DirectNotifSnapshotM::ruleFor(const QString& t) const {
    for (const DirectNotifRuleM& r : dnotifs)
        if (r.t && *r.t == t) return &r;
    return nullptr;
}

DirectNotifSnapshotM DirectNotifSnapshotM::fromRpcResponse(const Json& reply) {
    // none is a null value, so a non-object reply or a missing "params" fails in requireMap with
    // "Invalid direct notification response".
    static const Json none;
    const Json* params = reply.is_object() ? member(reply, "params") : nullptr;
    const Json& p = requireMap(params ? *params : none, "direct notification response");
    const Json* users = member(p, "susers");
    const Json* rules = member(p, "dnotifs");
    // Both keys must hold arrays, so a missing list fails instead of reading as empty. The limits
    // are 8 users and 4 rules, one rule per event type.
    if (!users || !users->is_array() || users->size() > 8 || !rules || !rules->is_array() ||
        rules->size() > 4)
        fail("Direct notification response must contain explicit arrays");
    DirectNotifSnapshotM s;
    QSet<QString> phones;
    for (const Json& item : *users) {
        const Json& u = requireMap(item, "direct notification user");
        SimUserM user;
        user.ph = phone(member(u, "ph"), "direct notification user phone");
        // An absent, null or blank name leaves n unset. Any other non-string is refused.
        if (const Json* n = member(u, "n"); n && !n->is_null()) {
            if (!n->is_string()) fail("Invalid direct notification user name");
            const QString name = json::toQString(n->get<std::string>()).trimmed();
            if (!name.isEmpty()) user.n = name;
        }
        if (phones.contains(*user.ph)) fail("Duplicate direct notification user");
        phones.insert(*user.ph);
        s.susers.push_back(std::move(user));
    }
    QSet<QString> types;
    for (const Json& item : *rules) {
        const Json& r = requireMap(item, "direct notification rule");
        DirectNotifRuleM rule;
        rule.t = eventType(r);
        rule.ms = readMethods(member(r, "ms"), false);
        if (types.contains(*rule.t)) fail("Duplicate direct notification rule");
        types.insert(*rule.t);
        s.dnotifs.push_back(std::move(rule));
    }
    // Recipients are cross-checked only after every user has been read, so their order in the
    // reply does not matter.
    for (const DirectNotifRuleM& r : s.dnotifs)
        for (const DirectNotifMethodM& m : r.ms)
            for (const QString& u : m.u)
                if (!phones.contains(u)) fail("Direct notification recipient is not a SIM user");
    return s;
}

// The lists are copied as stored, and an absent list stays empty.
DirectNotifSnapshotM DirectNotifSnapshotM::fromLegacyLConfig(const LConfigM& lconfig) {
    DirectNotifSnapshotM s;
    if (lconfig.susers) s.susers = *lconfig.susers;
    if (lconfig.dnotifs) s.dnotifs = *lconfig.dnotifs;
    return s;
}

DirectNotifPatchM::DirectNotifPatchM(const QString& t, std::vector<DirectNotifMethodM> ms)
    : _t(t.trimmed()), _ms(std::move(ms)) {
    // Only the trimmed type is checked here. The methods are not checked until toRequest.
    if (_t.isEmpty()) throw std::invalid_argument("type: must not be empty");
}

DirectNotifRuleM DirectNotifPatchM::toRule() const {
    DirectNotifRuleM r;
    r.t = _t;
    r.ms = _ms;
    return r;
}

Json DirectNotifPatchM::toRequest() const {
    Json ms = Json::array();
    for (const DirectNotifMethodM& m : _ms) {
        // A method whose toMap writes no map fails the whole request instead of being dropped.
        // That happens for a blank method id or for no recipient with digits.
        std::optional<Json> map = m.toMap();
        if (!map) fail("Invalid direct notification method");
        ms.push_back(std::move(*map));
    }
    return Json{{"method", "dnotif.patch"}, {"params", {{"t", json::toStd(_t)}, {"ms", std::move(ms)}}}};
}

DirectNotifPatchM DirectNotifPatchM::fromRpcResponse(const Json& reply) {
    static const Json none;
    const Json* params = reply.is_object() ? member(reply, "params") : nullptr;
    const Json& p = requireMap(params ? *params : none, "direct notification patch response");
    const QString t = eventType(p);
    // eventType has already refused a blank type, so the constructor's check cannot trip here.
    return DirectNotifPatchM(t, readMethods(member(p, "ms"), true));
}

// A channel missing from the map reads as disabled.
bool NotificationEventType::isChannelEnabled(const QString& channelId) const {
    const auto it = enabled.find(channelId);
    return it != enabled.end() && it->second;
}
