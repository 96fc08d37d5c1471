#pragma once

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <vector>

#include "devices/DeviceListing.h"

class CScaffold;
class DeviceEntryCard;
class DeviceGrid;
class GlyphButton;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QHBoxLayout;
class QVBoxLayout;
class WsHub;
struct WsListEntry;

// The devices page: every module the hub's device list holds (added, discovered, hidden) with
// search, filter chips, the auto-scan switch, a scan, adding by address and each entry's card with
// its actions. It reads the hub's list directly and follows it; nothing polls.
class DevicesV final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DevicesV)

public:
    static constexpr int kScanHoldMs = 350;

    explicit DevicesV(QWidget* parent = nullptr);

    // --- what the controls run; public for the tests ---
    QCoro::Task<void> runScan();
    QCoro::Task<void> toggleMdns(bool on);
    QCoro::Task<void> addByIpDialog();
    QCoro::Task<void> changeIpDialog(QString mid);
    QCoro::Task<void> refreshConfig(QString mid);
    QCoro::Task<void> confirmRemove(QString mid);
    QCoro::Task<void> openDeviceDetails(QString mid);
    void copy(const QString& value, const QString& label);
    void setFilter(DevicesFilter filter);
    void setSearchShown(bool shown);
    void setQuery(const QString& text);

    // The title bar's overflow menu (auto-scan and "Add by IP").
    QMenu* pageMenu() { return buildPageMenu(); }

    // --- what is shown ---
    const DeviceListView& view() const { return _view; }
    QString myIp() const { return _myIp; }
    bool autoScan() const { return _autoScan; }
    bool isScanning() const { return _scanning; }
    bool isExpanded(const QString& mid) const { return _expanded.value(mid, false); }
    int columns() const { return _columns; }
    QList<DeviceEntryCard*> cards() const;
    DeviceEntryCard* cardFor(const QString& mid) const;
    QString summaryText() const;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QWidget* buildTitle();
    void buildActions();
    QMenu* buildPageMenu();
    // The hub's list changed these entries: their cards follow them (or go with them), and the list
    // follows.
    void followEntries(const QStringList& mids);
    // Shows the list for the current search and filter; cards are made only as they come into view.
    void showList();
    // The list after some entries changed in place: only their rows are searched and put back, and
    // the grid looks up only the places that hold another entry now. Anything else shows the list
    // whole.
    void followList();
    // Shows `_view`: the header's counts, the grid and the empty state.
    void showView();
    // Brings the hub's entries in page order up to date: made again when an entry came or went or a
    // link changed; a change of some entries only puts their rows back in place. True in that case,
    // with each moved row before and after in `moves`.
    bool refreshOrder(std::vector<DeviceRowMove>* moves = nullptr);
    QWidget* buildHeader();
    QWidget* buildFilterBar();
    // The filter chips: what each selects, its label and count.
    struct Chip {
        DevicesFilter filter;
        QString label;
        int count;
        const char* name;
    };
    std::vector<Chip> chips() const;
    static void setChipCount(QPushButton* chip, const Chip& c);
    void updateChipCounts();
    QWidget* buildEmptyState();
    DeviceEntryCard* buildCard(const WsListEntry& entry);
    void updateScanButton();
    void updateSummary();
    void toggleExpanded(const QString& mid);
    void setShowDecision(const QString& mid, std::optional<bool> show);
    QCoro::Task<void> loadMdnsPreference();

    QPointer<WsHub> _hub;
    CScaffold* _scaffold = nullptr;
    QLabel* _ipLine = nullptr;
    GlyphButton* _searchToggle = nullptr;
    QWidget* _scanBox = nullptr;
    GlyphButton* _addButton = nullptr;
    GlyphButton* _moreButton = nullptr;
    QPushButton* _fab = nullptr;
    QLineEdit* _search = nullptr;
    QHBoxLayout* _searchRow = nullptr;
    QLabel* _summary = nullptr;
    QWidget* _listBox = nullptr;
    QVBoxLayout* _listLayout = nullptr;
    QWidget* _headerBox = nullptr;
    QString _headerKey;  // what the header was built for, besides its counts
    QWidget* _emptyBox = nullptr;
    DeviceGrid* _grid = nullptr;
    QWidget* _gridBox = nullptr;

    QString _query;
    bool _searchShown = false;
    QString _myIp;
    bool _autoScan = true;
    DevicesFilter _filter = DevicesFilter::all;
    QHash<QString, bool> _expanded;
    // The cards on screen by module id, kept across rebuilds of the list.
    QHash<QString, QPointer<DeviceEntryCard>> _cards;
    QSet<QString> _opening;
    bool _scanning = false;
    int _columns = 1;
    bool _phone = true;
    DeviceListView _view;
    DeviceListOrder _order;
    bool _orderMade = false;
    uint64_t _orderListRevision = 0;
    int _orderLinkRevision = 0;
    // What the hub's list changed since the order was made: entries changed in place, or its shape.
    QStringList _orderChanged;
    bool _orderShapeChanged = false;
};
