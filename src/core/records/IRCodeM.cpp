/*
 * Reads one IR code record from JSON, writes it back, and builds the text shown for it. fromMap
 * takes most fields from their short key or, when that key is absent or null, their long key,
 * using RecordJson's loose readers, so a value that cannot be read leaves its field unset instead
 * of failing. toMap writes short keys, with the id under "id". hashHex is the last fallback of
 * both displayName and detailLine.
 */
#include "records/IRCodeM.h"

#include <QStringList>

#include "records/RecordJson.h"
#include "utils/Json.h"

namespace {
// none false; a flag as is; a number unless 0; a text "true" or "1" (trimmed, any case).
bool looseFlag(const Json* v) {
    if (!v) return false;
    if (v->is_boolean()) return v->get<bool>();
    // Any non-zero number is true, so 0.5 reads true and 0 reads false.
    if (v->is_number()) return v->get<double>() != 0.0;
    if (v->is_string()) {
        // " TRUE " reads true once trimmed and lowered; "yes" and "2" read false.
        const QString s = json::toQString(v->get_ref<const std::string&>()).trimmed().toLower();
        return s == QLatin1String("true") || s == QLatin1String("1");
    }
    return false;
}

// A missing or non-array value gives no list. Elements for which json::toIntV0 gives no number are
// dropped, so the list may be shorter than the array. An empty array gives an empty list, not
// none.
std::optional<std::vector<int64_t>> looseIntList(const Json* v) {
    if (!v || !v->is_array()) return std::nullopt;
    std::vector<int64_t> out;
    for (const auto& e : *v)
        if (auto n = json::toIntV0(e)) out.push_back(*n);
    return out;
}

QString trimmed(const std::optional<QString>& v) { return v.value_or(QString()).trimmed(); }
}  // namespace

IRCodeM IRCodeM::fromMap(const Json& map) {
    IRCodeM r;
    r.id = rec::looseInt(rec::either(map, "i", "id"));
    r.name = rec::looseText(rec::either(map, "n", "name"));
    r.device = rec::looseText(rec::either(map, "dev", "device"));
    // Here the long key "hash" is tried before "h", unlike the other fields. A hash that is
    // missing or cannot be read becomes 0.
    r.hash = rec::looseInt(rec::either(map, "hash", "h")).value_or(0);
    r.ts = rec::looseInt(rec::present(map, "ts"));
    r.protocol = rec::looseText(rec::either(map, "p", "protocol"));
    r.decodeType = rec::looseInt(rec::either(map, "pt", "decodeType"));
    r.bits = rec::looseInt(rec::present(map, "bits"));
    r.value = rec::looseText(rec::either(map, "v", "value"));
    r.address = rec::looseInt(rec::either(map, "a", "address"));
    r.command = rec::looseInt(rec::either(map, "c", "command"));
    r.rawLen = rec::looseInt(rec::either(map, "rl", "rawLen"));
    r.freqKHz = rec::looseInt(rec::either(map, "frq", "freqKHz"));
    // The flags read only their short key.
    r.rep = looseFlag(rec::present(map, "rep"));
    r.ovf = looseFlag(rec::present(map, "ovf"));
    r.ac = looseFlag(rec::present(map, "ac"));
    r.raw = looseIntList(rec::present(map, "raw"));
    return r;
}

Json IRCodeM::toMap() const {
    Json o = Json::object();
    rec::put(o, "id", id);
    rec::put(o, "n", name);
    rec::put(o, "dev", device);
    // The hash is written every time, even when it is 0.
    o["hash"] = hash;
    rec::put(o, "ts", ts);
    rec::put(o, "p", protocol);
    rec::put(o, "pt", decodeType);
    rec::put(o, "bits", bits);
    rec::put(o, "v", value);
    rec::put(o, "a", address);
    rec::put(o, "c", command);
    rec::put(o, "rl", rawLen);
    rec::put(o, "frq", freqKHz);
    // A false flag is left out, and fromMap reads the missing key back as false.
    if (rep) o["rep"] = true;
    if (ovf) o["ovf"] = true;
    if (ac) o["ac"] = true;
    if (raw) o["raw"] = *raw;
    return o;
}

QString IRCodeM::hashHex() const {
    // The magnitude is taken in unsigned arithmetic, so the most negative int64_t, whose negation
    // overflows, still gives its digits. For example, 255 becomes "0x000000FF", and a magnitude
    // with more than 8 digits is kept whole.
    const uint64_t mag = hash < 0 ? 0 - static_cast<uint64_t>(hash) : static_cast<uint64_t>(hash);
    QString digits = QString::number(mag, 16).toUpper();
    if (hash < 0) digits.prepend(QLatin1Char('-'));
    return QStringLiteral("0x") + digits.rightJustified(8, QLatin1Char('0'));
}

QString IRCodeM::displayName() const {
    // Tries name, then device, then protocol; text that is only whitespace counts as empty.
    for (const auto* v : {&name, &device, &protocol}) {
        const QString t = trimmed(*v);
        if (!t.isEmpty()) return t;
    }
    return hashHex();
}

QString IRCodeM::detailLine() const {
    QStringList parts;
    const QString p = trimmed(protocol);
    if (!p.isEmpty()) parts << p;
    // Counts of zero or below are left out. For example, protocol "NEC" with bits 32 and rawLen 0
    // gives "NEC - 32 bits".
    if (bits && *bits > 0) parts << QStringLiteral("%1 bits").arg(*bits);
    if (rawLen && *rawLen > 0) parts << QStringLiteral("%1 raw").arg(*rawLen);
    return parts.isEmpty() ? hashHex() : parts.join(QStringLiteral(" - "));
}
