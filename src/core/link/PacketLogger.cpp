#include "link/PacketLogger.h"

#include <QRegularExpression>

#include <algorithm>

#include "link/PacketM.h"
#include "platform/Clock.h"
#include "utils/Json.h"

namespace {

constexpr int64_t kMaxDurationMs = 604800000LL;

using Store = std::vector<std::shared_ptr<PacketM>>;

Store& packets() {
    static Store list;
    return list;
}

Store& commands() {
    static Store list;
    return list;
}

QString isoUtc(const QDateTime& t) { return t.toUTC().toString(Qt::ISODateWithMs); }

QString textForm(const Json& v) {
    if (v.is_string()) return json::toQString(v.get<std::string>());
    return json::dumpText(v);
}

bool isCid(const QString& cid) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_-]{16}$"));
    return re.match(cid).hasMatch();
}

Json boundedJson(const Json& value, int max) {
    const auto b = PacketLogger::_bounded(value, max);
    return b ? Json(json::toStd(*b)) : Json(nullptr);
}

}  // namespace

PacketM::PacketM(Json record, QDateTime at, QString from)
    : ts(std::move(at)), src(std::move(from)), _data(std::make_unique<Json>(std::move(record))) {}

PacketM::PacketM(const PacketM& other)
    : ts(other.ts), src(other.src), _data(std::make_unique<Json>(*other._data)) {}

PacketM& PacketM::operator=(const PacketM& other) {
    if (this != &other) {
        ts = other.ts;
        src = other.src;
        *_data = *other._data;
    }
    return *this;
}

PacketM::~PacketM() = default;

Json PacketM::toMap() const {
    Json m = Json::object();
    m["data"] = *_data;
    m["src"] = json::toStd(src);
    m["ts"] = json::toStd(isoUtc(ts));
    return m;
}

void PacketLogger::add(const Json& packet, const QString& src) {
    auto& list = packets();
    list.push_back(std::make_shared<PacketM>(packet, Clock::now(), src));
    if (static_cast<int>(list.size()) > kMaxPackets) list.erase(list.begin(), list.begin() + kPacketTrim);
}

PacketLogger::Records PacketLogger::getLogs() { return {packets().begin(), packets().end()}; }

std::optional<QString> PacketLogger::_bounded(const Json& value, int max) {
    if (value.is_null()) return std::nullopt;
    QString s = textForm(value);
    for (QChar& c : s) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_' ||
                        u == '.' || u == ':' || u == '-';
        if (!ok) c = QLatin1Char('_');
    }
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
    std::erase_if(list, [&](const auto& r) { return r->data().value("cid", std::string()) == json::toStd(cid); });

    const QDateTime now = Clock::now();
    Json d = Json::object();
    d["kind"] = "command";
    d["cid"] = json::toStd(cid);
    d["method"] = boundedJson(p->value("method", Json()), 100);
    d["mid"] = boundedJson(h->value("dst", Json()), 128);
    d["seq"] = h->value("seq", Json());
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
    const auto it = std::find_if(list.rbegin(), list.rend(),
                                 [&](const auto& r) { return r->data().value("cid", std::string()) == key; });
    if (it == list.rend()) return;
    PacketM& rec = **it;
    const QDateTime now = Clock::now();
    rec.data()["stage"] = "completed";
    rec.data()["outcome"] = boundedJson(Json(json::toStd(outcome)), 40);
    rec.data()["durationMs"] = std::clamp<int64_t>(rec.ts.msecsTo(now), 0, kMaxDurationMs);
    rec.data()["completedAt"] = json::toStd(isoUtc(now));
    if (errorCode && (errorCode->is_string() || errorCode->is_number()))
        rec.data()["errorCode"] = boundedJson(*errorCode, 50);
}

PacketLogger::Records PacketLogger::getCommandLogs() { return {commands().begin(), commands().end()}; }

void PacketLogger::clearForTests() {
    packets().clear();
    commands().clear();
}
