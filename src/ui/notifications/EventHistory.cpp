/*
 * Turns raw JSON history records into HistoryEvent values and derives everything the history
 * screen shows from a list of them. fromJson checks field kinds first and throws FormatError on a
 * bad one, then reads each optional field. The member functions turn an event into its sentence,
 * actor text, timestamp and filter keys. compute ties these together: it collects the actor,
 * entity and action options, clears selections that no longer exist, filters, sorts newest first
 * and groups by day label. The View holds pointers into the events vector, so that vector must
 * outlive it and stay unchanged.
 */
#include "notifications/EventHistory.h"

#include <QLocale>
#include <QTimeZone>
#include <algorithm>
#include <map>

#include "notifications/EventActorLabel.h"
#include "notifications/EventTimestamp.h"
#include "utils/Errors.h"

namespace {

QString t(const char* text) { return QCoreApplication::translate("EventsV", text); }

// Reads any scalar as text: booleans become "true" or "false", integers keep their full int64
// value, other numbers go through double, and arrays or objects are kept as their JSON dump.
// Absent and null both give nullopt, so callers cannot tell them apart.
std::optional<QString> textOf(const Json& map, const char* key) {
    if (!map.contains(key) || map[key].is_null()) return std::nullopt;
    const Json& v = map[key];
    if (v.is_string()) return QString::fromStdString(v.get<std::string>());
    if (v.is_boolean()) return v.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    if (v.is_number_integer()) return QString::number(v.get<int64_t>());
    if (v.is_number()) return QString::number(v.get<double>());
    return QString::fromStdString(v.dump());
}

// Accepts integers, and floats with no fraction below 9e15 in magnitude, so 3.0 gives 3. A value
// of 3.5, NaN or the string "3" throws FormatError naming the key. Absent or null give nullopt.
std::optional<int64_t> intOf(const Json& map, const char* key) {
    if (!map.contains(key) || map[key].is_null()) return std::nullopt;
    const Json& v = map[key];
    if (v.is_number_integer()) return v.get<int64_t>();
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (std::isfinite(d) && d == std::trunc(d) && std::abs(d) < 9e15) return static_cast<int64_t>(d);
    }
    throw FormatError(std::string("Invalid event field \"") + key + "\"");
}

// Validation only: a present, non-null value that is not a string throws, and nothing is returned.
void requireTextOrNull(const Json& map, const char* key) {
    if (map.contains(key) && !map[key].is_null() && !map[key].is_string())
        throw FormatError(std::string("Invalid event field \"") + key + "\"");
}

// The short codes of the demo history, read as the kinds they stand for.
MQTTEventType kindOf(const QString& type) {
    // A full name wins. NA from fromName counts as a match only when the text is literally "NA";
    // otherwise the short-code table is tried, and an unknown text ends as NA.
    const MQTTEventType exact = MQTTEventType::fromName(type);
    if (!(exact == MQTTEventType::NA) || type == QLatin1String("NA")) return exact;
    static const std::map<QString, MQTTEventType> shortCodes{
        {QStringLiteral("ESP_ONL"), MQTTEventType::ESP_ONLINE},
        {QStringLiteral("ESP_OFL"), MQTTEventType::ESP_OFFLINE},
        {QStringLiteral("DO_CHG"), MQTTEventType::DOUT_CHANGE},
        {QStringLiteral("SCH_RUN"), MQTTEventType::SCHED_RUN},
        {QStringLiteral("SCH_RCV"), MQTTEventType::SCHED_RECOVERY},
        {QStringLiteral("IFT_RUN"), MQTTEventType::IFTT_RUN},
        {QStringLiteral("SS_DSM"), MQTTEventType::SS_DISARM}};
    const auto it = shortCodes.find(type);
    return it == shortCodes.end() ? MQTTEventType::NA : it->second;
}

// True for absent and for empty text alike, so an empty msg2 falls back the same way as a missing
// one.
bool missing(const std::optional<QString>& s) { return !s || s->isEmpty(); }

// Unknown or absent platforms fall back to the generic "App".
QString platformLabel(const std::optional<QString>& p) {
    if (p == QStringLiteral("android")) return t("Android app");
    if (p == QStringLiteral("ios")) return t("iOS app");
    if (p == QStringLiteral("windows")) return t("Windows app");
    if (p == QStringLiteral("web")) return t("Web app");
    return t("App");
}

// Any other route gives empty text, which actorSummary then leaves out.
QString routeLabel(const std::optional<QString>& r) {
    if (r == QStringLiteral("local")) return t("Local connection");
    if (r == QStringLiteral("remote")) return t("Remote connection");
    return {};
}

}  // namespace

// The checks come first, so a bad msg, msg2, ev or index field throws before any field is read.
// msg, ev and index are only validated here.
HistoryEvent HistoryEvent::fromJson(const Json& map) {
    if (!map.is_object()) throw FormatError("Invalid event: not a map");
    requireTextOrNull(map, "msg");
    requireTextOrNull(map, "msg2");
    intOf(map, "ev");
    intOf(map, "index");
    HistoryEvent e;
    // A missing type reads as "NA". The received text is kept in typeText only when no kind was
    // found, and toEventStr shows it instead of a name.
    const QString type = textOf(map, "type").value_or(QStringLiteral("NA"));
    e.eventType = kindOf(type);
    if (e.eventType == MQTTEventType::NA) e.typeText = type;
    e.value1 = intOf(map, "v1");
    e.value2 = intOf(map, "v2");
    e.n = intOf(map, "n");
    e.sec = intOf(map, "sec");
    // ts and ts_server are parsed only when present. An unreadable value leaves the field empty
    // rather than throwing.
    if (map.contains("ts")) e.ts = parseEventTimestamp(map["ts"]);
    if (map.contains("ts_server")) e.tsServer = parseEventTimestamp(map["ts_server"]);
    e.msg2 = textOf(map, "msg2");
    e.a = textOf(map, "a");
    e.p = textOf(map, "p");
    e.r = textOf(map, "r");
    e.an = textOf(map, "an");
    e.ap4 = textOf(map, "ap4");
    e.act = textOf(map, "act");
    e.entity = textOf(map, "entity");
    e.op = textOf(map, "op");
    return e;
}

// Uses the module or server time chosen by selectEventTimestamp. With neither, it uses the epoch
// start in UTC, which puts such events toward the end of compute's newest-first order.
QDateTime HistoryEvent::effectiveTimestamp() const {
    const std::optional<QDateTime> chosen = selectEventTimestamp(ts, tsServer);
    return chosen ? *chosen : QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
}

// The label uses only the name and the phone digits. The filter key also has the actor kind to
// fall back on.
QString HistoryEvent::actorLabel() const { return eventActorLabel(an, ap4); }
QString HistoryEvent::actorFilterKey() const { return eventActorFilterKey(a, an, ap4); }

// Which parts appear depends on the actor kind, and they are joined with " · ". Example: a "app",
// ap4 "5678", p "ios" and r "remote" give "•••• 5678 · iOS app · Remote connection". schedule,
// mqtt, modbus, input, auto and system show only their source, and local shows no person. An
// unknown or absent kind shows just the label, which may be empty.
QString HistoryEvent::actorSummary() const {
    const QString label = actorLabel();
    const QString route = routeLabel(r);
    QStringList parts;
    auto addLabel = [&] {
        if (!label.isEmpty()) parts << label;
    };
    auto addRoute = [&] {
        if (!route.isEmpty()) parts << route;
    };
    const QString kind = a.value_or(QString());
    if (kind == QLatin1String("app")) {
        addLabel();
        parts << platformLabel(p);
        addRoute();
    } else if (kind == QLatin1String("web")) {
        addLabel();
        parts << t("Web app");
        addRoute();
    } else if (kind == QLatin1String("local")) {
        parts << t("Local web interface");
        addRoute();
    } else if (kind == QLatin1String("remote")) {
        addLabel();
        parts << t("RF remote");
    } else if (kind == QLatin1String("sms")) {
        addLabel();
        parts << t("SMS");
    } else if (kind == QLatin1String("iftt")) {
        addLabel();
        parts << t("IFTT");
    } else if (kind == QLatin1String("schedule")) {
        parts << t("Schedule");
    } else if (kind == QLatin1String("mqtt")) {
        parts << t("MQTT");
    } else if (kind == QLatin1String("modbus")) {
        parts << t("Modbus");
    } else if (kind == QLatin1String("input")) {
        parts << t("Physical input");
    } else if (kind == QLatin1String("auto")) {
        parts << t("Automatic control");
    } else if (kind == QLatin1String("system")) {
        parts << t("System");
    } else {
        addLabel();
    }
    return parts.join(QStringLiteral(" · "));
}

// Builds one event's sentence from its kind. Kinds not listed fall back to the kind's name, and NA
// falls back to the received type text.
QString HistoryEvent::toEventStr() const {
    const auto& k = eventType;
    // Schedules and scenes are named by msg2, else by the number in value1, else by nothing.
    auto nameOrNumber = [&]() -> QString {
        if (!missing(msg2)) return *msg2;
        return value1 ? QString::number(*value1) : QString();
    };
    // Example: value1 2, value2 1, n 3, sec 12 and no msg2 or act give "Output 3: On ×3 · 12s",
    // since the output number is value1 plus one. An act field decides on or off ahead of value2.
    // The count and seconds appear only when n is above 1.
    if (k == MQTTEventType::DOUT_CHANGE) {
        const QString name =
            missing(msg2) ? t("Output") + QLatin1Char(' ') + QString::number(value1.value_or(0) + 1) : *msg2;
        const bool on = act ? *act == QLatin1String("on") : value2 == 1;
        QString s = name + QStringLiteral(": ") + (on ? t("On") : t("Off"));
        const int64_t count = n.value_or(1);
        if (count > 1) {
            s += QStringLiteral(" ×") + QString::number(count);
            if (sec.value_or(0) > 0) s += QStringLiteral(" · ") + QString::number(*sec) + QLatin1Char('s');
        }
        return s;
    }
    // Shows value1 unchanged as the input number, or 0 when absent. value2 of 1 means Active;
    // anything else, or absent, means Inactive.
    if (k == MQTTEventType::DIN_CHANGE)
        return t("Input ") + QString::number(value1.value_or(0)) + t(" became ") +
               (value2 == 1 ? t("Active") : t("Inactive"));
    if (k == MQTTEventType::ESP_BOOT)
        return t("Device booted") + (msg2 ? QStringLiteral(" - ") + *msg2 : QString());
    if (k == MQTTEventType::ESP_REBOOT) return t("Device rebooted");
    if (k == MQTTEventType::ESP_ONLINE) return t("Device online");
    if (k == MQTTEventType::ESP_OFFLINE) return t("Device offline");
    if (k == MQTTEventType::SCHED_RUN) return t("Schedule ") + nameOrNumber() + t(" executed");
    if (k == MQTTEventType::SCHED_RECOVERY)
        return t("Schedule ") + nameOrNumber() + t(" resumed after power loss");
    if (k == MQTTEventType::IFTT_RUN)
        return t("IFTTT task executed") + (msg2 ? QStringLiteral(": ") + *msg2 : QString());
    if (k == MQTTEventType::IFTT_CLOUD_SMS_FAILED) return t("Cloud SMS could not be sent");
    if (k == MQTTEventType::SCENE_RUN) return t("Scenes") + QStringLiteral(": ") + nameOrNumber();
    // Reads as "<entity> <msg2>: <op>", with "item" and "update" standing in when entity or op is
    // absent.
    if (k == MQTTEventType::OBJECT_CHANGE)
        return entity.value_or(QStringLiteral("item")) + (msg2 ? QLatin1Char(' ') + *msg2 : QString()) +
               QStringLiteral(": ") + op.value_or(QStringLiteral("update"));
    if (k == MQTTEventType::SS_ARM) return t("Alarm armed");
    if (k == MQTTEventType::SS_DISARM) return t("Alarm disarmed");
    if (k == MQTTEventType::SS_TRG) return t("Zone ") + msg2.value_or(QString()) + t(" triggered");
    if (k == MQTTEventType::SS_SON) return t("Siren on");
    if (k == MQTTEventType::SS_SOF) return t("Siren off");
    if (k == MQTTEventType::NA) return typeText.value_or(QStringLiteral("NA"));
    return k.name();
}

// Entity and action keys fall back to the kind's name, so every event contributes one of each to
// the filter options.
QString HistoryEvent::entityKey() const { return entity ? *entity : eventType.name(); }
QString HistoryEvent::actionKey() const {
    if (op) return *op;
    if (act) return *act;
    return eventType.name();
}

namespace eventhistory {

// This order is the pill order and must follow the enum's values, since EventsV::pill indexes its
// buttons by enum value.
const std::vector<EventFilter>& filters() {
    static const std::vector<EventFilter> all{EventFilter::all, EventFilter::security, EventFilter::schedule,
                                              EventFilter::activity, EventFilter::system};
    return all;
}

QString filterLabel(EventFilter f) {
    switch (f) {
        case EventFilter::all:
            return t("All");
        case EventFilter::security:
            return t("Security");
        case EventFilter::schedule:
            return t("Program");
        case EventFilter::activity:
            return t("Activity");
        case EventFilter::system:
            return t("System");
    }
    return {};
}

// ESP_BOOT, ESP_REBOOT, DIN_CHANGE and NA match no category but all.
bool matches(EventFilter f, const MQTTEventType& k) {
    using K = MQTTEventType;
    switch (f) {
        case EventFilter::all:
            return true;
        case EventFilter::security:
            return k == K::SS_ARM || k == K::SS_DISARM || k == K::SS_TRG || k == K::SS_SON || k == K::SS_SOF;
        case EventFilter::schedule:
            return k == K::SCHED_RUN || k == K::SCHED_RECOVERY || k == K::IFTT_RUN ||
                   k == K::IFTT_CLOUD_SMS_FAILED || k == K::SCENE_RUN;
        case EventFilter::activity:
            return k == K::DOUT_CHANGE || k == K::OBJECT_CHANGE;
        case EventFilter::system:
            return k == K::ESP_ONLINE || k == K::ESP_OFFLINE;
    }
    return false;
}

// Alarm triggers, siren on and module offline are critical. Kinds not listed get the generic info
// icon.
Style styleFor(const MQTTEventType& k) {
    using K = MQTTEventType;
    if (k == K::SS_TRG || k == K::SS_SON)
        return {QStringLiteral("notification_important"), Severity::critical};
    if (k == K::ESP_OFFLINE) return {QStringLiteral("cloud_off"), Severity::critical};
    if (k == K::SS_ARM) return {QStringLiteral("shield"), Severity::warning};
    if (k == K::SS_DISARM) return {QStringLiteral("gpp_good"), Severity::success};
    if (k == K::SS_SOF) return {QStringLiteral("volume_off"), Severity::info};
    if (k == K::ESP_ONLINE) return {QStringLiteral("cloud_done"), Severity::success};
    if (k == K::ESP_BOOT) return {QStringLiteral("power_settings_new"), Severity::info};
    if (k == K::ESP_REBOOT) return {QStringLiteral("restart_alt"), Severity::info};
    if (k == K::SCHED_RUN) return {QStringLiteral("schedule"), Severity::info};
    if (k == K::SCHED_RECOVERY) return {QStringLiteral("restore"), Severity::success};
    if (k == K::IFTT_RUN) return {QStringLiteral("bolt"), Severity::info};
    if (k == K::IFTT_CLOUD_SMS_FAILED) return {QStringLiteral("sms_failed"), Severity::warning};
    if (k == K::SCENE_RUN) return {QStringLiteral("auto_awesome"), Severity::info};
    if (k == K::OBJECT_CHANGE) return {QStringLiteral("edit_note"), Severity::info};
    if (k == K::DOUT_CHANGE) return {QStringLiteral("lightbulb_outline"), Severity::info};
    if (k == K::DIN_CHANGE) return {QStringLiteral("sensors"), Severity::info};
    return {QStringLiteral("info_outline"), Severity::info};
}

// Uses English day and month names whatever the app language. The label carries no year.
QString dayLabel(const QDateTime& time) {
    return QLocale(QLocale::English).toString(time.toLocalTime(), QStringLiteral("ddd d MMM"));
}

// Counts by category only, ignoring the actor, entity and action selections.
int countFor(const std::vector<HistoryEvent>& events, EventFilter f) {
    return static_cast<int>(std::count_if(events.begin(), events.end(),
                                          [f](const HistoryEvent& e) { return matches(f, e.eventType); }));
}

View compute(const std::vector<HistoryEvent>& events, Selection& sel) {
    View view;
    std::map<QString, QString> actors;  // key -> label (the later event wins)
    QSet<QString> entities, actions;
    std::vector<QString> keys;
    keys.reserve(events.size());
    // Each event's actor key is its label when it has one, else its actor kind or "Unknown".
    // keys[i] is kept per event so the filter pass below need not recompute it. Keys without a
    // label get their actorSummary as option text.
    for (const HistoryEvent& e : events) {
        const QString label = e.actorLabel();
        keys.push_back(label.isEmpty() ? eventActorFilterKey(e.a, e.an, e.ap4) : label);
        actors[keys.back()] = label.isEmpty() ? e.actorSummary() : label;
        entities.insert(e.entityKey());
        actions.insert(e.actionKey());
    }
    // The map yields key order, and the stable sort by label keeps that order among equal labels.
    for (const auto& [key, label] : actors) view.actorOptions.emplace_back(key, label);
    std::stable_sort(view.actorOptions.begin(), view.actorOptions.end(),
                     [](const auto& x, const auto& y) { return x.second < y.second; });
    view.entityOptions = QStringList(entities.begin(), entities.end());
    view.entityOptions.sort();
    view.actionOptions = QStringList(actions.begin(), actions.end());
    view.actionOptions.sort();
    // A selection that matches no event in the new history is dropped, and the caller's Selection
    // sees the change.
    if (sel.actor && actors.find(*sel.actor) == actors.end()) sel.actor.reset();
    if (sel.entity && !entities.contains(*sel.entity)) sel.entity.reset();
    if (sel.action && !actions.contains(*sel.action)) sel.action.reset();

    // pos is the event's place among the kept ones and serves only to break ties in time.
    struct Kept {
        const HistoryEvent* e;
        qint64 ms;
        size_t pos;
    };
    std::vector<Kept> kept;
    for (size_t i = 0; i < events.size(); ++i) {
        const HistoryEvent& e = events[i];
        if (!matches(sel.pill, e.eventType)) continue;
        if (sel.actor && keys[i] != *sel.actor) continue;
        if (sel.entity && e.entityKey() != *sel.entity) continue;
        if (sel.action && e.actionKey() != *sel.action) continue;
        kept.push_back({&e, e.effectiveTimestamp().toMSecsSinceEpoch(), kept.size()});
    }
    // Newest first. Among equal times the event later in the input comes first: two events at the
    // same millisecond with pos 0 and 1 show pos 1 on top.
    std::sort(kept.begin(), kept.end(), [](const Kept& x, const Kept& y) {
        if (x.ms != y.ms) return x.ms > y.ms;
        return x.pos > y.pos;
    });
    // Groups are keyed by label text, so an event whose label was already used joins that group
    // even if other days came between.
    std::map<QString, size_t> dayIndex;
    // Sorted events run through each day in one stretch: the label is made once per day.
    QDate lastDate;
    QString day;
    for (const Kept& k : kept) {
        view.shown.push_back(k.e);
        // The stored milliseconds are turned back into local time to find the local date. The
        // label is recomputed only when that date changes.
        const QDateTime local = QDateTime::fromMSecsSinceEpoch(k.ms, Qt::LocalTime);
        if (local.date() != lastDate) {
            lastDate = local.date();
            day = dayLabel(local);
        }
        auto it = dayIndex.find(day);
        if (it == dayIndex.end()) {
            it = dayIndex.emplace(day, view.days.size()).first;
            view.days.emplace_back(day, std::vector<const HistoryEvent*>{});
        }
        view.days[it->second].second.push_back(k.e);
    }
    return view;
}

}  // namespace eventhistory
