/*
 * Builds the devices page: a search box, a header with the auto-scan switch and a connection
 * summary, filter chips, and a grid of device cards fed by the hub's device list. Search, filter,
 * auto-scan and layout-class changes take the full path: showList refreshes the order, selects the
 * view and runs showView. Entry changes from the hub take the incremental path: followEntries
 * updates only the touched cards, then followList moves the affected rows. Cards are kept in
 * _cards by mid and reused across views, and their expanded state lives in _expanded. User actions
 * run as spawned coroutine tasks that recheck the page and hub after every await.
 */
#include "devices/DevicesV.h"

#include <QApplication>
#include <QClipboard>
#include <QCoroTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>
#include <limits>

#include "devices/DeviceDialogs.h"
#include "devices/DeviceEntryCard.h"
#include "devices/DeviceGrid.h"
#include "dialogs/DialogKit.h"
#include "handlers/Handlers.h"
#include "home/HomeModuleListService.h"
#include "link/LocalAddress.h"
#include "link/LocalLinkState.h"
#include "link/WsHub.h"
#include "models/ConfigM.h"
#include "platform/NetworkInterfaces.h"
#include "ports/Dialogs.h"
#include "registry/Registry.h"
#include "shell/AppNotice.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "theme/MaterialIcons.h"
#include "utils/Async.h"
#include "utils/BidiText.h"
#include "utils/LogA.h"
#include "wids/CScaffold.h"
#include "wids/FormFields.h"
#include "wids/Glyph.h"
#include "wids/LanguageFollower.h"

namespace {

// Turns a captured exception into text for logs and snackbars. It uses what() for a std::exception
// and a fixed fallback for anything else.
QString errorText(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return QString::fromUtf8(ex.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

// Holds `child` as wide as the row allows up to `maxWidth`, centred.
QWidget* centredColumn(QWidget* child, double maxWidth) {
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    // An infinite maxWidth, as the grid passes, leaves the child's maximum untouched.
    if (std::isfinite(maxWidth)) child->setMaximumWidth(static_cast<int>(maxWidth));
    child->setSizePolicy(QSizePolicy::Expanding, child->sizePolicy().verticalPolicy());
    // The side stretches weigh 1 against the child's 1000. The child takes nearly all spare width
    // up to its maximum, and the rest is split evenly on both sides, centring it.
    h->addStretch(1);
    h->addWidget(child, 1000);
    h->addStretch(1);
    return row;
}

// Plain text format stops addresses, counts and translated strings from being read as rich text.
QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    return l;
}

}  // namespace

// The hub may be absent from the registry, so the methods below test _hub before calling it.
DevicesV::DevicesV(QWidget* parent) : QWidget(parent), _hub(Registry::I().tryGet<WsHub>()) {
    setObjectName(QStringLiteral("DevicesV"));
    auto* body = new QWidget;
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);

    auto* scroll = new QScrollArea(body);
    scroll->setObjectName(QStringLiteral("devices-scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 8, 0, 0);
    col->setSpacing(8);

    // The search box stays the same widget while the list below it is rebuilt, so typing keeps focus.
    _search = new QLineEdit(content);
    _search->setObjectName(QStringLiteral("devices-search"));
    _search->setPlaceholderText(tr("Search"));
    _search->setClearButtonEnabled(true);
    _search->addAction(
        MaterialIcons::icon(QStringLiteral("search"), role(AppTheme::scheme().onSurfaceVariant), 20),
        QLineEdit::LeadingPosition);
    connect(_search, &QLineEdit::textChanged, this, [this](const QString& t) { setQuery(t); });
    auto* searchBox = new QWidget(content);
    _searchRow = new QHBoxLayout(searchBox);
    _searchRow->addStretch(1);
    // Adding _search to searchBox's layout reparents it there, which lets setSearchShown show or
    // hide the whole row through _search->parentWidget().
    _searchRow->addWidget(_search, 1000);
    _searchRow->addStretch(1);
    searchBox->setVisible(false);
    col->addWidget(searchBox);

    _listBox = new QWidget(content);
    _listLayout = new QVBoxLayout(_listBox);
    _listLayout->setContentsMargins(0, 0, 0, 0);
    _listLayout->setSpacing(0);
    _grid = new DeviceGrid;
    // The grid's column has no width cap here; showView sets the grid's own maximum width for each
    // layout size instead.
    _gridBox = centredColumn(_grid, std::numeric_limits<double>::infinity());
    _listLayout->addWidget(_gridBox);
    _grid->followScrollArea(scroll);
    col->addWidget(_listBox);
    col->addStretch(1);
    scroll->setWidget(content);
    bodyLayout->addWidget(scroll);

    // buildActions has to run first because it creates the four widgets the app bar takes.
    // buildTitle, called in the same expression, creates _ipLine, which the constructor fills
    // below.
    buildActions();
    _scaffold = new CScaffold(new CAppBar2(buildTitle(), {_searchToggle, _scanBox, _addButton, _moreButton}),
                              body, this);
    // The floating button and _addButton do the same thing; showView shows the button only at
    // phone widths and _addButton only at wider ones.
    _fab = DialogKit::button(tr("Add by IP"), DialogKit::ButtonKind::filled, QStringLiteral("add_link"));
    _fab->setObjectName(QStringLiteral("devices-fab"));
    connect(_fab, &QPushButton::clicked, this, [this] { spawn(addByIpDialog()); });
    _scaffold->setFloatingActionButton(_fab);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(_scaffold);

    // F5 is the desktop's pull to refresh.
    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    f5->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f5, &QShortcut::activated, this, [this] { spawn(runScan()); });

    if (_hub) {
        // Touched mids and any shape change pile up in _orderChanged and _orderShapeChanged until
        // refreshOrder uses them and clears them.
        connect(&_hub->devices(), &WsDeviceList::entriesChanged, this,
                [this](const QStringList& mids, bool shapeChanged) {
                    _orderChanged << mids;
                    _orderShapeChanged = _orderShapeChanged || shapeChanged;
                    followEntries(mids);
                });
        // A connectivity change rewrites only the summary here. The order notices it through the
        // link revision the next time refreshOrder runs.
        connect(_hub, &WsHub::connectivityRevisionChanged, this, [this] { updateSummary(); });
    }
    // Without a local IPv4 address, the address line stays hidden.
    if (const auto ip = NetworkInterfaceLister::localIpv4()) {
        _myIp = *ip;
        // The address reads left to right inside any sentence.
        _ipLine->setText(tr("My IP: ") + BidiText::ltr(_myIp));
        _ipLine->setVisible(true);
    }
    // These are recorded before the first showList so resizeEvent can tell when the column count
    // or the phone class changes.
    _columns = DeviceListing::columnsForWidth(width());
    _phone = DeviceListing::metricsForWidth(width()).isPhone();
    showList();
    // Auto-scan keeps its default until the hub answers. The task rebuilds only if the stored
    // setting differs.
    spawn(loadMdnsPreference());
    // The address line, the summary and the filter chips put their texts together: a new language
    // makes them again.
    onLanguageChange(this, [this] {
        if (!_myIp.isEmpty()) _ipLine->setText(tr("My IP: ") + BidiText::ltr(_myIp));
        updateSummary();
        if (_headerBox) updateChipCounts();
    });
}

// Creates _ipLine hidden; the constructor and the language handler set its text and show it.
QWidget* DevicesV::buildTitle() {
    auto* box = new QWidget;
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto* title = new QLabel(tr("Devices"), box);
    QFont f = title->font();
    f.setPixelSize(18);
    f.setWeight(QFont::DemiBold);
    title->setFont(f);
    v->addWidget(title);
    _ipLine = plainLabel(QString(), box);
    _ipLine->setObjectName(QStringLiteral("devices-my-ip"));
    _ipLine->setStyleSheet(
        QStringLiteral("font-size:11px;color:%1;").arg(role(AppTheme::scheme().onSurfaceVariant).name()));
    _ipLine->setVisible(false);
    v->addWidget(_ipLine);
    return box;
}

void DevicesV::buildActions() {
    _searchToggle = new GlyphButton(QStringLiteral("search"), tr("Search"), 40, 24);
    _searchToggle->setObjectName(QStringLiteral("devices-search-toggle"));
    // The toggle flips the row through setSearchShown, which also swaps the glyph and clears the
    // text when hiding.
    connect(_searchToggle, &QAbstractButton::clicked, this, [this] { setSearchShown(!_searchShown); });
    // Made inside the page: shown before the title bar takes it, a box without a parent would open as
    // a window of its own and take the keyboard from the program's window.
    _scanBox = new QWidget(this);
    auto* h = new QHBoxLayout(_scanBox);
    h->setContentsMargins(0, 0, 0, 0);
    _addButton = new GlyphButton(QStringLiteral("add_link"), tr("Add by IP"), 40, 24);
    _addButton->setObjectName(QStringLiteral("devices-add"));
    connect(_addButton, &QAbstractButton::clicked, this, [this] { spawn(addByIpDialog()); });
    _moreButton = new GlyphButton(QStringLiteral("more_vert"), QString(), 40, 24);
    _moreButton->setObjectName(QStringLiteral("devices-more"));
    // A fresh menu is built on each press so its auto-scan label matches the current state.
    // WA_DeleteOnClose frees it once it closes.
    connect(_moreButton, &QAbstractButton::clicked, this, [this] {
        QMenu* menu = buildPageMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(_moreButton->mapToGlobal(QPoint(0, _moreButton->height())));
    });
    updateScanButton();
}

QMenu* DevicesV::buildPageMenu() {
    auto* menu = new QMenu(_moreButton);
    menu->setObjectName(QStringLiteral("devices-menu"));
    menu->setStyleSheet(QStringLiteral("QMenu::item{min-height:32px;padding:8px 24px 8px 12px;}"));
    // The label shows the current state, and triggering it asks for the opposite.
    QAction* scan = menu->addAction(_autoScan ? tr("Auto-scan ON") : tr("Auto-scan OFF"));
    scan->setObjectName(QStringLiteral("menu-autoscan"));
    connect(scan, &QAction::triggered, this, [this] { spawn(toggleMdns(!_autoScan)); });
    QAction* add = menu->addAction(tr("Add by IP"));
    add->setObjectName(QStringLiteral("menu-add"));
    connect(add, &QAction::triggered, this, [this] { spawn(addByIpDialog()); });
    return menu;
}

// Empties _scanBox and refills it with a spinner while a scan runs, or with a Scan now button
// otherwise. The whole box stays hidden while auto-scan is off.
void DevicesV::updateScanButton() {
    auto* h = static_cast<QHBoxLayout*>(_scanBox->layout());
    // Each layout item is taken out and deleted, and its widget is passed to discardWidget, so
    // nothing from the previous state stays in the box.
    while (QLayoutItem* item = h->takeAt(0)) {
        discardWidget(item->widget());
        delete item;
    }
    _scanBox->setVisible(_autoScan);
    if (!_autoScan) return;
    if (_scanning) {
        auto* spin = new CircularProgress(18, std::nullopt, _scanBox);
        spin->setObjectName(QStringLiteral("devices-scan-spinner"));
        auto* holder = new QWidget(_scanBox);
        // An 18 px spinner at offset 11 sits centred in a 40 px holder ((40 − 18) / 2 = 11). That
        // matches the 40 px glyph buttons, so the bar doesn't shift when they swap.
        holder->setFixedSize(40, 40);
        spin->setParent(holder);
        spin->setGeometry(11, 11, 18, 18);
        h->addWidget(holder);
    } else {
        auto* scan = new GlyphButton(QStringLiteral("refresh"), tr("Scan now"), 40, 24, _scanBox);
        scan->setObjectName(QStringLiteral("devices-scan"));
        connect(scan, &QAbstractButton::clicked, this, [this] { spawn(runScan()); });
        h->addWidget(scan);
    }
}

QCoro::Task<void> DevicesV::loadMdnsPreference() {
    if (!_hub) co_return;
    QPointer<DevicesV> self(this);
    QCoro::Task<bool> reading = _hub->isMdnsEnabled();
    const bool on = co_await std::move(reading);
    // The page can be destroyed while the hub is being read; the guarded pointer turns null in
    // that case and the task stops.
    if (!self) co_return;
    if (on == _autoScan) co_return;
    _autoScan = on;
    updateScanButton();
    showList();
}

// Hiding the box clears it. The resulting textChanged resets the query through setQuery, so the
// full list comes back.
void DevicesV::setSearchShown(bool shown) {
    _searchShown = shown;
    _searchToggle->setGlyph(shown ? QStringLiteral("search_off") : QStringLiteral("search"));
    _search->parentWidget()->setVisible(shown);
    if (shown)
        _search->setFocus();
    else
        _search->clear();
}

void DevicesV::setQuery(const QString& text) {
    const QString q = text.trimmed();
    // The comparison uses the trimmed text, so adding a trailing space does not rebuild the list.
    if (q == _query) return;
    _query = q;
    // _query is already updated, so the textChanged that setText emits re-enters setQuery and
    // stops at the equality check. This line only matters for callers other than the box itself.
    if (_search->text().trimmed() != q) _search->setText(text);
    showList();
}

void DevicesV::setFilter(DevicesFilter filter) {
    _filter = filter;
    showList();
}

// Returns the cards of the shown entries in display order. Cards kept hidden for other filters are
// left out, as are entries that have no card yet.
QList<DeviceEntryCard*> DevicesV::cards() const {
    QList<DeviceEntryCard*> out;
    for (const WsListEntry* e : _view.shown)
        if (DeviceEntryCard* card = _cards.value(e->mid)) out.append(card);
    return out;
}

DeviceEntryCard* DevicesV::cardFor(const QString& mid) const { return _cards.value(mid); }

// Counts entries whose show decision is true and that are locally connected; the totals come from
// the current view. For example, 2 connected of 5 approved with 3 discovered reads "2/5 connected
// · 3 discovered".
QString DevicesV::summaryText() const {
    if (!_autoScan) return tr("Auto-scan disabled. Add devices manually by IP.");
    int connected = 0;
    if (_hub)
        for (const WsListEntry& e : _hub->devices().entries())
            if (e.show == true && _hub->isLocalConnected(e.mid)) ++connected;
    return tr("%1/%2 connected · %3 discovered")
        .arg(connected)
        .arg(_view.totalApproved)
        .arg(_view.totalDiscovered);
}

void DevicesV::updateSummary() {
    if (_summary) _summary->setText(summaryText());
}

// Rebuilds the order only when the list revision or the global connectivity revision differs from
// the ones the last order was made from. Returns true only when the pending changed mids could be
// moved in place, with their moves written to moves. Returns false when nothing changed or the
// order was rebuilt whole.
bool DevicesV::refreshOrder(std::vector<DeviceRowMove>* moves) {
    // A static empty list gives order() a reference that outlives the call when there is no hub.
    static const std::vector<WsListEntry> kNone;
    const uint64_t listRevision = _hub ? _hub->devices().revision() : 0;
    const int linkRevision = _hub ? _hub->globalConnectivityRevision() : 0;
    if (_orderMade && listRevision == _orderListRevision && linkRevision == _orderLinkRevision) return false;
    auto connected = [this](const QString& mid) { return _hub && _hub->isLocalConnected(mid); };
    // Mostly one entry changed (a sighting, a new configuration): only its row moves.
    const bool inPlace = _orderMade && !_orderShapeChanged && linkRevision == _orderLinkRevision &&
                         DeviceListing::reorder(_order, _orderChanged, connected, moves);
    if (!inPlace) _order = DeviceListing::order(_hub ? _hub->devices().entries() : kNone, connected);
    _orderMade = true;
    _orderListRevision = listRevision;
    _orderLinkRevision = linkRevision;
    // The pending changes are spent whichever path was taken, so the next change starts fresh.
    _orderChanged.clear();
    _orderShapeChanged = false;
    return inPlace;
}

void DevicesV::followEntries(const QStringList& mids) {
    // Only the cards of the entries the change touched follow them; every other card stays as it is.
    for (const QString& mid : mids) {
        const auto it = _cards.find(mid);
        if (it == _cards.end()) continue;
        // A card is dropped from _cards and discarded if its guarded pointer is null or its entry
        // is gone from the hub's list. Every other touched card takes the entry's new data.
        const WsListEntry* entry = it->isNull() || !_hub ? nullptr : _hub->devices().get(mid);
        if (!entry) {
            discardWidget(it->data());
            _cards.erase(it);
        } else {
            (*it)->setEntry(*entry);
        }
    }
    followList();
}

// The full path: bring the order up to date, select the view for the current search and filter,
// then rebuild what is shown.
void DevicesV::showList() {
    refreshOrder();
    _view = DeviceListing::select(_order, _query, _filter);
    showView();
}

void DevicesV::followList() {
    // The view was selected from the order as it was before this change, for the same search and
    // filter: every other change of those shows the list whole at once.
    std::vector<DeviceRowMove> moves;
    // When the order was unchanged or rebuilt whole, there are no moves to apply, so the view is
    // selected again and shown in full.
    if (!refreshOrder(&moves)) {
        _view = DeviceListing::select(_order, _query, _filter);
        return showView();
    }
    // A copy of the old view, used to tell which counts and places changed.
    const DeviceListView was = _view;
    auto connected = [this](const QString& mid) { return _hub && _hub->isLocalConnected(mid); };
    DeviceListing::reselect(_view, _order, moves, connected, _query, _filter);
    // An entry came into or left the shown group: the grid shows another set.
    if (_view.shown.size() != was.shown.size()) return showView();
    if (_view.approved != was.approved || _view.discovered != was.discovered || _view.hidden != was.hidden)
        updateChipCounts();
    if (_view.totalApproved != was.totalApproved || _view.totalDiscovered != was.totalDiscovered)
        updateSummary();
    // The same set: only the places between the first and the last one that holds another entry now
    // are looked up again; when none does, the grid stays as it is and only the changed cards drew.
    const size_t n = _view.shown.size();
    size_t first = 0;
    while (first < n && _view.shown[first] == was.shown[first]) ++first;
    if (first == n) return;
    size_t last = n - 1;
    while (_view.shown[last] == was.shown[last]) --last;
    _grid->movePlaces(static_cast<int>(first), static_cast<int>(last));
}

void DevicesV::showView() {
    // Metrics, columns and the phone class are recomputed from the current width, and the add
    // button and the floating button swap with the class.
    const AdaptiveMetrics m = DeviceListing::metricsForWidth(width());
    _phone = m.isPhone();
    _columns = DeviceListing::columnsForWidth(width());
    _addButton->setVisible(!_phone);
    _fab->setVisible(_phone);

    // The header part is built again only when what it shows besides the counts changed; the
    // counts of a search or a new list are set in place. The grid stays and moves its cards.
    const int gutter = static_cast<int>(m.gutter);
    // The key collects everything the header shows apart from its counts. tr("All") changes with
    // the language and the primary colour name changes with the theme, so either one forces a
    // rebuild.
    const QString headerKey = QStringList{QString::number(_autoScan),
                                          QString::number(static_cast<int>(_filter)),
                                          QString::number(gutter),
                                          QString::number(m.pageMaxWidth),
                                          tr("All"),
                                          role(AppTheme::scheme().primary).name()}
                                  .join(QLatin1Char('|'));
    if (!_headerBox || headerKey != _headerKey) {
        discardWidget(_headerBox);
        // _summary belongs to the header being discarded. It stays null until buildHeader creates
        // the new label, which keeps updateSummary off the old one.
        _summary = nullptr;
        auto* top = new QWidget;
        auto* tv = new QVBoxLayout(top);
        tv->setContentsMargins(gutter, 0, gutter, 0);
        tv->setSpacing(8);
        tv->addWidget(buildHeader());
        tv->addWidget(buildFilterBar());
        _headerBox = centredColumn(top, m.pageMaxWidth);
        // Index 0 puts the header above the grid box inside the list layout.
        _listLayout->insertWidget(0, _headerBox);
        _headerKey = headerKey;
    } else {
        updateSummary();
        updateChipCounts();
    }
    // The empty state is rebuilt on every pass because its texts and buttons depend on the query,
    // the filter and auto-scan.
    discardWidget(_emptyBox);
    _emptyBox = nullptr;
    // The search box sits above the list with the same gutter.
    _searchRow->setContentsMargins(gutter, 0, gutter, 0);
    if (std::isfinite(m.pageMaxWidth))
        _search->setMaximumWidth(static_cast<int>(m.pageMaxWidth) - 2 * gutter);

    // Cards that the search or filter leaves out stay, hidden, for the next keystroke.
    _grid->setMaximumWidth(std::isfinite(m.pageMaxWidth) ? static_cast<int>(m.pageMaxWidth)
                                                         : QWIDGETSIZE_MAX);
    // The grid gets the count, a getter that returns an existing card or null, and a builder that
    // goes through buildCard and reuses kept cards. Phones get 8 px spacing instead of 12 and a 96
    // px bottom margin, where the floating button is shown.
    _grid->setItems(
        static_cast<int>(_view.shown.size()),
        [this](int i) -> QWidget* { return _cards.value(_view.shown[static_cast<size_t>(i)]->mid); },
        [this](int i) -> QWidget* { return buildCard(*_view.shown[static_cast<size_t>(i)]); }, _columns,
        m.isPhone() ? 8 : 12, QMargins(gutter, 4, gutter, m.isPhone() ? 96 : 24));
    _gridBox->setVisible(!_view.shown.empty());
    // With nothing shown, the grid is hidden and the empty state takes the spare height through
    // stretch 1.
    if (_view.shown.empty()) {
        _emptyBox = centredColumn(buildEmptyState(), m.pageMaxWidth);
        _listLayout->addWidget(_emptyBox, 1);
    }
}

// Creates the _summary label that updateSummary writes into. Because _autoScan is part of the
// header key, a change of auto-scan rebuilds this panel with the new glyph, label and switch
// state.
QWidget* DevicesV::buildHeader() {
    const M3Scheme& s = AppTheme::scheme();
    auto* panel = new QFrame;
    panel->setObjectName(QStringLiteral("devices-header"));
    panel->setStyleSheet(QStringLiteral("#devices-header{background:%1;border-radius:14px;}")
                             .arg(role(s.surfaceContainerHigh).name()));
    auto* h = new QHBoxLayout(panel);
    h->setContentsMargins(12, 10, 12, 10);
    h->setSpacing(12);
    h->addWidget(new Glyph(_autoScan ? QStringLiteral("sensors") : QStringLiteral("sensors_off"), 24,
                           _autoScan ? role(s.primary) : role(s.onSurfaceVariant), panel));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* state = new QLabel(_autoScan ? tr("Auto-scan ON") : tr("Auto-scan OFF"), panel);
    QFont f = state->font();
    f.setWeight(QFont::DemiBold);
    state->setFont(f);
    texts->addWidget(state);
    _summary = plainLabel(summaryText(), panel);
    _summary->setObjectName(QStringLiteral("devices-summary"));
    _summary->setWordWrap(true);
    _summary->setStyleSheet(QStringLiteral("color:%1;font-size:12px;").arg(role(s.onSurfaceVariant).name()));
    texts->addWidget(_summary);
    h->addLayout(texts, 1);
    auto* sw = new SwitchButton(panel);
    sw->setObjectName(QStringLiteral("devices-autoscan-switch"));
    // The switch is checked before it is connected, so setting its initial state does not start
    // toggleMdns.
    sw->setChecked(_autoScan);
    connect(sw, &QAbstractButton::toggled, this, [this](bool on) { spawn(toggleMdns(on)); });
    h->addWidget(sw);
    return panel;
}

// One checkable chip per filter, with the selected one filled. A click sets the filter, and since
// the filter is part of the header key, the bar is rebuilt with the new selection styled.
QWidget* DevicesV::buildFilterBar() {
    const M3Scheme& s = AppTheme::scheme();
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFixedHeight(48);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 6, 0, 6);
    h->setSpacing(6);
    for (const Chip& c : chips()) {
        const bool selected = c.filter == _filter;
        auto* chip = new QPushButton(row);
        chip->setObjectName(QStringLiteral("chip-") + QLatin1String(c.name));
        setChipCount(chip, c);
        chip->setCheckable(true);
        chip->setChecked(selected);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setStyleSheet(
            QStringLiteral("QPushButton{border:1px solid %1;border-radius:8px;padding:4px 12px;"
                           "background:%2;color:%3;}")
                .arg(role(s.outlineVariant).name(),
                     selected ? role(s.secondaryContainer).name() : QStringLiteral("transparent"),
                     role(selected ? s.onSecondaryContainer : s.onSurfaceVariant).name()));
        const DevicesFilter f = c.filter;
        connect(chip, &QPushButton::clicked, this, [this, f] { setFilter(f); });
        h->addWidget(chip);
    }
    h->addStretch(1);
    scroll->setWidget(row);
    return scroll;
}

// The "All" count is the sum of the three groups in the current view. The name strings become the
// chips' object names, which updateChipCounts searches for.
std::vector<DevicesV::Chip> DevicesV::chips() const {
    return {{DevicesFilter::all, tr("All"), _view.approved + _view.discovered + _view.hidden, "all"},
            {DevicesFilter::approved, tr("My devices"), _view.approved, "approved"},
            {DevicesFilter::discovered, tr("Network"), _view.discovered, "discovered"},
            {DevicesFilter::hidden, tr("Hidden"), _view.hidden, "hidden"}};
}

void DevicesV::setChipCount(QPushButton* chip, const Chip& c) {
    chip->setText(c.label + QStringLiteral("  ") + QString::number(c.count));
    chip->setProperty("count", c.count);
}

// Finds each chip by object name inside _headerBox and rewrites its label. The header has to exist
// before this is called.
void DevicesV::updateChipCounts() {
    for (const Chip& c : chips())
        if (auto* chip = _headerBox->findChild<QPushButton*>(QStringLiteral("chip-") + QLatin1String(c.name)))
            setChipCount(chip, c);
}

// Picks the case in this order: an active search, then the hidden filter, then the discovered
// filter, then everything else. Each case chooses its own icon, title, message and buttons.
QWidget* DevicesV::buildEmptyState() {
    const M3Scheme& s = AppTheme::scheme();
    QString icon, title, message;
    struct Button {
        QString label, glyph, name;
        std::function<void()> run;
    };
    std::vector<Button> buttons;
    const QString disabled = tr("Auto-scan disabled. Add devices manually by IP.");
    const QString sameWifi = tr("Phone and device are connected to the same Wi-Fi network.");
    auto scan = [this] { spawn(runScan()); };
    auto add = [this] { spawn(addByIpDialog()); };
    if (!_query.isEmpty()) {
        icon = QStringLiteral("search_off");
        title = tr("No devices found.");
        buttons.push_back(
            {tr("Clear"), QString(), QStringLiteral("empty-clear"), [this] { _search->clear(); }});
    } else if (_filter == DevicesFilter::hidden) {
        icon = QStringLiteral("visibility_off");
        title = tr("Hidden");
        message = tr("No hidden devices.");
    } else if (_filter == DevicesFilter::discovered) {
        icon = QStringLiteral("radar");
        title = tr("No new devices found yet.");
        if (_autoScan) {
            message = sameWifi;
            buttons.push_back(
                {tr("Scan now"), QStringLiteral("refresh"), QStringLiteral("empty-scan"), scan});
        } else {
            message = disabled;
            buttons.push_back({tr("Auto-scan ON"), QStringLiteral("sensors"),
                               QStringLiteral("empty-autoscan"), [this] { spawn(toggleMdns(true)); }});
        }
    } else {
        icon = QStringLiteral("devices");
        title = tr("No devices found.");
        message = _autoScan ? sameWifi : disabled;
        buttons.push_back({tr("Add by IP"), QStringLiteral("add_link"), QStringLiteral("empty-add"), add});
        if (_autoScan)
            buttons.push_back({tr("Scan"), QStringLiteral("refresh"), QStringLiteral("empty-scan"), scan});
    }
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("devices-empty"));
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(24, 48, 24, 24);
    v->setSpacing(12);
    v->addWidget(new CircleBadge(96, icon, 44, role(s.primary)), 0, Qt::AlignHCenter);
    auto* t = new QLabel(title, box);
    t->setObjectName(QStringLiteral("empty-title"));
    QFont tf = t->font();
    tf.setPixelSize(18);
    tf.setWeight(QFont::DemiBold);
    t->setFont(tf);
    t->setAlignment(Qt::AlignCenter);
    v->addWidget(t);
    if (!message.isEmpty()) {
        auto* m = new QLabel(message, box);
        m->setObjectName(QStringLiteral("empty-message"));
        m->setWordWrap(true);
        m->setAlignment(Qt::AlignCenter);
        Look::setTextColor(m, role(s.onSurfaceVariant));
        v->addWidget(m);
    }
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch(1);
    for (const Button& b : buttons) {
        auto* button =
            DialogKit::button(b.label,
                              buttons.size() > 1 && &b == &buttons.back() ? DialogKit::ButtonKind::outlined
                                                                          : DialogKit::ButtonKind::filled,
                              b.glyph, box);
        button->setObjectName(b.name);
        // run is copied out because buttons is local and goes away when this function returns.
        const auto run = b.run;
        connect(button, &QPushButton::clicked, this, [run] { run(); });
        row->addWidget(button);
    }
    row->addStretch(1);
    v->addLayout(row);
    v->addStretch(1);
    return box;
}

DeviceEntryCard* DevicesV::buildCard(const WsListEntry& entry) {
    // A kept card only takes the new entry data, so its connections and expanded state stay as
    // they are.
    if (DeviceEntryCard* kept = _cards.value(entry.mid)) {
        kept->setEntry(entry);
        return kept;
    }
    // A new card starts with its saved expanded state and is mapped by mid before its signals are
    // connected.
    auto* card = new DeviceEntryCard(entry, _expanded.value(entry.mid, false), _hub, _grid);
    _cards.insert(entry.mid, card);
    const QString mid = entry.mid;
    connect(card, &DeviceEntryCard::openRequested, this, [this, mid] { spawn(openDeviceDetails(mid)); });
    connect(card, &DeviceEntryCard::toggleExpandRequested, this, [this, mid] { toggleExpanded(mid); });
    connect(card, &DeviceEntryCard::showRequested, this, [this, mid] { setShowDecision(mid, true); });
    connect(card, &DeviceEntryCard::hideRequested, this, [this, mid] { setShowDecision(mid, false); });
    connect(card, &DeviceEntryCard::restoreRequested, this,
            [this, mid] { setShowDecision(mid, std::nullopt); });
    connect(card, &DeviceEntryCard::refreshRequested, this, [this, mid] { spawn(refreshConfig(mid)); });
    connect(card, &DeviceEntryCard::copyIdRequested, this, [this, mid] { copy(mid, QStringLiteral("ID")); });
    connect(card, &DeviceEntryCard::copyIpRequested, this,
            [this, card] { copy(card->entry().ip, QStringLiteral("IP")); });
    connect(card, &DeviceEntryCard::changeIpRequested, this, [this, mid] { spawn(changeIpDialog(mid)); });
    connect(card, &DeviceEntryCard::removeRequested, this, [this, mid] { spawn(confirmRemove(mid)); });
    return card;
}

// Keeping the state in _expanded lets a card that is built again later start the same way.
void DevicesV::toggleExpanded(const QString& mid) {
    const bool on = !_expanded.value(mid, false);
    _expanded.insert(mid, on);
    if (DeviceEntryCard* card = cardFor(mid)) card->setExpanded(on);
}

// Hands the decision to the hub; std::nullopt is what the restore action sends.
void DevicesV::setShowDecision(const QString& mid, std::optional<bool> show) {
    if (!_hub) return;
    spawn(_hub->setShowAndReconcile(mid, show));
}

void DevicesV::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const int columns = DeviceListing::columnsForWidth(width());
    const bool phone = DeviceListing::metricsForWidth(width()).isPhone();
    // The list is rebuilt only when the column count or the phone class changes, not on every
    // pixel of a resize.
    if (columns != _columns || phone != _phone) showList();
}

// --- actions -------------------------------------------------------------------------------------

QCoro::Task<void> DevicesV::runScan() {
    // _scanning blocks a second scan while one is running, whether it came from F5, a button or
    // toggleMdns.
    if (_scanning || !_hub) co_return;
    QPointer<DevicesV> self(this);
    QPointer<WsHub> hub = _hub;
    _scanning = true;
    updateScanButton();
    std::exception_ptr failure;
    // The failure is caught and kept so the spinner is still removed before it is logged.
    try {
        QCoro::Task<void> scan = hub->_scanMdnsOnce();
        co_await std::move(scan);
    } catch (...) {
        failure = std::current_exception();
    }
    // The spinner stays for kScanHoldMs after the scan ends, even after a failure.
    co_await QCoro::sleepFor(std::chrono::milliseconds(kScanHoldMs));
    if (!self) co_return;
    _scanning = false;
    updateScanButton();
    if (failure) LogA::w(QStringLiteral("[Devices] scan failed"), errorText(failure));
}

QCoro::Task<void> DevicesV::toggleMdns(bool on) {
    if (!_hub) co_return;
    QPointer<DevicesV> self(this);
    QCoro::Task<void> setting = _hub->setMdnsEnabled(on);
    // The page changes only after the hub has stored the setting. Switching auto-scan on then
    // starts a scan at once.
    co_await std::move(setting);
    if (!self) co_return;
    _autoScan = on;
    updateScanButton();
    showList();
    if (on) {
        QCoro::Task<void> scan = runScan();
        co_await std::move(scan);
    }
}

QCoro::Task<void> DevicesV::addByIpDialog() {
    QPointer<DevicesV> self(this);
    QPointer<WsHub> hub = _hub;
    QCoro::Task<std::optional<QString>> asking = DeviceAddressDialog::ask(tr("Add by IP"), QString());
    // A cancelled dialog yields nullopt. Otherwise readTypedLocalAddress gives either a refusal
    // message, shown as an error, or the address to add.
    const auto typed = co_await std::move(asking);
    const auto read = typed ? readTypedLocalAddress(*typed) : std::nullopt;
    if (!read || !hub) co_return;
    if (!read->refusal.isEmpty()) co_return Snackbars::error(read->refusal);
    const QString ip = read->address;
    try {
        // A module known at another address moves only when the user agrees.
        WsHub::ConfirmAddressMove confirm = [hub](ManualAddressMove move) -> QCoro::Task<bool> {
            QString title = move.mid;
            if (hub)
                if (const WsListEntry* e = hub->devices().get(move.mid))
                    title = DeviceListing::deviceTitle(*e);
            QCoro::Task<std::optional<bool>> question =
                dConfirmation(tr("%1 (%2) is known at %3. Use %4 for it?")
                                  .arg(title, BidiText::ltr(move.mid), BidiText::ltr(move.oldIp),
                                       BidiText::ltr(move.newIp)));
            const auto answer = co_await std::move(question);
            co_return answer.value_or(false);
        };
        QCoro::Task<ManualAddResult> adding = hub->addManualByIp(ip, confirm);
        const ManualAddResult result = co_await std::move(adding);
        // Only added and updated results show a success notice; any other result passes silently.
        if (result == ManualAddResult::added || result == ManualAddResult::updated)
            Snackbars::info(tr("Success"));
    } catch (...) {
        Snackbars::error(tr("Failed: ") + errorText(std::current_exception()));
    }
}

QCoro::Task<void> DevicesV::changeIpDialog(QString mid) {
    QPointer<WsHub> hub = _hub;
    if (!hub) co_return;
    // The entry pointer is used only before the dialog awaits. After that, only mid and the copied
    // address string are used.
    const WsListEntry* entry = hub->devices().get(mid);
    if (!entry) co_return;
    const QString current = entry->configuredManualIp().value_or(entry->ip);
    QCoro::Task<std::optional<QString>> asking = DeviceAddressDialog::ask(tr("Change IP"), current);
    const auto typed = co_await std::move(asking);
    const auto read = typed ? readTypedLocalAddress(*typed) : std::nullopt;
    if (!read || !hub) co_return;
    if (!read->refusal.isEmpty()) co_return Snackbars::error(read->refusal);
    const QString ip = read->address;
    // Submitting the current address unchanged, compared in checked form, does nothing.
    if (ip == checkedLocalAddress(current)) co_return;
    QCoro::Task<bool> setting = hub->validateAndSetManualIp(mid, ip);
    const bool ok = co_await std::move(setting);
    if (ok) Snackbars::info(tr("Success"));
}

QCoro::Task<void> DevicesV::refreshConfig(QString mid) {
    QPointer<WsHub> hub = _hub;
    if (!hub) co_return;
    try {
        QCoro::Task<void> retry = hub->retryLocalConnection(mid);
        co_await std::move(retry);
        // The configuration is refreshed only if the retry left a verified local address for this
        // mid.
        if (!hub || !hub->verifiedLocalIpFor(mid)) co_return;
        QCoro::Task<bool> refreshing = hub->refreshConfigFor(mid);
        const bool stored = co_await std::move(refreshing);
        if (stored) Snackbars::info(tr("Success"));
    } catch (...) {
        Snackbars::error(tr("Failed: ") + errorText(std::current_exception()));
    }
}

QCoro::Task<void> DevicesV::confirmRemove(QString mid) {
    QPointer<WsHub> hub = _hub;
    if (!hub) co_return;
    const WsListEntry* found = hub->devices().get(mid);
    if (!found) co_return;
    // The entry is copied because the list can change while the dialog is open. The removal uses
    // the copy's address, mid and configuration.
    const WsListEntry entry = *found;
    QCoro::Task<bool> asking = RemoveDeviceDialog::ask(DeviceListing::deviceTitle(entry));
    const bool yes = co_await std::move(asking);
    if (!yes) co_return;
    QCoro::Task<void> removing =
        Handlers::deleteModuleLocalCacheByMid(entry.ip, false, entry.mid, entry.config);
    co_await std::move(removing);
}

QCoro::Task<void> DevicesV::openDeviceDetails(QString mid) {
    // _opening ignores repeated taps on a card whose details are still being opened.
    if (_opening.contains(mid)) co_return;
    _opening.insert(mid);
    QPointer<DevicesV> self(this);
    std::exception_ptr failure;
    try {
        QCoro::Task<ModuleVmList> building = HomeModuleListService::calcModuleVms();
        const ModuleVmList modules = co_await std::move(building);
        if (!self) co_return;
        ModuleVmPtr found;
        for (const auto& m : modules)
            if (m && m->mid == mid) {
                found = m;
                break;
            }
        // A mid with no module among the built models gets its card expanded and a notice instead
        // of a details page.
        if (!found) {
            _expanded.insert(mid, true);
            if (DeviceEntryCard* card = cardFor(mid)) card->setExpanded(true);
            Snackbars::info(tr("This feature is temporarily unavailable"));
        } else {
            QCoro::Task<void> opening = Handlers::onModuleTap(found);
            co_await std::move(opening);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // The mid is released only if the page still exists. The failure is rethrown after this
    // cleanup so the spawned task still ends with it.
    if (self) _opening.remove(mid);
    if (failure) std::rethrow_exception(failure);
}

void DevicesV::copy(const QString& value, const QString& label) {
    // An empty value copies nothing and shows no notice.
    if (value.isEmpty()) return;
    QApplication::clipboard()->setText(value);
    // The same in every language.
    Snackbars::info(label + QStringLiteral(" copied"));
}
