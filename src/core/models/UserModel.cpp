/*
 * Reads and writes the signed-in user's JSON record and derives its session checks. fromMap reads
 * each field leniently and never rejects a field. fromJson first applies strict checks to raw
 * text, then hands the object to fromMap. toMap writes every field back, with null for absent
 * ones, so a record read by fromMap, written by toMap and read again keeps its fields.
 * hasValidSession, toString and qHash work from the fields alone.
 */
#include "models/UserModel.h"

#include <QHashFunctions>
#include <stdexcept>

#include "utils/Json.h"

namespace {
// A missing or null key gives nothing. A string is taken as it is, and any other value is taken as
// its strict JSON text, so an id of 42 reads as "42".
std::optional<QString> textOf(const Json& map, const char* key) {
    auto it = map.find(key);
    if (it == map.end() || it->is_null()) return std::nullopt;
    if (it->is_string()) return json::toQString(it->get<std::string>());
    return json::toQString(json::dumpStrict(*it));
}
// An absent value becomes JSON null, so toMap always writes every key.
Json orNull(const std::optional<QString>& v) { return v ? Json(json::toStd(*v)) : Json(); }
}  // namespace

std::optional<QString> normalizeAccountLocale(const QString& value) {
    // " EN-us " becomes "en_us" and then "en"; "pt-BR" becomes "pt", which is not in the list, so
    // it gives nothing.
    QString s = value.trimmed().toLower().replace(QLatin1Char('-'), QLatin1Char('_'));
    s = s.section(QLatin1Char('_'), 0, 0);
    static const QStringList langs{"en", "fa", "de", "ar"};
    if (langs.contains(s)) return s;
    return std::nullopt;
}

std::optional<UserModel> UserModel::fromMap(const Json& map) {
    if (!map.is_object()) return std::nullopt;
    UserModel u;
    // "id" is consulted only when "_id" is missing or null.
    u.uid = textOf(map, "_id");
    if (!u.uid) u.uid = textOf(map, "id");
    // The first of "displayName" and "name" with non-blank text wins, trimmed. If both are blank,
    // the name stays absent.
    for (const char* k : {"displayName", "name"}) {
        auto v = textOf(map, k);
        if (v && !v->trimmed().isEmpty()) {
            u.displayName = v->trimmed();
            break;
        }
    }
    u.phone = textOf(map, "phone");
    u.avatar = textOf(map, "avatar");
    u.token = textOf(map, "token");
    // A locale outside the four languages leaves the field absent rather than keeping the raw
    // text.
    if (auto l = textOf(map, "locale")) u.locale = normalizeAccountLocale(*l);
    // Only a real boolean counts: "true" as text, or 1, leaves hasPassword absent.
    if (auto it = map.find("hasPassword"); it != map.end() && it->is_boolean())
        u.hasPassword = it->get<bool>();
    return u;
}

UserModel UserModel::fromJson(const QString& text) {
    Json j = json::parseOrThrow(text.toStdString());  // throws nlohmann's parse error on bad text
    // The null check comes before the object check, so the text "null" gives runtime_error and
    // other non-objects give JsonTypeError. fromMap cannot give nothing here, because j is an
    // object.
    if (j.is_null()) throw std::runtime_error("Invalid user JSON");
    if (!j.is_object()) throw JsonTypeError("user JSON is not an object");
    return *fromMap(j);
}

Json UserModel::toMap() const {
    Json m = Json::object();
    m["_id"] = orNull(uid);
    m["displayName"] = orNull(displayName);
    m["phone"] = orNull(phone);
    m["avatar"] = orNull(avatar);
    m["token"] = orNull(token);
    m["locale"] = orNull(locale);
    m["hasPassword"] = hasPassword ? Json(*hasPassword) : Json();
    return m;
}

QString UserModel::toJson() const { return json::dumpText(toMap()); }

QString UserModel::id() const { return uid ? uid->trimmed() : QString(); }
QString UserModel::trimmedToken() const { return token ? token->trimmed() : QString(); }
// A token of only spaces trims to empty and so counts as no session.
bool UserModel::hasValidSession() const { return !id().isEmpty() && !trimmedToken().isEmpty(); }

QString UserModel::toString() const {
    return QStringLiteral("UserModel(uid: %1, displayName: %2, locale: %3, hasPassword: %4, token: %5)")
        .arg(uid.value_or(QStringLiteral("none")), displayName.value_or(QStringLiteral("none")),
             locale.value_or(QStringLiteral("none")),
             hasPassword ? (*hasPassword ? QStringLiteral("true") : QStringLiteral("false"))
                         : QStringLiteral("none"),
             token ? QStringLiteral("<hidden>") : QStringLiteral("none"));
}

// An absent field hashes to a fixed constant. hasPassword contributes 0, 1 or 2 for none, false or
// true.
size_t qHash(const UserModel& u, size_t seed) {
    auto h = [](const std::optional<QString>& v) { return v ? qHash(*v) : size_t{0x9e37}; };
    return qHashMulti(seed, h(u.uid), h(u.displayName), h(u.phone), h(u.avatar), h(u.token), h(u.locale),
                      u.hasPassword ? (*u.hasPassword ? 2 : 1) : 0);
}
