#include "link/PacketLogger.h"

#include <QRegularExpression>
#include <algorithm>

#include "link/PacketM.h"
#include "platform/Clock.h"
#include "utils/Json.h"

namespace {

// The upper clamp of a command's recorded duration, in milliseconds: seven days.
constexpr int64_t kMaxDurationMs = 604800000LL;

using Store = std::vector<std::shared_ptr<PacketM>>;

Store& packets() {
    static Store list;
    return list;
}

qsizetype& packetBytes() {
    static qsizetype total = 0;
    return total;
}

// Removes the `count` oldest packets.
void dropOldest(int count) {
    // Count is clamped to the list size, and the byte total drops by each removed packet, so
    // packetBytes stays the sum of the kept packets.
    auto& list = packets();
    count = std::min<int>(count, static_cast<int>(list.size()));
    for (int i = 0; i < count; ++i) packetBytes() -= list[i]->bytes();
    list.erase(list.begin(), list.begin() + count);
}

Store& commands() {
    static Store list;
    return list;
}

QString isoUtc(const QDateTime& t) { return t.toUTC().toString(Qt::ISODateWithMs); }

// A string value gives its text without JSON quotes; any other value gives its JSON text.
QString textForm(const Json& v) {
    if (v.is_string()) return json::toQString(v.get<std::string>());
    return json::dumpText(v);
}

bool isCid(const QString& cid) {
    // A correlation id must be exactly 16 letters, digits, underscores or dashes, otherwise
    // startCommand records nothing.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_-]{16}$"));
    return re.match(cid).hasMatch();
}

Json boundedJson(const Json& value, int max) {
    const auto b = PacketLogger::_bounded(value, max);
    // A null value gives JSON null, since _bounded answers none for it.
    return b ? Json(json::toStd(*b)) : Json(nullptr);
}

}  // namespace

PacketM::PacketM(Json record, QDateTime at, QString from)
    : ts(std::move(at)), src(std::move(from)), _data(std::make_shared<const Json>(std::move(record))) {}

PacketM::PacketM(std::shared_ptr<const Json> record, QDateTime at, QString from, qsizetype bytes)
    : ts(std::move(at)),
      src(std::move(from)),
      _data(record ? std::move(record) : std::make_shared<const Json>()),
      _bytes(bytes) {}

PacketM::PacketM(const PacketM& other) = default;
PacketM& PacketM::operator=(const PacketM& other) = default;
PacketM::~PacketM() = default;

void PacketM::setData(Json record) { _data = std::make_shared<const Json>(std::move(record)); }

Json PacketM::toMap() const {
    Json m = Json::object();
    m["data"] = *_data;
    m["src"] = json::toStd(src);
    m["ts"] = json::toStd(isoUtc(ts));
    return m;
}

void PacketLogger::add(std::shared_ptr<const Json> packet, const QString& src, qsizetype bytes) {
    if (!packet) return;
    // A negative size counts as 0.
    bytes = std::max<qsizetype>(0, bytes);
    if (bytes > kMaxPacketBytes) {
        // Too large to keep: a stand-in says what it was.
        Json standIn = Json::object();
        standIn["omitted"] = "too large";
        standIn["bytes"] = static_cast<int64_t>(bytes);
        const Json* method = nullptr;
        // The method is looked up at the top level first, then inside an object payload; only a
        // string method is kept, cleaned and cut to 100 characters.
        if (packet->is_object()) {
            if (const auto m = packet->find("method"); m != packet->end()) {
                method = &*m;
            } else if (const auto p = packet->find("payload"); p != packet->end() && p->is_object()) {
                if (const auto pm = p->find("method"); pm != p->end()) method = &*pm;
            }
        }
        standIn["method"] = method && method->is_string() ? boundedJson(*method, 100) : Json(nullptr);
        packet = std::make_shared<const Json>(std::move(standIn));
        bytes = static_cast<qsizetype>(json::dump(*packet).size());
    }
    auto& list = packets();
    // The instant in UTC: a local time would look up the time zone for every packet.
    list.push_back(std::make_shared<PacketM>(
        std::move(packet), QDateTime::fromMSecsSinceEpoch(Clock::nowMs(), Qt::UTC), src, bytes));
    packetBytes() += bytes;
    // The count trim: at 1,001 packets the 50 oldest go, leaving 951.
    if (static_cast<int>(list.size()) > kMaxPackets) dropOldest(kPacketTrim);
    // The newest packet always stays; older ones go while the history is over its byte budget.
    qsizetype over = packetBytes() - kMaxPacketLogBytes;
    int drop = 0;
    while (over > 0 && drop + 1 < static_cast<int>(list.size())) over -= list[drop++]->bytes();
    if (drop > 0) dropOldest(drop);
}

void PacketLogger::add(const Json& packet, const QString& src) {
    const qsizetype bytes = static_cast<qsizetype>(json::dump(packet).size());
    add(std::make_shared<const Json>(packet), src, bytes);
}

PacketLogger::Records PacketLogger::getLogs() { return {packets().begin(), packets().end()}; }

std::optional<QString> PacketLogger::_bounded(const Json& value, int max) {
    if (value.is_null()) return std::nullopt;
    QString s = textForm(value);
    // Replacement works per UTF-16 unit, so a character outside the basic plane becomes two
    // underscores.
    for (QChar& c : s) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
                        u == '_' || u == '.' || u == ':' || u == '-';
        if (!ok) c = QLatin1Char('_');
    }
    // The cut comes after replacement and counts UTF-16 units.
    if (s.size() > max) s.truncate(max);
    return s;
}

void PacketLogger::startCommand(const Json& envelope) {
    if (!envelope.is_object()) return;
    const auto h = envelope.find("header");
    const auto p = envelope.find("payload");
    if (h == envelope.end() || p == envelope.end() || !h->is_object() || !p->is_object()) return;
    const auto cidIt = h->find("cid");
    const QString cid = cidIt == h->end() ? QString() : textForm(*cidIt);
    if (!isCid(cid)) return;

    auto& list = commands();
    // A resent request with the same id replaces its earlier record rather than adding a second
    // one.
    std::erase_if(list,
                  [&](const auto& r) { return r->data().value("cid", std::string()) == json::toStd(cid); });

    const QDateTime now = Clock::now();
    Json d = Json::object();
    d["kind"] = "command";
    d["cid"] = json::toStd(cid);
    d["method"] = boundedJson(p->value("method", Json()), 100);
    d["mid"] = boundedJson(h->value("dst", Json()), 128);
    d["seq"] = h->value("seq", Json());
    // Every command record is marked as sent through the backend socket.
    d["transport"] = "remote_ws";
    d["stage"] = "sent";
    d["outcome"] = "pending";
    d["startedAt"] = json::toStd(isoUtc(now));
    list.push_back(std::make_shared<PacketM>(std::move(d), now, QStringLiteral("remote")));
    while (static_cast<int>(list.size()) > kMaxCommands) list.erase(list.begin());
}

void PacketLogger::finishCommand(const QString& cid, const QString& outcome, const Json* errorCode) {
    auto& list = commands();
    const std::string key = json::toStd(cid);
    // Searched from the newest record, so the latest request with that id is completed.
    const auto it = std::find_if(list.rbegin(), list.rend(),
                                 [&](const auto& r) { return r->data().value("cid", std::string()) == key; });
    if (it == list.rend()) return;
    PacketM& rec = **it;
    const QDateTime now = Clock::now();
    Json d = rec.data();  // a command record is small and the client's own
    d["stage"] = "completed";
    d["outcome"] = boundedJson(Json(json::toStd(outcome)), 40);
    // Duration runs from the record's ts, set at startCommand, to now, clamped to 0 through seven
    // days so a clock stepped back gives 0.
    d["durationMs"] = std::clamp<int64_t>(rec.ts.msecsTo(now), 0, kMaxDurationMs);
    d["completedAt"] = json::toStd(isoUtc(now));
    // Any other kind of error code, such as an object or array, is left out.
    if (errorCode && (errorCode->is_string() || errorCode->is_number()))
        d["errorCode"] = boundedJson(*errorCode, 50);
    rec.setData(std::move(d));
}

PacketLogger::Records PacketLogger::getCommandLogs() { return {commands().begin(), commands().end()}; }

void PacketLogger::clearForTests() {
    packets().clear();
    packetBytes() = 0;
    commands().clear();
}
