#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "utils/JsonFwd.h"

// One item on the dashboard: a module or one of its outputs, inputs, sensors, scenes or schedules.
struct DashboardItemRef {
    QString type;  // "module", "output", "input", "sensor", "scene", "schedule", "security"
    QString mid;
    std::optional<int64_t> id;   // the item's id within the module
    std::optional<int64_t> id2;  // a second id (a sensor's value index)

    // "type|mid|id|id2", a missing id as empty text.
    QString key() const;
    bool operator==(const DashboardItemRef& other) const { return key() == other.key(); }

    // Nothing for an entry that is not an object or lacks a non-empty "type" or "mid".
    static std::optional<DashboardItemRef> fromMap(const Json& map);
    Json toMap() const;
};

inline size_t qHash(const DashboardItemRef& ref, size_t seed = 0) { return qHash(ref.key(), seed); }

// A room the user made on the dashboard.
struct DashboardRoom {
    QString id;
    QString name;
    QList<DashboardItemRef> items;

    DashboardRoom copyWith(std::optional<QString> name = std::nullopt,
                           std::optional<QList<DashboardItemRef>> items = std::nullopt) const;
    // Nothing for an entry that is not an object or has no "id" or "name".
    static std::optional<DashboardRoom> fromMap(const Json& map);
    Json toMap() const;
};

// The layout of the home dashboard, kept under "dashboard_prefs" in the default preference container.
struct DashboardPrefs {
    int64_t version = 1;
    QList<DashboardItemRef> favorites;
    QList<DashboardRoom> rooms;
    QStringList sectionOrder = defaultSectionOrder();
    QStringList hiddenSections;

    static const QStringList& defaultSectionOrder();

    // Lenient: malformed entries are dropped or defaulted. A "sectionOrder" or "hiddenSections" that
    // is present but not a list of texts gives its default, and its name goes to `malformed`.
    static DashboardPrefs fromMap(const Json& map, QStringList* malformed = nullptr);
    Json toMap() const;
    DashboardPrefs copyWith(std::optional<QList<DashboardItemRef>> favorites = std::nullopt,
                            std::optional<QList<DashboardRoom>> rooms = std::nullopt,
                            std::optional<QStringList> sectionOrder = std::nullopt,
                            std::optional<QStringList> hiddenSections = std::nullopt) const;
};
