/*
 * Reads and writes a module's schedules as JSON in two wire generations, and derives the numbers
 * and texts the UI shows from them. ScheduleM::fromMap picks the legacy reader when any legacy key
 * is present and the current reader otherwise. Both fill the shared fields through readCommon,
 * whose helpers throw JsonTypeError on a value of the wrong JSON type, while "f", "t" and the
 * legacy clock fields fall back to defaults instead. toMap and toMap_v0 write the two forms back
 * and leave out absent fields. getInstances computes a start index from which ScheduleInstances
 * produces periodic run times one at a time.
 */
#include "automation/ScheduleM.h"

#include <QCoreApplication>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <functional>

#include "automation/AutomationModuleView.h"
#include "records/UtcTime.h"
#include "utils/Json.h"

namespace {

// Indexed by bit of the day mask, so index 0 is Saturday and index 6 is Friday. The texts are only
// marked for translation here under the "ScheduleM" context and are translated when the names are
// built.
constexpr const char* kWeekDays[] = {
    QT_TRANSLATE_NOOP("ScheduleM", "Sa"), QT_TRANSLATE_NOOP("ScheduleM", "Su"),
    QT_TRANSLATE_NOOP("ScheduleM", "Mo"), QT_TRANSLATE_NOOP("ScheduleM", "Tu"),
    QT_TRANSLATE_NOOP("ScheduleM", "We"), QT_TRANSLATE_NOOP("ScheduleM", "Th"),
    QT_TRANSLATE_NOOP("ScheduleM", "Fr"),
};

// Every key a map must hold for the legacy reading; tested in this order.
constexpr const char* kLegacyKeys[] = {"id", "name", "h", "m", "s"};

// Lets a reader accept either of two key names, preferring the first. It returns `b` whenever `a`
// is absent or null, even when `b` is absent too: {"cmd": null, "state": 0} reads "state".
const char* firstKey(const Json& map, const char* a, const char* b) {
    const auto it = map.find(a);
    return it != map.end() && !it->is_null() ? a : b;
}

// A list of integers under `key`: absent or null gives an empty list; anything else but a list of
// integers fails the read.
std::vector<int64_t> intList(const Json& map, const char* key) {
    const auto it = map.find(key);
    if (it == map.end() || it->is_null()) return {};
    if (!it->is_array()) throw JsonTypeError(std::string("field \"") + key + "\" expects a list of integers");
    std::vector<int64_t> out;
    out.reserve(it->size());
    for (const auto& v : *it) {
        // A float such as 1.5 or a string anywhere in the list fails the whole read rather than
        // being skipped.
        if (!v.is_number_integer())
            throw JsonTypeError(std::string("field \"") + key + "\" holds a non-integer");
        out.push_back(v.get<int64_t>());
    }
    return out;
}

// Absent or null "ifs" gives an empty list. Each element must be an object that IfBase::fromMap
// turns into an IfDIO, and any other condition kind throws with its type name.
std::vector<IfDIO> conditionList(const Json& map) {
    const auto it = map.find("ifs");
    if (it == map.end() || it->is_null()) return {};
    if (!it->is_array()) throw JsonTypeError("field \"ifs\" expects a list of conditions");
    std::vector<IfDIO> out;
    for (const auto& v : *it) {
        if (!v.is_object()) throw JsonTypeError("a schedule condition must be an object");
        const auto cond = IfBase::fromMap(v);
        const auto* dio = dynamic_cast<const IfDIO*>(cond.get());
        if (!dio)
            throw JsonTypeError("a schedule cannot hold a condition of kind " +
                                cond->type().toString().toStdString());
        out.push_back(*dio);
    }
    return out;
}

// An absent "zones" gives an empty list, and so does a value for which json::tolist yields none.
// This reader therefore never leaves a schedule's zones absent, and toMap writes them back as a
// list.
std::vector<ZoneM> zoneList(const Json& map) {
    const auto it = map.find("zones");
    if (it == map.end()) return {};
    return json::tolist<ZoneM>(*it, ZoneM::fromMap).value_or(std::vector<ZoneM>{});
}

// The integer under `key` when it is one and lies in [lo, hi]; otherwise none (never fails).
std::optional<int64_t> intInRange(const Json& map, const char* key, int64_t lo, int64_t hi) {
    const auto it = map.find(key);
    if (it == map.end() || !it->is_number_integer()) return std::nullopt;
    const auto v = json::truncIntValue(*it);
    if (!v || *v < lo || *v > hi) return std::nullopt;
    return v;
}

// The seasonal adjustment is read in percents up to a hundred-fold.
constexpr int64_t kMaxSeasonalPercent = 10000;

// A count of seconds under `key`: an integer or none (anything else fails the read); one beyond the
// range of seconds reads as none.
std::optional<int64_t> seconds(const Json& map, const char* key) {
    return utctime::secondsInRange(json::strictInt(map, key));
}

// A "t" that is not an integer in 0 .. 2 reads as 0, which is Undefined. For example, "t": 5 gives
// Undefined, so a read schedule always has a type set.
SchedIntervalType readType(const Json& map) {
    return SchedIntervalType::fromInt(intInRange(map, "t", 0, 2).value_or(0));
}

// The fields both generations share.
void readCommon(ScheduleM& s, const Json& map) {
    s.enabled = json::flag(map, "e");
    s.enabledSeasonalAdjust = json::flag(map, "esa");
    s.seasonalAdjust = json::strictInt(map, "sa");
    // An out-of-range percent is dropped rather than clamped: 12000 reads as absent, which
    // totalWateringLength counts as 100.
    if (s.seasonalAdjust && (*s.seasonalAdjust < 0 || *s.seasonalAdjust > kMaxSeasonalPercent))
        s.seasonalAdjust.reset();
    s.firstEpoch = seconds(map, "fe");
    s.period = seconds(map, "per");
    s.wd = json::strictInt(map, "wd");
    s.ends = intList(map, "es");
    // This can throw, so a single bad condition aborts the read of the whole schedule.
    s.ifs = conditionList(map);
    s.type = readType(map);
    s.zones = zoneList(map);
}

// Writes the numeric code, or JSON null when no type is set.
Json typeValue(const std::optional<SchedIntervalType>& t) { return t ? Json(t->code()) : Json(nullptr); }

// Only a command of exactly 1 reads as On. An absent command or any other number reads as Off.
QString onOff(const std::optional<int64_t>& cmd) {
    return cmd == 1 ? QCoreApplication::translate("ZoneM", "On")
                    : QCoreApplication::translate("ZoneM", "Off");
}

// For n == 1 the singular text is used unchanged; otherwise the plural text gets n for %1. Both
// texts must be marked under the "ScheduleM" context for a translation to be found.
QString unitText(int64_t n, const char* one, const char* many) {
    return n == 1 ? QCoreApplication::translate("ScheduleM", one)
                  : QCoreApplication::translate("ScheduleM", many).arg(n);
}

}  // namespace

// ---- SchedIntervalType

SchedIntervalType SchedIntervalType::fromInt(int64_t code) {
    // Any number other than 1 or 2, including 0 and negatives, gives Undefined.
    switch (code) {
        case Weekly:
            return Weekly;
        case Periodic:
            return Periodic;
        default:
            return Undefined;
    }
}

const char* SchedIntervalType::name() const {
    switch (_code) {
        case Weekly:
            return "Weekly";
        case Periodic:
            return "Periodic";
        default:
            return "Undefined";
    }
}

// ---- ZoneM

ZoneM ZoneM::fromMap(const Json& map) {
    // Turns an absent value into a throw naming the key. A missing "sid", or a "dur" or "del"
    // beyond the range of seconds (which reads as none), fails the whole zone.
    const auto required = [&](const char* key, const std::optional<int64_t>& v) {
        if (!v) throw JsonTypeError(std::string("zone field \"") + key + "\" is required");
        return *v;
    };
    ZoneM z;
    z.subNodeId = required("sid", json::strictInt(map, "sid"));
    z.duration = required("dur", seconds(map, "dur"));
    z.delay = required("del", seconds(map, "del"));
    // The legacy "state" key is read only when "cmd" is absent or null.
    z.cmd = json::strictInt(map, firstKey(map, "cmd", "state"));
    return z;
}

Json ZoneM::toMap() const {
    Json m = Json::object();
    m["sid"] = subNodeId;
    m["dur"] = duration;
    m["del"] = delay;
    // The command is written only when it is set, so a zone without one is read back without one.
    if (cmd) m["cmd"] = *cmd;
    return m;
}

Json ZoneM::toMap_v0() const {
    Json m = Json::object();
    m["sid"] = subNodeId;
    m["dur"] = duration;
    m["del"] = delay;
    // The legacy form always carries "state", and an unset command is sent as 1.
    m["state"] = cmd.value_or(1);
    return m;
}

QString ZoneM::toJson() const { return json::dumpText(toMap()); }

QString ZoneM::toString() const {
    return QStringLiteral("ZoneM(subNodeId: %1, duration: %2, delay: %3)")
        .arg(subNodeId)
        .arg(duration)
        .arg(delay);
}

QString ZoneM::getDuration() const {
    // The minutes are printed with two decimals, then trailing zeros and a bare dot are trimmed.
    // For example, 90 s gives "1.50", which becomes "1.5", and 120 s gives "2.00", which becomes
    // "2".
    QString minutes = QString::number(static_cast<double>(duration) / 60.0, 'f', 2);
    while (minutes.endsWith(QLatin1Char('0'))) minutes.chop(1);
    if (minutes.endsWith(QLatin1Char('.'))) minutes.chop(1);
    if (minutes == QLatin1String("-0")) minutes = QStringLiteral("0");
    return QCoreApplication::translate("ZoneM", "%1 min %2").arg(minutes, onOff(cmd));
}

QString ZoneM::getDurationDelay() const {
    // Both numbers go through duration_to_readable, so a delay of 0 reads as "0 seconds".
    return QCoreApplication::translate("ZoneM", "After %1, %2 %3")
        .arg(ScheduleM::duration_to_readable(delay), ScheduleM::duration_to_readable(duration), onOff(cmd));
}

// Ignoring the command keeps equality consistent with hash, which mixes the same three fields.
bool ZoneM::operator==(const ZoneM& o) const {
    return subNodeId == o.subNodeId && duration == o.duration && delay == o.delay;
}

std::size_t ZoneM::hash() const {
    const std::hash<int64_t> h;
    // With XOR, equal hashes cancel: when duration equals delay, the result is h(subNodeId) alone.
    return h(subNodeId) ^ h(duration) ^ h(delay);
}

// ---- ScheduleInstances

ScheduleInstances::ScheduleInstances(int64_t firstEpochSec, int64_t periodSec, int64_t startIndex)
    : _first(firstEpochSec), _period(periodSec), _k(startIndex) {}

// Computes first + k·period with overflow checks. A non-positive period (including a
// default-constructed sequence) or an overflow yields none without advancing k, so every later
// call yields none too. For example, first 1000, period 60 and k 2 give 1120, and the next call
// gives 1180.
std::optional<QDateTime> ScheduleInstances::next() {
    int64_t offset = 0;
    int64_t at = 0;
    if (_period <= 0 || __builtin_mul_overflow(_k, _period, &offset) ||
        __builtin_add_overflow(_first, offset, &at))
        return std::nullopt;
    // The instant is returned as a local date-time.
    const QDateTime t = QDateTime::fromSecsSinceEpoch(at);
    ++_k;
    return t;
}

// ---- ScheduleM

ScheduleM ScheduleM::fromMap(const Json& map) {
    // Any non-object, including null, fails before any field is looked at.
    if (!map.is_object()) throw JsonTypeError("a schedule must be an object");
    // One legacy key is enough to read the whole map as legacy, even when current keys are present
    // as well.
    for (const char* key : kLegacyKeys)
        if (map.contains(key)) return fromMap_v0(map);
    ScheduleM s;
    s.name = json::text(map, "n");
    s.id = json::strictInt(map, "i");
    // A flags value outside a byte, or one that is not an integer, reads as 0 without failing.
    s.flags = intInRange(map, "f", 0, 255).value_or(0);
    s.starts = intList(map, "ss");
    readCommon(s, map);
    return s;
}

ScheduleM ScheduleM::fromMap_v0(const Json& map) {
    ScheduleM s;
    // Legacy names are preferred, but a legacy map may also carry the current "n" and "i".
    s.name = json::text(map, firstKey(map, "name", "n"));
    s.id = json::strictInt(map, firstKey(map, "id", "i"));
    // The legacy form has no flags, so resume-after-power-loss is always off after such a read.
    s.flags = 0;
    // _legacy_hm_to_start_v0: one start from "h" and "m" when both are integers of a clock
    // ("s" is not read).
    const auto h = intInRange(map, "h", 0, 23);
    const auto m = intInRange(map, "m", 0, 59);
    // For example, h 6 and m 30 give the single start 390. If either value is out of range or
    // missing, the starts come from "ss" instead.
    if (h && m)
        s.starts = {*h * 60 + *m};
    else
        s.starts = intList(map, "ss");
    readCommon(s, map);
    return s;
}

Json ScheduleM::toMap() const {
    Json m = Json::object();
    if (name) m["n"] = json::toStd(*name);
    if (id) m["i"] = *id;
    if (enabled) m["e"] = *enabled;
    if (enabledSeasonalAdjust) m["esa"] = *enabledSeasonalAdjust;
    if (seasonalAdjust) m["sa"] = *seasonalAdjust;
    if (flags != 0) m["f"] = flags;
    // The periodic fields are written only for a periodic schedule, and "wd" only for a weekly
    // one, so a field of the other kind is lost on a round trip.
    if (type == SchedIntervalType::Periodic) {
        if (firstEpoch) m["fe"] = *firstEpoch;
        if (period) m["per"] = *period;
    }
    if (type == SchedIntervalType::Weekly && wd) m["wd"] = *wd;
    if (!starts.empty()) m["ss"] = starts;
    if (!ends.empty()) m["es"] = ends;
    if (!ifs.empty()) {
        Json list = Json::array();
        for (const auto& c : ifs) list.push_back(c.toMap());
        m["ifs"] = std::move(list);
    }
    // "t" is always present, as null when no type is set.
    m["t"] = typeValue(type);
    // Absent zones are written as null, which keeps them distinct from an empty list.
    if (zones) {
        Json list = Json::array();
        for (const auto& z : *zones) list.push_back(z.toMap());
        m["zones"] = std::move(list);
    } else {
        m["zones"] = nullptr;
    }
    return m;
}

Json ScheduleM::toMap_v0() const {
    Json m = Json::object();
    if (name) m["name"] = json::toStd(*name);
    if (id) m["id"] = *id;
    if (enabled) m["e"] = *enabled;
    if (enabledSeasonalAdjust) m["esa"] = *enabledSeasonalAdjust;
    if (seasonalAdjust) m["sa"] = *seasonalAdjust;
    if (type == SchedIntervalType::Weekly) {
        if (wd) m["wd"] = *wd;
        if (!starts.empty()) {
            const int64_t first = starts.front();
            // The legacy form holds a single clock time, so only the first start is sent. The
            // minute is brought into 0 .. 59 even for a negative start, while the hour uses
            // truncating division. For example, 390 gives h 6 and m 30.
            const int64_t minute = ((first % 60) + 60) % 60;
            m["h"] = first / 60;
            m["m"] = minute;
            m["s"] = 0;
        }
    }
    if (type == SchedIntervalType::Periodic) {
        if (firstEpoch) m["fe"] = *firstEpoch;
        if (period) m["per"] = *period;
    }
    m["t"] = typeValue(type);
    // A legacy module gets only the steps that last; a record without steps sends an empty list.
    Json list = Json::array();
    for (const auto& z : zones.value_or(std::vector<ZoneM>{}))
        if (z.duration != 0) list.push_back(z.toMap_v0());
    m["zones"] = std::move(list);
    return m;
}

QString ScheduleM::toJson() const { return json::dumpText(toMap()); }

// Each argument that is set replaces its field; an unset one keeps the copy's value. A field
// therefore cannot be cleared to absent through CopyArgs.
ScheduleM ScheduleM::copyWith(const CopyArgs& args) const {
    ScheduleM s = *this;
    if (args.enabled) s.enabled = args.enabled;
    if (args.ends) s.ends = *args.ends;
    if (args.firstEpoch) s.firstEpoch = args.firstEpoch;
    if (args.period) s.period = args.period;
    if (args.starts) s.starts = *args.starts;
    if (args.type) s.type = args.type;
    if (args.wd) s.wd = args.wd;
    return s;
}

ScheduleM ScheduleM::copyWith() const { return copyWith(CopyArgs{}); }

// An empty name counts as no name. Without an id, the text falls back to "?".
QString ScheduleM::name_for_ui() const {
    if (name && !name->isEmpty()) return *name;
    return id ? itemNumber(*id) : QStringLiteral("?");
}

std::array<bool, 7> ScheduleM::customWeekDayIsSelected() const {
    std::array<bool, 7> days{};
    // Bit i of wd gives days[i], and bits above 6 are ignored. An absent mask selects no day, and
    // wd 5 selects Saturday and Monday.
    for (int bit = 0; bit < 7; ++bit) days[bit] = wd && (*wd & (int64_t{1} << bit));
    return days;
}

void ScheduleM::setCustomWeekDayIsSelected(const std::array<bool, 7>& days) {
    int64_t mask = 0;
    for (int bit = 0; bit < 7; ++bit)
        if (days[bit]) mask |= int64_t{1} << bit;
    // The whole mask is replaced, so bits above 6 are cleared. Selecting no day stores 0 rather
    // than leaving wd absent.
    wd = mask;
}

bool ScheduleM::hasSelectedDays() const {
    const auto days = customWeekDayIsSelected();
    // Only bits 0 .. 6 count, so a mask with only higher bits set has no selected day.
    return std::any_of(days.begin(), days.end(), [](bool d) { return d; });
}

// Only bit 0 changes; every other flag bit is kept.
void ScheduleM::setResumeAfterPowerLoss(bool on) {
    if (on)
        flags |= 1;
    else
        flags &= ~int64_t{1};
}

QString ScheduleM::getSelectedWeekDaysNames() const {
    QStringList names;
    const auto days = customWeekDayIsSelected();
    for (int bit = 0; bit < 7; ++bit)
        if (days[bit]) names << QCoreApplication::translate("ScheduleM", kWeekDays[bit]);
    // A placeholder is shown when no day bit is set.
    if (names.isEmpty()) return QCoreApplication::translate("ScheduleM", "Select days");
    return names.join(QLatin1Char(' '));
}

QString ScheduleM::getStartTimes() const {
    if (starts.empty()) return QCoreApplication::translate("ScheduleM", "Select times");
    QStringList times;
    // The starts are shown in their stored order, each through toHM, separated by two spaces.
    for (const int64_t s : starts) times << toHM(s);
    return times.join(QStringLiteral("  "));
}

// Every delay counts from the start of the run, so the run lasts until the latest end of any step.
// For example, steps (delay 0, duration 600) and (delay 300, duration 600) give 900; with the
// adjustment on at 150, that becomes 1350. Absent zones give 0.
int64_t ScheduleM::totalWateringLength() const {
    int64_t longest = 0;
    for (const auto& z : zones.value_or(std::vector<ZoneM>{}))
        longest = std::max(longest, z.delay + z.duration);
    // The percent is applied only when the adjustment is enabled, and an absent percent then
    // counts as 100.
    const double factor = enabledSeasonalAdjust.value_or(false) ? seasonalAdjust.value_or(100) / 100.0 : 1.0;
    // Truncation drops any fraction of a second: 901 at 50 percent gives 450.
    return static_cast<int64_t>(std::trunc(static_cast<double>(longest) * factor));
}

QDateTime ScheduleM::first_epoch_dateTime() const {
    // An absent firstEpoch gives an invalid date-time; otherwise the result is a local date-time.
    return firstEpoch ? QDateTime::fromSecsSinceEpoch(*firstEpoch) : QDateTime();
}

ScheduleInstances ScheduleM::getInstances(const QDateTime& from) const {
    // Both counts must lie within the range of seconds and the period must be positive; otherwise
    // the sequence is empty.
    if (!utctime::secondsInRange(firstEpoch) || !utctime::secondsInRange(period) || *period <= 0) return {};
    int64_t k = 0;
    const int64_t firstMs = *firstEpoch * 1000;
    // k is the ceiling of the elapsed whole seconds over the period, so the first instance falls
    // at or after `from`. For example, first 1000, period 60 and `from` at 1061 s give seconds 61
    // and k = (61 + 59) / 60 = 2, so the first instance is at 1120.
    if (from.toMSecsSinceEpoch() > firstMs) {
        const int64_t seconds = (from.toMSecsSinceEpoch() - firstMs) / 1000;
        k = (seconds + *period - 1) / *period;
    }
    return ScheduleInstances(*firstEpoch, *period, k);
}

// A debugging text: absent fields print "null", and the conditions appear only as a count.
QString ScheduleM::toString() const {
    const auto opt = [](const std::optional<int64_t>& v) {
        return v ? QString::number(*v) : QStringLiteral("null");
    };
    const auto optFlag = [](const std::optional<bool>& v) {
        return v ? (*v ? QStringLiteral("true") : QStringLiteral("false")) : QStringLiteral("null");
    };
    const auto list = [](const std::vector<int64_t>& v) {
        QStringList parts;
        for (const int64_t x : v) parts << QString::number(x);
        return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
    };
    QStringList zoneTexts;
    for (const auto& z : zones.value_or(std::vector<ZoneM>{})) zoneTexts << z.toString();
    return QStringLiteral(
               "ScheduleM(name: %1, id: %2, firstEpoch: %3, period: %4, enabled: %5, "
               "enabledSeasonalAdjust: %6, seasonalAdjust: %7, flags: %8, wd: %9, ")
               .arg(name.value_or(QStringLiteral("null")), opt(id), opt(firstEpoch), opt(period),
                    optFlag(enabled), optFlag(enabledSeasonalAdjust), opt(seasonalAdjust),
                    QString::number(flags), opt(wd)) +
           QStringLiteral("starts: %1, ends: %2, ifs: %3, zones: %4, type: %5)")
               .arg(list(starts), list(ends), QString::number(ifs.size()),
                    zones ? QLatin1Char('[') + zoneTexts.join(QStringLiteral(", ")) + QLatin1Char(']')
                          : QStringLiteral("null"),
                    type ? QString::fromLatin1(type->name()) : QStringLiteral("null"));
}

// For example, 3725 s gives totalMinutes 62, totalHours 1, hours 1, minutes 2 and secs 5, which
// reads "1 hour and 2 minutes and 5 seconds".
QString ScheduleM::duration_to_readable(int64_t seconds) {
    const int64_t totalMinutes = seconds / 60;
    const int64_t totalHours = seconds / 3600;
    const int64_t days = totalHours / 24;
    const int64_t hours = totalHours - 24 * days;
    const int64_t minutes = totalMinutes - 60 * totalHours;
    const int64_t secs = seconds - 60 * totalMinutes;
    QStringList parts;
    if (days > 0)
        parts << unitText(days, QT_TRANSLATE_NOOP("ScheduleM", "1 day"),
                          QT_TRANSLATE_NOOP("ScheduleM", "%1 days"));
    if (hours > 0)
        parts << unitText(hours, QT_TRANSLATE_NOOP("ScheduleM", "1 hour"),
                          QT_TRANSLATE_NOOP("ScheduleM", "%1 hours"));
    if (minutes > 0)
        parts << unitText(minutes, QT_TRANSLATE_NOOP("ScheduleM", "1 minute"),
                          QT_TRANSLATE_NOOP("ScheduleM", "%1 minutes"));
    if (secs > 0)
        parts << unitText(secs, QT_TRANSLATE_NOOP("ScheduleM", "1 second"),
                          QT_TRANSLATE_NOOP("ScheduleM", "%1 seconds"));
    // Zero or any negative count leaves every part non-positive, so the result is "0 seconds".
    if (parts.isEmpty()) return QCoreApplication::translate("ScheduleM", "%1 seconds").arg(0);
    return parts.join(QCoreApplication::translate("ScheduleM", " and "));
}

// Hours are not wrapped at 24: 390 gives "06:30", and 1500 gives "25:00".
QString toHM(int64_t minuteOfDay) {
    return QStringLiteral("%1:%2")
        .arg(minuteOfDay / 60, 2, 10, QLatin1Char('0'))
        .arg(minuteOfDay % 60, 2, 10, QLatin1Char('0'));
}
