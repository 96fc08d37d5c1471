// The rules of the devices page without a hub: order, search, groups, counts, columns, states, ages
// and the entry card's rows, buttons and menu.
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include "../UiFixture.h"
#include "devices/DeviceEntryCard.h"
#include "devices/DeviceListing.h"
#include "link/WsListEntry.h"
#include "models/ConfigM.h"
#include "models/WSReconnectStatus.h"
#include "platform/Clock.h"
#include "ui/WidgetIdentity.h"
#include "utils/Json.h"
#include "wids/ClampedLabel.h"

namespace {

// The fixed instant against which every entry's age is set and every state and age is resolved.
const QDateTime kNow = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);

// This parses a JSON map with `ConfigM::fromMap2` and shares the result as an immutable config, as
// the entries hold it.
std::shared_ptr<const ConfigM> config(const Json& map) {
    return std::make_shared<const ConfigM>(*ConfigM::fromMap2(map));
}

// `show` is three-valued. As the group cases show, `true` puts an entry in approved, `false` in
// hidden, and an empty optional in discovered. Both first-seen and last-updated are set to `kNow`
// minus the given age.
WsListEntry entry(const QString& mid, std::optional<bool> show, int updatedSecondsAgo = 0,
                  const QString& ip = QStringLiteral("10.0.0.5")) {
    WsListEntry e;
    e.mid = mid;
    e.ip = ip;
    e.detection = Detection::mdns;
    e.show = show;
    e.firstSeen = e.lastUpdated = kNow.addSecs(-updatedSecondsAgo);
    return e;
}

// This lists the ids of a view's shown entries in their display order, which is what the order
// comparisons check.
QStringList mids(const DeviceListView& v) {
    QStringList out;
    for (const WsListEntry* e : v.shown) out << e->mid;
    return out;
}

class DeviceListingTest : public UiFixture {};

TEST_F(DeviceListingTest, ConnectedFirstThenNewestAndGroupsInTheirOrder) {
    std::vector<WsListEntry> list{
        entry(QStringLiteral("OLD"), true, 300),        entry(QStringLiteral("NEW"), true, 10),
        entry(QStringLiteral("DISC"), std::nullopt, 5), entry(QStringLiteral("LIVE"), true, 900),
        entry(QStringLiteral("GONE"), false, 1),        entry(QStringLiteral("NET"), std::nullopt, 1)};
    auto connected = [](const QString& mid) {
        return mid == QLatin1String("LIVE") || mid == QLatin1String("DISC");
    };
    // Only LIVE and DISC are connected. Groups come in the order approved, discovered, hidden.
    // Within a group the connected entries lead, then the newest: LIVE (900 s, connected), then
    // NEW (10 s) before OLD (300 s).
    const auto all = DeviceListing::build(list, connected, {}, DevicesFilter::all);
    // An added offline entry comes before a connected discovered one under "All".
    EXPECT_EQ(mids(all), (QStringList{"LIVE", "NEW", "OLD", "DISC", "NET", "GONE"}));
    EXPECT_EQ(mids(DeviceListing::build(list, connected, {}, DevicesFilter::approved)),
              (QStringList{"LIVE", "NEW", "OLD"}));
    EXPECT_EQ(mids(DeviceListing::build(list, connected, {}, DevicesFilter::discovered)),
              (QStringList{"DISC", "NET"}));
    EXPECT_EQ(mids(DeviceListing::build(list, connected, {}, DevicesFilter::hidden)), QStringList{"GONE"});
    // The counts come from the "All" view: three approved, two discovered and one hidden.
    EXPECT_EQ(all.approved, 3);
    EXPECT_EQ(all.discovered, 2);
    EXPECT_EQ(all.hidden, 1);
}

// Changed entries put back into a kept order land exactly where a full order puts them: ties of
// time keep the list's own order, connected entries stay first, and the counts follow. The search and
// filter over the kept view follow them too: for every search and chip, the view with only the moved
// entries taken out and put back is the one a full selection gives.
TEST_F(DeviceListingTest, ReorderingChangedEntriesGivesTheFullOrder) {
    // Each row is printed as id/title, so a rename that keeps the position still changes the
    // comparison.
    auto rows = [](const DeviceListOrder& o) {
        QStringList out;
        for (const DeviceListOrder::Row& r : o.rows) out << r.entry->mid + QLatin1Char('/') + r.title;
        return out;
    };
    // A change overwrites `show` as it stands, so an empty optional makes the entry undecided. An
    // empty name leaves the config untouched.
    struct Change {
        const char* what;
        QString mid;
        int updatedSecondsAgo;
        std::optional<bool> show;
        QString name;
    };
    // Each case is a list of changes applied together. Only the first change carries the
    // description that `SCOPED_TRACE` prints.
    const std::vector<std::vector<Change>> cases{
        {{"the oldest becomes the newest", QStringLiteral("E0"), 0, true, {}}},
        {{"the newest becomes the oldest", QStringLiteral("E5"), 5000, true, {}}},
        {{"a tie with entries before and after it", QStringLiteral("E7"), 100, true, {}}},
        {{"a tie with a connected entry", QStringLiteral("E2"), 30, true, {}}},
        {{"unchanged time, new name", QStringLiteral("E4"), 40, std::nullopt, QStringLiteral("Pump")}},
        {{"a decision changes the counts", QStringLiteral("E1"), 60, false, {}}},
        {{"two at once", QStringLiteral("E3"), 100, true, {}}, {"", QStringLiteral("E6"), 0, true, {}}},
        {{"one leaves the hidden group, one joins it", QStringLiteral("E9"), 10, true, {}},
         {"", QStringLiteral("E5"), 5, false, {}}},
        {{"a new name leaves one search and joins another", QStringLiteral("E7"), 500, true,
          QStringLiteral("Pump")}},
        {{"an undecided entry is added", QStringLiteral("E6"), 20, true, {}}},
    };
    // Searches that hold some of the moved entries before or after: "pump" and "gate" only once they
    // are named, "e1" a part of one id, "10.0.0" every address.
    const QStringList queries{
        {}, QStringLiteral("pump"), QStringLiteral("gate"), QStringLiteral("e1"), QStringLiteral("10.0.0")};
    // Every query is paired with every filter, giving 5 × 4 = 20 views. Later they are walked in
    // the same nested order they were built in.
    const DevicesFilter filters[] = {DevicesFilter::all, DevicesFilter::approved, DevicesFilter::discovered,
                                     DevicesFilter::hidden};
    auto connected = [](const QString& mid) {
        return mid == QLatin1String("E2") || mid == QLatin1String("E8");
    };
    for (const std::vector<Change>& changes : cases) {
        SCOPED_TRACE(changes.front().what);
        std::vector<WsListEntry> list;
        // The equal ages (E3 and E8 at 100 s, E2 and E9 at 30 s) exercise the rule that ties keep
        // the list's order. E2 and E8 are also the connected entries.
        const int ages[] = {900, 60, 30, 100, 40, 5, 300, 500, 100, 30};
        // Entries whose index is divisible by 3 (E0, E3, E6, E9) start undecided and the rest
        // approved. E9 is then hidden below.
        for (int i = 0; i < 10; ++i)
            list.push_back(entry(QStringLiteral("E%1").arg(i),
                                 i % 3 ? std::optional<bool>(true) : std::nullopt, ages[i]));
        // E7 starts as "Gate", so renaming it moves it out of that search; E9 starts hidden.
        list[7].config = config(Json{{"mid", "E7"}, {"nodeName", "Gate"}});
        list[9].show = false;
        // The kept order and all 20 views are built before any change, so `reorder` and `reselect`
        // must repair stale results instead of starting over.
        DeviceListOrder kept = DeviceListing::order(list, connected);
        std::vector<DeviceListView> views;
        for (const QString& q : queries)
            for (DevicesFilter f : filters) views.push_back(DeviceListing::select(kept, q, f));
        QStringList changed;
        for (const Change& c : changes) {
            // Changed in place, as the hub's list changes an entry.
            for (WsListEntry& e : list)
                if (e.mid == c.mid) {
                    e.lastUpdated = kNow.addSecs(-c.updatedSecondsAgo);
                    e.show = c.show;
                    if (!c.name.isEmpty())
                        e.config =
                            config(Json{{"mid", json::toStd(c.mid)}, {"nodeName", json::toStd(c.name)}});
                }
            changed << c.mid;
        }
        std::vector<DeviceRowMove> moves;
        // `reorder` must accept every known id and report exactly one move per changed entry.
        ASSERT_TRUE(DeviceListing::reorder(kept, changed, connected, &moves));
        EXPECT_EQ(moves.size(), changes.size());
        // An order built from scratch is the reference: its rows and totals must match the
        // repaired one.
        const DeviceListOrder full = DeviceListing::order(list, connected);
        EXPECT_EQ(rows(kept), rows(full));
        EXPECT_EQ(kept.totalApproved, full.totalApproved);
        EXPECT_EQ(kept.totalDiscovered, full.totalDiscovered);
        auto view = views.begin();
        for (const QString& q : queries)
            for (DevicesFilter f : filters) {
                SCOPED_TRACE(
                    (q + QStringLiteral(" filter ") + QString::number(static_cast<int>(f))).toStdString());
                // The stale view is repaired from the moves alone and then compared, field by
                // field, with a fresh `select` over the full order.
                DeviceListing::reselect(*view, kept, moves, connected, q, f);
                const DeviceListView whole = DeviceListing::select(full, q, f);
                EXPECT_EQ(mids(*view), mids(whole));
                EXPECT_EQ(view->approved, whole.approved);
                EXPECT_EQ(view->discovered, whole.discovered);
                EXPECT_EQ(view->hidden, whole.hidden);
                EXPECT_EQ(view->totalApproved, whole.totalApproved);
                EXPECT_EQ(view->totalDiscovered, whole.totalDiscovered);
                ++view;
            }
    }
    // An entry the kept order does not have cannot be put back: the caller orders everything again.
    std::vector<WsListEntry> list{entry(QStringLiteral("A"), true, 5)};
    DeviceListOrder kept = DeviceListing::order(list, connected);
    // Asked to move an id the order lacks, `reorder` returns false. Here it is called without a
    // moves vector.
    EXPECT_FALSE(DeviceListing::reorder(kept, QStringList{QStringLiteral("B")}, connected));
}

TEST_F(DeviceListingTest, SearchLooksAtIdAddressTitleAndPartNumber) {
    std::vector<WsListEntry> list{entry(QStringLiteral("ab12cd"), true),
                                  entry(QStringLiteral("X2"), true, 0, QStringLiteral("192.168.7.9")),
                                  entry(QStringLiteral("X3"), std::nullopt),
                                  entry(QStringLiteral("X4"), false),
                                  entry(QStringLiteral("X5"), true, 0, QString())};
    list[2].config = config({{"mid", "X3"}, {"nodeName", "Garden Pump"}, {"type", 20}});
    list[3].config = config({{"mid", "X4"}, {"pn", "TV-200"}, {"type", 20}});
    auto none = [](const QString&) { return false; };
    struct Case {
        QString query;
        QStringList found;
    };
    // "AB12" finds "ab12cd" and "tv-2" finds "TV-200", so matching ignores case. Each query hits
    // exactly one field kind, and "zz" finds nothing.
    for (const Case& c : {Case{QStringLiteral("AB12"), {"ab12cd"}}, Case{QStringLiteral("168.7"), {"X2"}},
                          Case{QStringLiteral("garden"), {"X3"}}, Case{QStringLiteral("tv-2"), {"X4"}},
                          Case{QStringLiteral("zz"), {}}}) {
        const auto v = DeviceListing::build(list, none, c.query, DevicesFilter::all);
        EXPECT_EQ(mids(v), c.found) << c.query.toStdString();
        // The header's counts stay those of the whole list.
        EXPECT_EQ(v.totalApproved, 3);
        EXPECT_EQ(v.totalDiscovered, 1);
        // The group counts cover only the matches, so their sum equals the number of ids found.
        EXPECT_EQ(v.approved + v.discovered + v.hidden, c.found.size());
    }
}

TEST_F(DeviceListingTest, TitleFallsBackFromNameToPartNumberToModelToId) {
    WsListEntry e = entry(QStringLiteral("M1"), true);
    // With no config the id is the title.
    EXPECT_EQ(DeviceListing::deviceTitle(e), QStringLiteral("M1"));
    e.config = config({{"mid", "M1"}, {"type", 20}});
    // With only a type, the title is the model the test expects for type 20.
    EXPECT_EQ(DeviceListing::deviceTitle(e), QStringLiteral("HM9"));
    e.config = config({{"mid", "M1"}, {"type", 20}, {"pn", "P-7"}, {"nodeName", ""}});
    // An empty node name does not count as a name, so the part number wins.
    EXPECT_EQ(DeviceListing::deviceTitle(e), QStringLiteral("P-7"));
    e.config = config({{"mid", "M1"}, {"type", 20}, {"pn", "P-7"}, {"nodeName", "Pump"}});
    EXPECT_EQ(DeviceListing::deviceTitle(e), QStringLiteral("Pump"));
}

TEST_F(DeviceListingTest, ColumnsByWindowWidth) {
    // The column count changes at 764 px (2 columns) and 1500 px (3 columns); 763 still gives one
    // column.
    for (const auto& [width, columns] : std::vector<std::pair<int, int>>{
             {500, 1}, {719, 1}, {763, 1}, {764, 2}, {1000, 2}, {1499, 2}, {1500, 3}, {2400, 3}})
        EXPECT_EQ(DeviceListing::columnsForWidth(width), columns) << width;
}

TEST_F(DeviceListingTest, StateAndAgeOfAnEntry) {
    const M3Scheme& s = AppTheme::scheme();
    struct Case {
        const char* what;
        std::optional<bool> show;
        Detection detection;
        std::optional<int> seenSecondsAgo;
        bool connected;
        std::optional<WSReconnectStatus> socket;
        DeviceStateKind kind;
        QString label;
        std::optional<QString> age;
        QRgb color;
    };
    // A socket still connecting shows "Connecting…" with no age. A sighting 20 s old is reachable
    // and 25 s is offline. An address-added approved entry stays reachable at 2 h, while an
    // undecided one reads "Discovered". Hidden wins even over a live connection.
    const std::vector<Case> cases{
        {"unproved socket", true, Detection::mdns, 5, false, WSReconnectStatus::connecting,
         DeviceStateKind::connecting, QStringLiteral("Connecting…"), std::nullopt, s.tertiary},
        {"seen 20 s ago", true, Detection::mdns, 20, false, std::nullopt, DeviceStateKind::reachable,
         QStringLiteral("Reachable"), QStringLiteral("now"), s.tertiary},
        {"seen 25 s ago", true, Detection::mdns, 25, false, std::nullopt, DeviceStateKind::offline,
         QStringLiteral("Offline"), QStringLiteral("now"), s.error},
        {"added by address", true, Detection::manualIp, 7200, false, std::nullopt, DeviceStateKind::reachable,
         QStringLiteral("Reachable"), QStringLiteral("2h"), s.tertiary},
        {"undecided by address", std::nullopt, Detection::manualIp, 7200, false, std::nullopt,
         DeviceStateKind::discovered, QStringLiteral("Discovered"), QStringLiteral("2h"), s.secondary},
        {"discovered 2 h ago", std::nullopt, Detection::mdns, 7200, false, std::nullopt,
         DeviceStateKind::offline, QStringLiteral("Offline"), QStringLiteral("2h"), s.outline},
        {"hidden and connected", false, Detection::mdns, 5, true, WSReconnectStatus::connected,
         DeviceStateKind::hidden, QStringLiteral("Hidden"), QStringLiteral("now"), s.onSurfaceVariant},
        {"connected", true, Detection::mdns, 90, true, WSReconnectStatus::connected,
         DeviceStateKind::connected, QStringLiteral("connected"), std::nullopt, s.primary},
    };
    for (const Case& c : cases) {
        // Every entry was last updated an hour ago. Where a sighting time is given, the 2 h cases
        // show "2h", so the sighting, not the last update, sets the age.
        WsListEntry e = entry(QStringLiteral("M1"), c.show, 3600);
        e.detection = c.detection;
        if (c.seenSecondsAgo) e.lastMdnsSeen = kNow.addSecs(-*c.seenSecondsAgo);
        const DeviceState st = DeviceListing::resolveState(e, c.connected, c.socket, kNow);
        EXPECT_EQ(st.kind, c.kind) << c.what;
        EXPECT_EQ(st.label, c.label) << c.what;
        EXPECT_EQ(st.age, c.age) << c.what;
        // The expected color goes through `AppTheme::color` from the scheme role, so the check
        // does not depend on the scheme's raw values.
        EXPECT_EQ(st.color, AppTheme::color(c.color)) << c.what;
    }
}

TEST_F(DeviceListingTest, AgesOnTheCardAndInTheDetails) {
    struct Case {
        int seconds;
        QString card;
        QString details;
    };
    // Under a minute, the card says "now" while the details give seconds. From an hour upwards
    // both use the same short form.
    for (const Case& c : {Case{59, QStringLiteral("now"), QStringLiteral("59s ago")},
                          Case{61 * 60, QStringLiteral("1h"), QStringLiteral("1h")},
                          Case{25 * 3600, QStringLiteral("1d"), QStringLiteral("1d")}}) {
        WsListEntry e = entry(QStringLiteral("M1"), true);
        e.lastMdnsSeen = kNow.addSecs(-c.seconds);
        EXPECT_EQ(DeviceListing::agoText(e, kNow), c.card) << c.seconds;
        EXPECT_EQ(DeviceListing::absoluteAgo(*e.lastMdnsSeen, kNow), c.details) << c.seconds;
    }
    // Without a sighting the last change counts.
    EXPECT_EQ(DeviceListing::agoText(entry(QStringLiteral("M1"), true, 600), kNow), QStringLiteral("10m"));
    applyLanguage(QStringLiteral("de"));
    WsListEntry e = entry(QStringLiteral("M1"), true, 25 * 3600);
    // In German the one-day age uses the German abbreviation "1T".
    EXPECT_EQ(DeviceListing::agoText(e, kNow), QStringLiteral("1T"));
}

// Only direct children of the rows container named "detail-…" count, and the name's first seven
// characters ("detail-") are dropped. A card without the container gives an empty list.
QStringList detailLabels(DeviceEntryCard& card) {
    QStringList out;
    auto* rows = card.findChild<QWidget*>(QStringLiteral("device-details-rows"));
    if (!rows) return out;
    for (QWidget* w : rows->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->objectName().startsWith(QLatin1String("detail-"))) out << w->objectName().mid(7);
    return out;
}

TEST_F(DeviceListingTest, ACardWithoutConfigurationShowsItsIdAndTheBareRows) {
    // An undecided entry with an empty address and no config, shown expanded.
    WsListEntry e = entry(QStringLiteral("M1"), std::nullopt, 0, QString());
    e.lastMdnsSeen = QDateTime::currentDateTimeUtc().addSecs(-30);
    DeviceEntryCard card(e, true, nullptr);
    EXPECT_EQ(card.findChild<ClampedLabel*>(QStringLiteral("device-title"))->text(), QStringLiteral("M1"));
    EXPECT_EQ(detailLabels(card), (QStringList{"ID", "IP", "Last seen", "Detection"}));
    QStringList chips;
    for (auto* l : card.findChildren<QLabel*>())
        if (l->parentWidget()->objectName() == QLatin1String("device-chip")) chips << l->text();
    // The chips are a dash for the empty address, the id, and "Auto" for an mDNS detection.
    EXPECT_EQ(chips, (QStringList{QStringLiteral("—"), QStringLiteral("M1"), QStringLiteral("Auto")}));
    const auto values = card.findChildren<QLabel*>(QStringLiteral("detail-value"));
    ASSERT_GE(values.size(), 2);
    // The second detail value is the IP row's, and it shows a dash for the empty address.
    EXPECT_EQ(values[1]->text(), QStringLiteral("—"));
    EXPECT_TRUE(card.findChild<QWidget*>(QStringLiteral("device-details-M1")));
    EXPECT_TRUE(card.findChild<QWidget*>(QStringLiteral("device-expand-M1")));

    // A full config adds the part, type, MAC and version rows between IP and "Last seen".
    e.config =
        config({{"mid", "M1"}, {"type", 20}, {"pn", "P-7"}, {"mac", "AA:BB"}, {"v", "4.41+124"}, {"hv", 12}});
    e.detection = Detection::manualIp;
    DeviceEntryCard full(e, true, nullptr);
    EXPECT_EQ(detailLabels(full), (QStringList{"ID", "IP", "Part #", "Type", "MAC", "Firmware version",
                                               "Hardware version", "Last seen", "Detection"}));
    // A collapsed card builds no detail rows at all.
    DeviceEntryCard collapsed(e, false, nullptr);
    EXPECT_TRUE(detailLabels(collapsed).isEmpty());
}

TEST_F(DeviceListingTest, ANewSightingOrStateChangesTheStateLineInTheWidgetsTheCardHas) {
    Clock::setFake(kNow);
    WsListEntry e = entry(QStringLiteral("M1"), true, 0);
    e.lastMdnsSeen = kNow.addSecs(-5);
    DeviceEntryCard card(e, false, nullptr);
    auto text = [&card](const char* name) { return card.findChild<QLabel*>(QLatin1String(name))->text(); };
    EXPECT_EQ(text("device-state"), QStringLiteral("Reachable"));
    EXPECT_EQ(text("device-age"), QStringLiteral(" · now"));
    // Records the card's current widgets, so the test can tell later whether `setEntry` reused
    // them or rebuilt them.
    const WidgetIdentity before(&card);

    // Not seen for two hours: offline, in the same widgets.
    Clock::setFake(kNow.addSecs(2 * 3600));
    card.setEntry(e);
    EXPECT_EQ(card.state().kind, DeviceStateKind::offline);
    EXPECT_EQ(text("device-state"), QStringLiteral("Offline"));
    EXPECT_EQ(text("device-age"), QStringLiteral(" · 2h"));
    // Seen again.
    e.lastMdnsSeen = e.lastUpdated = kNow.addSecs(2 * 3600 - 10);
    card.setEntry(e);
    EXPECT_EQ(text("device-state"), QStringLiteral("Reachable"));
    EXPECT_EQ(text("device-age"), QStringLiteral(" · now"));
    EXPECT_TRUE(before.same());

    // A new address is a new chip: the card is built again.
    e.ip = QStringLiteral("10.0.0.6");
    // A changed address makes the card rebuild its widgets, so the identity check fails.
    card.setEntry(e);
    EXPECT_FALSE(before.same());
    Clock::useSystem();
}

TEST_F(DeviceListingTest, ButtonsAndMenuFollowTheDecision) {
    struct Case {
        std::optional<bool> show;
        QStringList buttons;
        QStringList menu;
    };
    // Undecided entries get show and hide buttons, approved ones none, and hidden ones a restore
    // button. The menu's first items follow the same decision.
    const std::vector<Case> cases{
        {std::nullopt,
         {"device-show", "device-hide"},
         {"approve", "hide", "", "copyMid", "copyIp", "changeIp", "", "remove"}},
        {true, {}, {"refresh", "hide", "", "copyMid", "copyIp", "changeIp", "", "remove"}},
        {false, {"device-restore"}, {"restore", "", "copyMid", "copyIp", "changeIp", "", "remove"}},
    };
    for (const Case& c : cases) {
        DeviceEntryCard card(entry(QStringLiteral("M1"), c.show), false, nullptr);
        QStringList buttons;
        for (auto* b : card.findChildren<QPushButton*>()) buttons << b->objectName();
        EXPECT_EQ(buttons, c.buttons);
        // The remove control exists only on hidden cards. It is not among the push buttons
        // collected above.
        EXPECT_EQ(card.findChild<QWidget*>(QStringLiteral("device-remove")) != nullptr, c.show == false);
        QStringList menu;
        for (const auto& m : DeviceEntryCard::menuEntries(c.show)) menu << m.value;
        EXPECT_EQ(menu, c.menu);
    }
    // Every item of the menu reads in the language in use.
    applyLanguage(QStringLiteral("fa"));
    QStringList labels;
    for (const auto& m : DeviceEntryCard::menuEntries(false)) labels << m.label;
    EXPECT_TRUE(labels.contains(QStringLiteral("بازگردانی")));
    EXPECT_TRUE(labels.contains(QStringLiteral("کپی شناسه")));
    for (const char* english : {"Restore", "Copy ID", "Copy IP", "Change IP", "Remove"})
        EXPECT_FALSE(labels.contains(QString::fromLatin1(english))) << english;
}

TEST_F(DeviceListingTest, MenuValuesReachTheirActions) {
    DeviceEntryCard card(entry(QStringLiteral("M1"), true), false, nullptr);
    QStringList fired;
    QObject::connect(&card, &DeviceEntryCard::refreshRequested, [&] { fired << "refresh"; });
    QObject::connect(&card, &DeviceEntryCard::changeIpRequested, [&] { fired << "changeIp"; });
    QObject::connect(&card, &DeviceEntryCard::removeRequested, [&] { fired << "remove"; });
    QObject::connect(&card, &DeviceEntryCard::copyIpRequested, [&] { fired << "copyIp"; });
    QObject::connect(&card, &DeviceEntryCard::toggleExpandRequested, [&] { fired << "expand"; });
    // "nothing" matches no menu value and fires no signal, so four signals come out of five calls.
    for (const char* v : {"refresh", "changeIp", "nothing", "remove", "copyIp"})
        card.selectMenuValue(QLatin1String(v));
    EXPECT_EQ(fired, (QStringList{"refresh", "changeIp", "remove", "copyIp"}));
    QMenu* menu = card.buildMenu();
    // Triggering the built menu's remove action reaches the same signal as selecting the value by
    // name.
    menu->findChild<QAction*>(QStringLiteral("menu-remove"))->trigger();
    EXPECT_EQ(fired.last(), QStringLiteral("remove"));
    // Clicking the expand control fires the toggle request.
    qobject_cast<QAbstractButton*>(card.findChild<QWidget*>(QStringLiteral("device-expand-M1")))->click();
    EXPECT_EQ(fired.last(), QStringLiteral("expand"));
}

}  // namespace
