/*
 * Parses and writes the dashboard layout: favourite items, user rooms with their items, the
 * section order and the hidden sections. Parsing is lenient. Item and room entries that do not
 * parse are skipped, and duplicate items in a list are dropped by their key. Only the two section
 * lists are reported as malformed. The section order is filtered against the fixed default list
 * and then filled up with every default section it lacks. copyWith returns a copy with only the
 * given parts replaced.
 */
#include "daos/DashboardPrefs.h"

#include "daos/PrefValues.h"
#include "utils/Json.h"

namespace {

Json textList(const QStringList& list) {
    Json out = Json::array();
    for (const QString& s : list) out.push_back(json::toStd(s));
    return out;
}

// Entries that give no item are dropped, and so is an item equal to an earlier one.
QList<DashboardItemRef> itemList(const Json& v) {
    QList<DashboardItemRef> out;
    if (!v.is_array()) return out;
    for (const Json& entry : v) {
        auto ref = DashboardItemRef::fromMap(entry);
        // Duplicates are found through operator==, which compares key(); for example, two module
        // entries for the same mid keep only the first.
        if (ref && !out.contains(*ref)) out << *ref;
    }
    return out;
}

Json itemsToMap(const QList<DashboardItemRef>& items) {
    Json out = Json::array();
    for (const auto& item : items) out.push_back(item.toMap());
    return out;
}

}  // namespace

QString DashboardItemRef::key() const {
    auto idText = [](const std::optional<int64_t>& v) { return v ? QString::number(*v) : QString(); };
    // For example, type "sensor", mid "m1", id 3 and no id2 give "sensor|m1|3|".
    return type + QLatin1Char('|') + mid + QLatin1Char('|') + idText(id) + QLatin1Char('|') + idText(id2);
}

std::optional<DashboardItemRef> DashboardItemRef::fromMap(const Json& map) {
    if (!map.is_object()) return std::nullopt;
    // A missing key reads as null; the check below rejects that together with empty text.
    const auto type = prefvalues::textForm(map.value("type", Json()));
    const auto mid = prefvalues::textForm(map.value("mid", Json()));
    if (!type || type->isEmpty() || !mid || mid->isEmpty()) return std::nullopt;
    return DashboardItemRef{*type, *mid, json::toIntV0(map.value("id", Json())),
                            json::toIntV0(map.value("id2", Json()))};
}

Json DashboardItemRef::toMap() const {
    Json m{{"type", json::toStd(type)}, {"mid", json::toStd(mid)}};
    if (id) m["id"] = *id;
    if (id2) m["id2"] = *id2;
    return m;
}

DashboardRoom DashboardRoom::copyWith(std::optional<QString> newName,
                                      std::optional<QList<DashboardItemRef>> newItems) const {
    // The id is never changed; an unset argument keeps the current name or item list.
    return DashboardRoom{id, newName.value_or(name), newItems.value_or(items)};
}

std::optional<DashboardRoom> DashboardRoom::fromMap(const Json& map) {
    if (!map.is_object()) return std::nullopt;
    const auto id = prefvalues::textForm(map.value("id", Json()));
    const auto name = prefvalues::textForm(map.value("name", Json()));
    if (!id || id->isEmpty() || !name || name->isEmpty()) return std::nullopt;
    // Room items go through the same dropping of bad and duplicate entries as the favourites.
    return DashboardRoom{*id, *name, itemList(map.value("items", Json()))};
}

Json DashboardRoom::toMap() const {
    return Json{{"id", json::toStd(id)}, {"name", json::toStd(name)}, {"items", itemsToMap(items)}};
}

const QStringList& DashboardPrefs::defaultSectionOrder() {
    static const QStringList order{"alerts", "favorites", "rooms",    "security",
                                   "water",  "watering",  "controls", "allModules"};
    return order;
}

DashboardPrefs DashboardPrefs::fromMap(const Json& map, QStringList* malformed) {
    QStringList bad;
    DashboardPrefs p;
    const QStringList& defaults = defaultSectionOrder();
    QStringList stored = defaults;
    prefvalues::readField("sectionOrder", bad, [&] {
        // The stored list is taken only when it is a list of texts; any other value leaves the
        // defaults and is reported.
        stored = prefvalues::strictTextList(map, "sectionOrder").value_or(defaults);
    });
    // Needed because the member initializer has already filled sectionOrder with the defaults.
    p.sectionOrder.clear();
    // Unknown names are dropped here, and missing defaults are then appended in default order. For
    // example, ["rooms","bogus","alerts"] gives rooms, alerts, favorites, security, water,
    // watering, controls, allModules.
    for (const QString& s : stored)
        if (defaults.contains(s)) p.sectionOrder << s;
    for (const QString& s : defaults)
        if (!p.sectionOrder.contains(s)) p.sectionOrder << s;
    // An absent or unreadable version gives 1.
    p.version = json::toIntV0(map.value("version", Json())).value_or(1);
    p.favorites = itemList(map.value("favorites", Json()));
    const Json rooms = map.value("rooms", Json());
    // Rooms are not checked for duplicates: two entries with the same id both stay.
    if (rooms.is_array())
        for (const Json& entry : rooms)
            if (auto room = DashboardRoom::fromMap(entry)) p.rooms << *room;
    prefvalues::readField("hiddenSections", bad, [&] {
        // Unlike sectionOrder, the hidden names are not checked against the default sections.
        p.hiddenSections = prefvalues::strictTextList(map, "hiddenSections").value_or(QStringList());
    });
    if (malformed) *malformed = bad;
    return p;
}

Json DashboardPrefs::toMap() const {
    Json roomList = Json::array();
    for (const auto& room : rooms) roomList.push_back(room.toMap());
    return Json{{"version", version},
                {"favorites", itemsToMap(favorites)},
                {"rooms", std::move(roomList)},
                {"sectionOrder", textList(sectionOrder)},
                {"hiddenSections", textList(hiddenSections)}};
}

DashboardPrefs DashboardPrefs::copyWith(std::optional<QList<DashboardItemRef>> newFavorites,
                                        std::optional<QList<DashboardRoom>> newRooms,
                                        std::optional<QStringList> newSectionOrder,
                                        std::optional<QStringList> newHiddenSections) const {
    // Starts from a full copy, so every part that is not given stays as it is.
    DashboardPrefs p = *this;
    if (newFavorites) p.favorites = std::move(*newFavorites);
    if (newRooms) p.rooms = std::move(*newRooms);
    if (newSectionOrder) p.sectionOrder = std::move(*newSectionOrder);
    if (newHiddenSections) p.hiddenSections = std::move(*newHiddenSections);
    return p;
}
