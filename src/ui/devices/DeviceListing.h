#pragma once

#include <QColor>
#include <QCoreApplication>
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "wids/Adaptive.h"

class QLabel;
class QWidget;
struct WsListEntry;
enum class WSReconnectStatus;

// The chips of the devices page, in their order.
enum class DevicesFilter { all, approved, discovered, hidden };

// What the devices page shows for the hub's list at one moment.
struct DeviceListView {
    std::vector<const WsListEntry*> shown;  // the selected group, in page order
    // The groups of the search result (the chip counts).
    int approved = 0;
    int discovered = 0;
    int hidden = 0;
    // Over every entry, whatever the search (the header's counts).
    int totalApproved = 0;
    int totalDiscovered = 0;
};

// The hub's entries in page order with what the search compares, made once per change of the list
// so a keystroke only compares.
struct DeviceListOrder {
    struct Row {
        const WsListEntry* entry = nullptr;
        // Lower-case id, title and part number; the address as it is.
        QString mid, ip, title, partNumber;
        bool connected = false;    // as the order was made
        std::optional<bool> show;  // the decision, as the order was made
    };
    std::vector<Row> rows;
    int totalApproved = 0;
    int totalDiscovered = 0;
};

// One entry's row as a kept order had it and the row made again for it.
struct DeviceRowMove {
    DeviceListOrder::Row before;
    DeviceListOrder::Row after;
};

// How an entry reads now.
enum class DeviceStateKind { connected, connecting, reachable, discovered, offline, hidden };
struct DeviceState {
    DeviceStateKind kind = DeviceStateKind::offline;
    QString label;
    std::optional<QString> age;
    QColor color;
    QString icon;  // Material icon name
};

// The rules of the devices page that need no widget: titles, order, search, groups, states, ages and
// the grid's columns.
class DeviceListing final {
    Q_DECLARE_TR_FUNCTIONS(DeviceListing)

public:
    DeviceListing() = delete;

    // The configuration's name, else its part number, else its model's code name, else the MID.
    static QString deviceTitle(const WsListEntry& entry);

    // Connected entries first, later `lastUpdated` first within each kind; then the search (MID, IP,
    // title and part number, ignoring case except for the IP) and the filter's group.
    static DeviceListView build(const std::vector<WsListEntry>& entries,
                                const std::function<bool(const QString& mid)>& connected,
                                const QString& query, DevicesFilter filter);
    // The two halves of build: the order (with the search's keys) and the search and filter over it.
    static DeviceListOrder order(const std::vector<WsListEntry>& entries,
                                 const std::function<bool(const QString& mid)>& connected);
    static DeviceListView select(const DeviceListOrder& order, const QString& query, DevicesFilter filter);
    // The order after the entries `mids` changed in place (none came or went, and every other entry's
    // link is as it was): only their rows are taken out, made again and put back where `order` would
    // put them, ties of time keeping the list's own order. False, with `order` as it was, when one of
    // them has no row: the caller orders the whole list again. `moves`, when given, receives each
    // changed entry's row before and after.
    static bool reorder(DeviceListOrder& order, const QStringList& mids,
                        const std::function<bool(const QString& mid)>& connected,
                        std::vector<DeviceRowMove>* moves = nullptr);
    // The view select() gave before `moves` after reorder() moved them: only those entries are taken
    // out of it and put back where select() over the new order puts them, and only their groups'
    // counts change, so a packet does not search every row again. `connected` answers as it did for
    // the order (no link changed since).
    static void reselect(DeviceListView& view, const DeviceListOrder& order,
                         const std::vector<DeviceRowMove>& moves,
                         const std::function<bool(const QString& mid)>& connected, const QString& query,
                         DevicesFilter filter);

    // The page's metrics for a window width (page maxima 1180 and 1320 px) and its card columns.
    static AdaptiveMetrics metricsForWidth(double width);
    static int columnsForWidth(double width);

    static DeviceState resolveState(const WsListEntry& entry, bool connected,
                                    std::optional<WSReconnectStatus> socketStatus, const QDateTime& now);
    // "now", "5m", "2h", "1d" since the last sighting (or the last change without one).
    static QString agoText(const WsListEntry& entry, const QDateTime& now);
    // As agoText, but "59s ago" below a minute.
    static QString absoluteAgo(const QDateTime& time, const QDateTime& now);

    // How long after a sighting an added entry still counts as reachable.
    static constexpr qint64 kRecentSeconds = 20;
};

// Takes a widget out of its screen at once (hidden, without parent) and deletes it once control is
// back in the event loop, so a button may rebuild the part that holds it.
void discardWidget(QWidget* widget);

// Keeps a label's text at the start side of its widget's direction, also when the text itself is
// Latin (names, addresses) inside a right-to-left language.
void alignToStart(QLabel* label, Qt::LayoutDirection direction);
