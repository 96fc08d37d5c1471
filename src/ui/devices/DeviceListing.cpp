/*
 * Turns the hub's entries into what the devices page shows, without widgets. order() builds one
 * sorted Row per entry, with lower-case search keys and the link and decision as they were at that
 * moment; select() searches those rows and splits them into the approved, discovered and hidden
 * groups, then joins the groups the filter shows in that order. When some entries change in place,
 * reorder() patches the order and its moves let reselect() patch a view that select() made from
 * that same order, so the two must run in that sequence. The rest maps an entry to its state, age
 * text and column count, and holds two small widget helpers.
 */
#include "devices/DeviceListing.h"

#include <QLabel>
#include <QWidget>
#include <algorithm>

#include "l10n/RelativeTime.h"
#include "link/WsListEntry.h"
#include "models/ConfigM.h"
#include "models/WSReconnectStatus.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"

namespace {

// Empty without a configuration or part number; it is lowered once here so each keystroke only
// compares.
QString lowerPartNumber(const WsListEntry& e) {
    return e.config && e.config->part_number ? e.config->part_number->toLower() : QString();
}

// The IP is kept as it is, so searching it depends on case; `connected` and `show` are captured
// now, which is what reselect later reads as the "before" state.
DeviceListOrder::Row rowOf(const WsListEntry& e, bool connected) {
    return {&e,        e.mid.toLower(), e.ip, DeviceListing::deviceTitle(e).toLower(), lowerPartNumber(e),
            connected, e.show};
}

// The page order: connected entries first, later `lastUpdated` first, then the list's own order (the
// entries stand in one vector, so their addresses follow it).
bool entryBefore(bool aConnected, const WsListEntry* a, bool bConnected, const WsListEntry* b) {
    if (aConnected != bConnected) return aConnected;
    if (a->lastUpdated != b->lastUpdated) return a->lastUpdated > b->lastUpdated;
    // Pointer order breaks every remaining tie, so two distinct rows never compare equal; sort and
    // lower_bound therefore agree on one exact place for each row.
    return std::less<const WsListEntry*>()(a, b);
}

bool rowBefore(const DeviceListOrder::Row& a, const DeviceListOrder::Row& b) {
    return entryBefore(a.connected, a.entry, b.connected, b.entry);
}

void countGroups(DeviceListOrder& out) {
    out.totalApproved = 0;
    out.totalDiscovered = 0;
    for (const DeviceListOrder::Row& r : out.rows) {
        // A hidden entry (show false) counts in neither total.
        if (r.show == true) ++out.totalApproved;
        if (!r.show) ++out.totalDiscovered;
    }
}

// The groups of the page in the order "All" shows them.
enum Group { approvedGroup, discoveredGroup, hiddenGroup, groupCount };

// No decision means discovered, true means approved and false means hidden.
Group groupOf(const std::optional<bool>& show) {
    if (!show) return discoveredGroup;
    return *show ? approvedGroup : hiddenGroup;
}

// `query` in lower case; an empty one finds everything.
bool found(const DeviceListOrder::Row& r, const QString& query) {
    return query.isEmpty() || r.mid.contains(query) || r.ip.contains(query) || r.title.contains(query) ||
           r.partNumber.contains(query);
}

bool filterShows(DevicesFilter filter, Group g) {
    switch (filter) {
        case DevicesFilter::all:
            return true;
        case DevicesFilter::approved:
            return g == approvedGroup;
        case DevicesFilter::discovered:
            return g == discoveredGroup;
        case DevicesFilter::hidden:
            return g == hiddenGroup;
    }
    // Reached only for a value outside the enum.
    return false;
}

int& countOf(DeviceListView& view, Group g) {
    switch (g) {
        case approvedGroup:
            return view.approved;
        case discoveredGroup:
            return view.discovered;
        // Hidden is the only group left here.
        default:
            return view.hidden;
    }
}

}  // namespace

QString DeviceListing::deviceTitle(const WsListEntry& entry) {
    if (const auto& c = entry.config) {
        // An empty name or part number is skipped, not returned.
        if (c->nodeName && !c->nodeName->isEmpty()) return *c->nodeName;
        if (c->part_number && !c->part_number->isEmpty()) return *c->part_number;
        if (c->type) return c->type->name();
    }
    return entry.mid;
}

DeviceListView DeviceListing::build(const std::vector<WsListEntry>& entries,
                                    const std::function<bool(const QString&)>& connected,
                                    const QString& query, DevicesFilter filter) {
    return select(order(entries, connected), query, filter);
}

DeviceListOrder DeviceListing::order(const std::vector<WsListEntry>& entries,
                                     const std::function<bool(const QString&)>& connected) {
    DeviceListOrder out;
    out.rows.reserve(entries.size());
    for (const WsListEntry& e : entries) out.rows.push_back(rowOf(e, connected(e.mid)));
    std::sort(out.rows.begin(), out.rows.end(), rowBefore);
    countGroups(out);
    return out;
}

bool DeviceListing::reorder(DeviceListOrder& order, const QStringList& mids,
                            const std::function<bool(const QString&)>& connected,
                            std::vector<DeviceRowMove>* moves) {
    // Every MID is looked up before anything is changed, so a false return leaves `order`
    // untouched.
    std::vector<size_t> at;
    for (const QString& mid : mids) {
        const auto it = std::find_if(order.rows.begin(), order.rows.end(),
                                     [&mid](const DeviceListOrder::Row& r) { return r.entry->mid == mid; });
        if (it == order.rows.end()) return false;
        at.push_back(static_cast<size_t>(it - order.rows.begin()));
    }
    // Duplicate MIDs collapse to one index, and erasing from the highest index down keeps the
    // lower ones valid: {5, 2, 5} becomes {2, 5}, and 5 is erased before 2.
    std::sort(at.begin(), at.end());
    at.erase(std::unique(at.begin(), at.end()), at.end());
    std::vector<DeviceListOrder::Row> taken;
    for (auto i = at.rbegin(); i != at.rend(); ++i) {
        taken.push_back(std::move(order.rows[*i]));
        order.rows.erase(order.rows.begin() + static_cast<std::ptrdiff_t>(*i));
    }
    // Every other row keeps its place: the rest of the order is still sorted.
    for (DeviceListOrder::Row& before : taken) {
        // The row is made again with the link and decision as they are now, while `before` keeps
        // the old ones for reselect.
        DeviceListOrder::Row row = rowOf(*before.entry, connected(before.entry->mid));
        if (moves) moves->push_back({std::move(before), row});
        // The remaining rows are still sorted, so a binary search finds the place the full sort
        // would give.
        const auto place = std::lower_bound(order.rows.begin(), order.rows.end(), row, rowBefore);
        order.rows.insert(place, std::move(row));
    }
    countGroups(order);
    return true;
}

DeviceListView DeviceListing::select(const DeviceListOrder& order, const QString& query,
                                     DevicesFilter filter) {
    DeviceListView view;
    view.totalApproved = order.totalApproved;
    view.totalDiscovered = order.totalDiscovered;
    const QString q = query.toLower();
    // One list per group, indexed in the enum's order, so "All" shows approved, then discovered,
    // then hidden.
    std::vector<const WsListEntry*> groups[groupCount];
    for (const DeviceListOrder::Row& r : order.rows)
        if (found(r, q)) groups[groupOf(r.show)].push_back(r.entry);
    for (int g = 0; g < groupCount; ++g) {
        const auto group = static_cast<Group>(g);
        // Every group is counted, shown or not, because the chips show all three counts.
        countOf(view, group) = static_cast<int>(groups[g].size());
        if (filterShows(filter, group))
            view.shown.insert(view.shown.end(), groups[g].begin(), groups[g].end());
    }
    return view;
}

void DeviceListing::reselect(DeviceListView& view, const DeviceListOrder& order,
                             const std::vector<DeviceRowMove>& moves,
                             const std::function<bool(const QString&)>& connected, const QString& query,
                             DevicesFilter filter) {
    const QString q = query.toLower();
    // First every moved entry leaves the place and the group it had...
    for (const DeviceRowMove& m : moves) {
        // An entry the old search did not find was never counted or shown, so there is nothing to
        // take out.
        if (!found(m.before, q)) continue;
        const Group g = groupOf(m.before.show);
        // The count drops even when the filter hides the group, just as select() counted it.
        --countOf(view, g);
        if (!filterShows(filter, g)) continue;
        const auto it = std::find(view.shown.begin(), view.shown.end(), m.before.entry);
        if (it != view.shown.end()) view.shown.erase(it);
    }
    // ...then each comes back where the full selection puts it: its group stands after the groups
    // shown before it, and within the group the page order holds.
    for (const DeviceRowMove& m : moves) {
        if (!found(m.after, q)) continue;
        const Group g = groupOf(m.after.show);
        if (filterShows(filter, g)) {
            // The group starts after the groups before it that the filter shows. With "All", 3
            // approved and 2 discovered, a hidden entry is searched for from index 5; the counts
            // already include entries put back earlier in this loop, as view.shown does.
            std::ptrdiff_t start = 0;
            for (int h = 0; h < g; ++h)
                if (filterShows(filter, static_cast<Group>(h))) start += countOf(view, static_cast<Group>(h));
            const auto first = view.shown.begin() + start;
            const auto place =
                std::lower_bound(first, first + countOf(view, g), m.after,
                                 [&connected](const WsListEntry* e, const auto& row) {
                                     return entryBefore(connected(e->mid), e, row.connected, row.entry);
                                 });
            view.shown.insert(place, m.after.entry);
        }
        // The count rises even when the filter does not show the group.
        ++countOf(view, g);
    }
    // reorder() has already recounted these totals over the new order.
    view.totalApproved = order.totalApproved;
    view.totalDiscovered = order.totalDiscovered;
}

AdaptiveMetrics DeviceListing::metricsForWidth(double width) {
    AdaptiveMaxWidths maxima;
    maxima.tablet = 840;
    maxima.desktop = 1180;
    maxima.largeDesktop = 1320;
    return AdaptiveBreakpoints::metricsFor(width, maxima);
}

int DeviceListing::columnsForWidth(double width) {
    const AdaptiveMetrics m = metricsForWidth(width);
    if (m.isPhone()) return 1;
    // Each column takes 372 px, a card plus the 12 px spacing; adding 12 covers the spacing the
    // last column does not need. A usable 964 gives 964 / 372 = 2.59, so 2 columns; 3 are allowed
    // only on a large desktop.
    const double usable = std::min(width, m.pageMaxWidth) - 2 * m.gutter + 12;
    const int most = m.sizeClass == AdaptiveSizeClass::largeDesktop ? 3 : 2;
    return std::clamp(static_cast<int>(usable / 372), 1, most);
}

DeviceState DeviceListing::resolveState(const WsListEntry& entry, bool connected,
                                        std::optional<WSReconnectStatus> socketStatus, const QDateTime& now) {
    const M3Scheme& s = AppTheme::scheme();
    // A sighting time later than `now` gives a negative difference and also counts as recent.
    const bool recent = entry.lastMdnsSeen && entry.lastMdnsSeen->secsTo(now) <= kRecentSeconds;
    const bool manual = entry.detection == Detection::manualIp;
    const QString age = agoText(entry, now);
    // The tertiary role of the theme (every scheme of the program has one).
    const QColor tertiary = role(s.tertiary);
    // Hidden is checked first, so a hidden entry reads as hidden even while it is connected.
    if (entry.show == false)
        return {DeviceStateKind::hidden, tr("Hidden"), age, role(s.onSurfaceVariant),
                QStringLiteral("visibility_off")};
    if (connected)
        return {DeviceStateKind::connected, tr("connected"), std::nullopt, role(s.primary),
                QStringLiteral("check_circle")};
    if (entry.show == true) {
        // Only added entries can read as connecting, reachable or offline in colour; undecided
        // entries fall through below.
        if (socketStatus == WSReconnectStatus::connecting)
            return {DeviceStateKind::connecting, tr("Connecting…"), std::nullopt, tertiary,
                    QStringLiteral("sync")};
        if (recent || manual)
            return {DeviceStateKind::reachable, tr("Reachable"), age, tertiary,
                    QStringLiteral("signal_wifi_4_bar")};
        return {DeviceStateKind::offline, tr("Offline"), age, role(s.error), QStringLiteral("cloud_off")};
    }
    if (recent || manual)
        return {DeviceStateKind::discovered, tr("Discovered"), age, role(s.secondary),
                QStringLiteral("fiber_new")};
    return {DeviceStateKind::offline, tr("Offline"), age, role(s.outline), QStringLiteral("cloud_off")};
}

QString DeviceListing::agoText(const WsListEntry& entry, const QDateTime& now) {
    // Without an mDNS sighting, the time of the last change is used instead.
    const QDateTime& ref = entry.lastMdnsSeen ? *entry.lastMdnsSeen : entry.lastUpdated;
    return RelativeTime::shortAge(ref.secsTo(now));
}

QString DeviceListing::absoluteAgo(const QDateTime& time, const QDateTime& now) {
    return RelativeTime::secondsOrShortAge(time.secsTo(now));
}

void discardWidget(QWidget* widget) {
    if (!widget) return;
    // Hiding and unparenting take the widget off screen and out of its parent's layout at once,
    // while deleteLater keeps it alive until the current event handler, such as a button's own
    // click, has returned.
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

void alignToStart(QLabel* label, Qt::LayoutDirection direction) {
    const bool rtl = direction == Qt::RightToLeft;
    // AlignAbsolute makes Left mean the left edge in every direction, so the start side is chosen
    // here from `direction` and not from the text.
    label->setAlignment((rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter);
}
