#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

#include "models/ModuleType.h"
#include "utils/Json.h"

// One event of a module's history as the backend recorded it.
struct HistoryEvent {
    MQTTEventType eventType = MQTTEventType::NA;
    std::optional<QString> typeText;  // only for NA: the received type
    std::optional<int64_t> value1, value2;
    std::optional<QDateTime> ts, tsServer;
    std::optional<QString> msg2, a, p, r, an, ap4, act, entity, op;
    std::optional<int64_t> n, sec;

    // Throws FormatError naming the field for a value of the wrong kind.
    static HistoryEvent fromJson(const Json& map);

    QDateTime effectiveTimestamp() const;
    QString actorLabel() const;
    QString actorFilterKey() const;
    QString actorSummary() const;
    QString toEventStr() const;
    QString entityKey() const;
    QString actionKey() const;
};

// The category pills, in the order shown.
enum class EventFilter { all, security, schedule, activity, system };

namespace eventhistory {

const std::vector<EventFilter>& filters();
QString filterLabel(EventFilter f);
bool matches(EventFilter f, const MQTTEventType& kind);

enum class Severity { info, success, warning, critical };
struct Style {
    QString icon;
    Severity severity;
};
Style styleFor(const MQTTEventType& kind);

// The day a time falls on in local time, "EEE d MMM" in English whatever the language.
QString dayLabel(const QDateTime& t);

// The selections of the screen and what follows from them.
struct Selection {
    EventFilter pill = EventFilter::all;
    std::optional<QString> actor, entity, action;
};
struct View {
    std::vector<std::pair<QString, QString>> actorOptions;  // key, label; sorted by label
    QStringList entityOptions, actionOptions;
    std::vector<const HistoryEvent*> shown;                                  // newest first
    std::vector<std::pair<QString, std::vector<const HistoryEvent*>>> days;  // in order of first use
};
// Recomputes the view; selections no longer among the options are cleared in `sel`.
View compute(const std::vector<HistoryEvent>& events, Selection& sel);
int countFor(const std::vector<HistoryEvent>& events, EventFilter f);

}  // namespace eventhistory
