/*
 * Converts the module's local configuration record, including its SIM users and
 * direct-notification rules, to and from JSON. Reading the nested lists is lenient: non-object
 * elements are skipped and method phones are reduced to digits and deduplicated. Writing drops
 * users without digits, methods without a usable id or phone, and rules left with no method. The
 * two lists are shared_ptr, so a missing list stays null, distinct from an empty one, and is
 * written back only when it was read.
 */
#include "models/LConfigM.h"

#include <algorithm>

#include "records/RecordJson.h"
#include "utils/Json.h"
#include "utils/NumberReader.h"

namespace {
// Trimmed text, nothing when blank.
std::optional<QString> trimmedText(const std::optional<QString>& v) {
    if (!v) return std::nullopt;
    const QString t = v->trimmed();
    if (t.isEmpty()) return std::nullopt;
    return t;
}

// Duplicates are compared after normalization and the first occurrence keeps its place. An empty
// result is skipped.
void addPhone(std::vector<QString>& phones, const QString& phone) {
    const QString digits = SimUserM::_normalizeDigits(phone);
    if (!digits.isEmpty() && std::find(phones.begin(), phones.end(), digits) == phones.end())
        phones.push_back(digits);
}

std::optional<QString> textOf(const Json& map, const char* key) {
    const Json* v = rec::present(map, key);
    if (!v) return std::nullopt;
    return rec::textForm(*v);
}

// Every object element of a list through `parse`; other elements and a non-list give nothing.
template <class T, class F>
std::vector<T> objectsOf(const Json* list, F&& parse) {
    std::vector<T> out;
    if (!list || !list->is_array()) return out;
    for (const auto& e : *list)
        if (e.is_object()) out.push_back(parse(e));
    return out;
}
}  // namespace

QString SimUserM::_normalizeDigits(const std::optional<QString>& phone) {
    return NumberReader::digitsOnly(phone.value_or(QString()));
}

// A user whose phone has no digits writes nothing, so LConfigM::toMap leaves that user out. A
// blank name becomes nothing before rec::put.
std::optional<Json> SimUserM::toMap() const {
    const QString digits = _normalizeDigits(ph);
    if (digits.isEmpty()) return std::nullopt;
    Json o = Json::object();
    o["ph"] = rec::toJson(digits);
    rec::put(o, "n", trimmedText(n));
    return o;
}

// The phone is always replaced. The name changes only when given, so a name cannot be cleared
// through this call.
SimUserM SimUserM::copyWith(const QString& phone, std::optional<QString> name) const {
    SimUserM u = *this;
    u.ph = phone;
    if (name) u.n = name;
    return u;
}

size_t SimUserM::hashCode() const { return rec::Hasher().add(ph).add(n).value(); }

DirectNotifMethodM DirectNotifMethodM::fromMap(const Json& map) {
    DirectNotifMethodM m;
    m.m = textOf(map, "m");
    // Null elements are skipped. Every other element is turned into text and then normalized and
    // deduplicated by addPhone.
    if (const Json* list = rec::present(map, "u"); list && list->is_array())
        for (const auto& e : *list)
            if (!e.is_null()) addPhone(m.u, rec::textForm(e));
    // A non-number "du" is ignored, and a number is cut to an integer by truncIntValue.
    if (const Json* du = rec::present(map, "du"); du && du->is_number()) m.du = json::truncIntValue(*du);
    return m;
}

// Returns nothing for a blank method id or when no phone has digits. "du" is written only for
// "dcal" when positive, so {"m": "dsms", "du": 30} and a "dcal" with du 0 both write no "du".
std::optional<Json> DirectNotifMethodM::toMap() const {
    const auto method = trimmedText(m);
    if (!method) return std::nullopt;
    std::vector<QString> phones;
    for (const auto& p : u) addPhone(phones, p);
    if (phones.empty()) return std::nullopt;
    Json o = Json::object();
    o["m"] = rec::toJson(*method);
    Json list = Json::array();
    for (const auto& p : phones) list.push_back(rec::toJson(p));
    o["u"] = std::move(list);
    if (*method == QLatin1String("dcal") && du && *du > 0) o["du"] = *du;
    return o;
}

DirectNotifRuleM DirectNotifRuleM::fromMap(const Json& map) {
    DirectNotifRuleM r;
    r.t = textOf(map, "t");
    r.ms = objectsOf<DirectNotifMethodM>(rec::present(map, "ms"), &DirectNotifMethodM::fromMap);
    return r;
}

// Returns nothing for a blank type or when none of its methods writes a map.
std::optional<Json> DirectNotifRuleM::toMap() const {
    const auto kind = trimmedText(t);
    if (!kind) return std::nullopt;
    Json methods = Json::array();
    for (const auto& m : ms)
        if (auto o = m.toMap()) methods.push_back(std::move(*o));
    if (methods.empty()) return std::nullopt;
    Json o = Json::object();
    o["t"] = rec::toJson(*kind);
    o["ms"] = std::move(methods);
    return o;
}

LConfigM LConfigM::fromMap(const Json& map) {
    LConfigM c;
    c.ssid = json::text(map, "ssid");
    c.password = json::text(map, "password");
    c.baseIp = json::text(map, "baseIp");
    c.ips = json::text(map, "ips");
    c.ipg = json::text(map, "ipg");
    c.isAp = json::strictInt(map, "isAp");
    c.token = json::text(map, "token");
    c.tokenm = json::text(map, "tokenm");
    c.msb = json::strictInt(map, "msb");
    c.msi = json::strictInt(map, "msi");
    // "rc" switches the module's cloud connection: a record read without it must not write it back,
    // or saving other settings would turn the switch to "undefined".
    if (const auto rc = json::strictInt(map, "rc")) c.rc = RemoteConnection::fromWire(rc);
    c.mqe = json::strictInt(map, "mqe");
    c.mqs = json::text(map, "mqs");
    c.mqo = json::strictInt(map, "mqo");
    c.mqu = json::text(map, "mqu");
    c.mqp = json::text(map, "mqp");
    c.wp = json::text(map, "wp");
    c.nm = json::strictInt(map, "nm");
    c.rt = json::strictInt(map, "rt");
    // The pointer is set only when "susers" holds a list. Otherwise it stays null and toMap leaves
    // the key out.
    if (const Json* list = rec::present(map, "susers"); list && list->is_array())
        c.susers = std::make_shared<std::vector<SimUserM>>(objectsOf<SimUserM>(list, [](const Json& o) {
            // Users are kept as read here, with the phone not normalized. SimUserM::toMap
            // normalizes it on write.
            return SimUserM{json::text(o, "ph"), json::text(o, "n")};
        }));
    if (const Json* list = rec::present(map, "dnotifs"); list && list->is_array())
        c.dnotifs = std::make_shared<std::vector<DirectNotifRuleM>>(
            objectsOf<DirectNotifRuleM>(list, &DirectNotifRuleM::fromMap));
    return c;
}

Json LConfigM::toMap() const {
    Json o = Json::object();
    rec::put(o, "ssid", ssid);
    rec::put(o, "password", password);
    rec::put(o, "baseIp", baseIp);
    rec::put(o, "ips", ips);
    rec::put(o, "ipg", ipg);
    rec::put(o, "isAp", isAp);
    rec::putCode(o, "rc", rc);
    rec::put(o, "token", token);
    rec::put(o, "tokenm", tokenm);
    rec::put(o, "msb", msb);
    rec::put(o, "msi", msi);
    rec::put(o, "mqe", mqe);
    rec::put(o, "mqs", mqs);
    rec::put(o, "mqo", mqo);
    rec::put(o, "mqu", mqu);
    rec::put(o, "mqp", mqp);
    rec::put(o, "wp", wp);
    rec::put(o, "nm", nm);
    rec::put(o, "rt", rt);
    if (susers) {
        Json list = Json::array();
        for (const auto& u : *susers)
            if (auto m = u.toMap()) list.push_back(std::move(*m));
        // A user list that ends up empty is not written at all.
        if (!list.empty()) o["susers"] = std::move(list);
    }
    if (dnotifs) {
        Json list = Json::array();
        for (const auto& r : *dnotifs)
            if (auto m = r.toMap()) list.push_back(std::move(*m));
        // Unlike "susers", "dnotifs" is written whenever it was read, as [] if every rule was
        // dropped.
        o["dnotifs"] = std::move(list);
    }
    return o;
}

LConfigM LConfigM::copyWith(std::shared_ptr<std::vector<SimUserM>> newUsers) const {
    LConfigM c = *this;
    // Passing null keeps the current list, so the users cannot be removed through this call.
    if (newUsers) c.susers = std::move(newUsers);
    return c;
}

// "token" and "wp" take no part in equality.
bool LConfigM::operator==(const LConfigM& o) const {
    // The two lists are compared as shared_ptr values, meaning by pointer and not by contents. Two
    // configurations are equal here only when they hold the same list objects or both lack them.
    return ssid == o.ssid && password == o.password && baseIp == o.baseIp && ips == o.ips && ipg == o.ipg &&
           isAp == o.isAp && msb == o.msb && msi == o.msi && mqe == o.mqe && mqs == o.mqs && mqo == o.mqo &&
           mqu == o.mqu && mqp == o.mqp && tokenm == o.tokenm && rc == o.rc && nm == o.nm && rt == o.rt &&
           susers == o.susers && dnotifs == o.dnotifs;
}

size_t LConfigM::hashCode() const {
    return rec::Hasher()
        .add(ssid)
        .add(password)
        .add(baseIp)
        .add(ips)
        .add(ipg)
        .add(isAp)
        .add(msb)
        .add(msi)
        .add(mqe)
        .add(mqs)
        .add(mqo)
        .add(mqu)
        .add(mqp)
        .add(tokenm)
        .add(rc)
        .add(nm)
        .add(rt)
        .add(susers)
        .add(dnotifs)
        .value();
}

// The debug text lists only these five fields.
QString LConfigM::toString() const {
    return QStringLiteral("LConfigM(ssid: %1, baseIp: %2, static_ip: %3, gateway: %4, isAp: %5)")
        .arg(rec::str(ssid), rec::str(baseIp), rec::str(ips), rec::str(ipg), rec::str(isAp));
}
