#pragma once

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "daos/DashboardPrefs.h"
#include "home/DashboardEdits.h"
#include "home/DashboardModel.h"

class ModuleVM;
class QAbstractButton;
class QVBoxLayout;
class DashboardHeader;
class DashboardAlertsView;
class DashboardItemTile;
class DashboardRoomPanel;
class DashboardSection;
class DeviceGrid;

// What the home page hands the dashboard at each of its builds.
struct HomeDashboardArgs {
    // The modules of the current location scope, in the home page's order.
    std::vector<std::shared_ptr<const ModuleVM>> modules;
    // The pending-enrollment panel and the new-device cards.
    QList<QWidget*> topCards;
    // One module section per module of the scope; or, when empty, the section of a module made on
    // demand by moduleSection as the classic list shows it (the home page keeps and updates them).
    QList<QWidget*> moduleSections;
    std::function<QWidget*(const std::shared_ptr<const ModuleVM>&)> moduleSection;
    // The page is wide enough for two columns.
    bool twoColumns = false;
    // The width of one cell: (page width - 12) / 2 with two columns, else the page width.
    double columnWidth = 0;
    // Asks the home page to build again; runs after every saved edit of the dashboard.
    std::function<void()> onRefresh;
};

// The dashboard body of the home page: important alerts, favourites, rooms, security, water level,
// watering, home control and all modules, in the order and with the visibility the user chose.
// It reads its layout from the dashboard preferences when created and stores every edit at once.
//
// The top cards and module sections are placed into the dashboard (it becomes their parent). A
// rebuild never deletes them: widgets left out of a new set of inputs are hidden and stay children
// of the dashboard until their owner takes them back or the dashboard is destroyed.
//
// New inputs of the same shape as the last build (the same sections, items, cards, home widgets
// and columns) keep the built widgets in place: the tiles, cards and rooms whose module object
// changed show its values in the widgets they have (a card is made again only when the new object
// needs other widgets, such as other outputs or inputs), and the home widgets that changed take
// the places of the old ones. A new column width only gives the home widgets their new cells.
class HomeDashboardV final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HomeDashboardV)

public:
    // A window at least this wide gets the wide layout.
    static constexpr int kWideFrom = 720;

    explicit HomeDashboardV(HomeDashboardArgs args, QWidget* parent = nullptr);
    ~HomeDashboardV() override;

    // New inputs from the home page; the dashboard builds again with them.
    void setArgs(HomeDashboardArgs args);
    // New objects of the modules shown, in the same order: the tiles and cards of the modules whose
    // object changed show the new values; what the new objects no longer fit is built again.
    void setModules(std::vector<std::shared_ptr<const ModuleVM>> modules);
    // The same for a few modules: each new object takes the place (index in the modules given last)
    // of the one it replaces, without the whole list handed over again.
    void replaceModules(const std::vector<std::pair<size_t, std::shared_ptr<const ModuleVM>>>& replaced);
    const HomeDashboardArgs& args() const { return _args; }

    // True until the stored preferences have been read.
    bool loading() const { return _loading; }
    const DashboardPrefs& prefs() const { return _prefs; }

    // Shows and stores `next` as a whole, then asks the home page to build again.
    void savePrefs(DashboardPrefs next);

    // Builds the content again from the inputs and the preferences.
    void rebuild();

    // --- editing; each shows its change at once, stores it and asks the home page to rebuild ---
    // Applies one edit to the stored preferences as they are now (read again first).
    QCoro::Task<void> applyEdit(DashboardEdits::Edit edit);
    QCoro::Task<void> toggleFavorite(DashboardItemRef ref);
    QCoro::Task<void> addRoom();
    QCoro::Task<void> renameRoom(DashboardRoom room);
    QCoro::Task<void> deleteRoom(DashboardRoom room);
    QCoro::Task<void> pickRoomForItem(DashboardItemRef ref);
    QCoro::Task<void> addItemToRoom(QString roomId, DashboardItemRef ref);
    QCoro::Task<void> removeItemFromRoom(QString roomId, DashboardItemRef ref);
    QCoro::Task<void> showAddItemSheet();
    QCoro::Task<void> showItemMenu(DashboardItemRef ref, std::optional<QString> roomId = std::nullopt);
    QCoro::Task<void> showSectionsSheet();

    // The reference resolved against the current modules and their reachability now.
    std::optional<DashboardResolvedItem> resolveRef(const DashboardItemRef& ref) const;
    // Runs what a tap on a resolved item does (switch, run, open).
    static void runTap(const DashboardResolvedItem& item);

    // --- what is shown ---
    // The window is at least kWideFrom wide.
    bool isWide() const;
    DashboardHeader* header() const;
    // The keys of the sections shown, top to bottom.
    QStringList shownSections() const;
    DashboardSection* section(const QString& key) const;
    QList<DashboardItemTile*> tilesIn(const QString& key) const;
    // The "Open classic module list" row of the all-modules section, when it has one.
    QAbstractButton* classicToggle() const;
    QWidget* content() const { return _content; }

Q_SIGNALS:
    // The stored preferences were read (loading turned false).
    void loaded();
    // A save finished writing.
    void saved();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QCoro::Task<void> load();
    QCoro::Task<std::optional<QString>> promptRoomName(std::optional<QString> initial);
    void scheduleRebuild();
    // Hides the home page's widgets and makes the dashboard their parent.
    void takeBack(const QList<QPointer<QWidget>>& widgets);
    void takeBackHomeWidgets();
    QWidget* buildContent();
    QWidget* buildDashboard();
    QWidget* wrapOrColumn(const QList<QPointer<QWidget>>& items, QWidget* parent);
    // The classic list of made-on-demand sections: a lazy grid, filled once the list first opens.
    QWidget* lazyModuleList(QWidget* parent);
    void fillLazyModuleList();
    DashboardItemTile* makeTile(const DashboardResolvedItem& item, QWidget* parent);
    QWidget* tileGrid(const QList<DashboardResolvedItem>& items, double minTile,
                      QList<QPointer<DashboardItemTile>>& made, QWidget* parent);
    DashboardRoomPanel* makeRoomPanel(const DashboardRoom& room, const QList<DashboardResolvedItem>& items,
                                      QWidget* parent);
    using CardMaker = std::function<QWidget*(ModuleVmPtr, QWidget*)>;
    CardMaker cardMaker(const QString& key);
    QWidget* cardGrid(const QString& key, const ModuleVmList& modules, double minTile, QWidget* parent);
    // Hands the purpose grid `key` its places again (after a card was replaced).
    void placeCards(const QString& key);

    // What a dashboard build shows, read from the inputs and the preferences.
    struct Plan {
        bool wide = false;
        bool twoColumns = false;
        double columnWidth = 0;
        ModuleVmList modules;
        QStringList shown;
        QList<DashboardResolvedItem> favorites;
        QList<QList<DashboardResolvedItem>> rooms;
        DashboardPurposeModules purposes;
        QList<DashboardResolvedItem> controls;
    };
    Plan plan(bool wide) const;
    static bool sameShape(const Plan& a, const Plan& b);
    std::map<QString, QWidget*> buildSections(const Plan& plan, QWidget* parent);
    // Brings the built dashboard to the current inputs without building it again; false (with
    // nothing changed, or with a part changed that a full build replaces) when the shape differs.
    bool updateInPlace(const QList<QPointer<QWidget>>& oldTop, const QList<QPointer<QWidget>>& oldSections);
    // Brings the built dashboard to new objects of the same modules, reading only the changed ones
    // and touching only the widgets that show them; false, with nothing changed, when one of them
    // changes the dashboard's shape.
    bool followModules();
    // What one module brings to a dashboard plan: the purpose sections it is in and its home-control
    // items. Equal shares of two objects of a module leave the plan's shape as it is.
    struct ModuleShare {
        bool wide = false;  // read for the wide layout
        bool security = false;
        bool water = false;
        bool watering = false;
        QList<DashboardItemRef> controls;
        bool operator==(const ModuleShare&) const = default;
    };
    static ModuleShare shareOf(const std::shared_ptr<const ModuleVM>& module, bool wide);
    // Shows the new objects in _args.modules, in place where it can.
    void showNewModules();
    void forgetBuilt();

    HomeDashboardArgs _args;
    QList<QPointer<QWidget>> _topCards;
    QList<QPointer<QWidget>> _moduleSections;
    DashboardPrefs _prefs;
    bool _loading = true;
    bool _builtWide = false;
    bool _rebuildQueued = false;
    bool _classicOpen = false;
    QVBoxLayout* _layout = nullptr;
    QPointer<QWidget> _content;
    QPointer<DashboardHeader> _header;
    QPointer<QAbstractButton> _classicToggle;
    std::map<QString, QPointer<DashboardSection>> _sections;
    QStringList _shown;
    // The last dashboard build and the widgets an update in place replaces.
    std::optional<Plan> _built;
    // The shares read of new objects since the build, by module id; one counts for its own object.
    QHash<QString, std::pair<std::shared_ptr<const ModuleVM>, ModuleShare>> _shares;
    QPointer<QWidget> _topBox;
    // The home page's module sections in their fixed cells, when the home page made them all.
    QPointer<QWidget> _sectionsBox;
    QPointer<DashboardAlertsView> _alertsView;
    // The favourite and control tiles, null while not made yet, and the items they show.
    QList<QPointer<DashboardItemTile>> _favoriteTiles;
    QList<QPointer<DashboardItemTile>> _controlTiles;
    QList<DashboardResolvedItem> _favoriteItems;
    QList<DashboardResolvedItem> _controlItems;
    QList<QPointer<DashboardRoomPanel>> _roomPanels;
    // The purpose cards by section, null while not made yet; their grids and modules.
    std::map<QString, QList<QPointer<QWidget>>> _cards;
    std::map<QString, QPointer<DeviceGrid>> _cardGrids;
    std::map<QString, ModuleVmList> _cardModules;
    // The classic list made on demand and the home page's sections placed in it so far.
    QPointer<DeviceGrid> _lazyList;
    QList<QPointer<QWidget>> _lazySections;
};
