#pragma once

#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>
#include <vector>

#include "home/HomeLayout.h"

class QGridLayout;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class CScaffold;
class DrawerV;
class GlyphButton;
class HomeController;
class HomeDashboardV;
class ModuleSectionV;
class PendingEnrollmentPanel;
class DeviceGrid;
class HomeDashSection;
class ModuleVM;
struct ModuleListChange;

// The home page shown while a user is signed in: one section per module of the chosen location
// scope, the cards of newly found devices, the notifications button and the backend badge in the
// title bar, and the drawer beside the page on wide windows or over it on narrow ones. In the
// classic mode a section is built only when its row scrolls into view; in the dashboard preview
// mode the dashboard shows the scope's modules, and a module's section in its classic list is built
// when it is first painted.
class HomeView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HomeView)

public:
    explicit HomeView(QWidget* parent = nullptr);
    ~HomeView() override;

    HomeController* controller() const { return _controller; }
    CScaffold* scaffold() const { return _scaffold; }
    DrawerV* drawer() const { return _drawer; }
    QLabel* titleLabel() const { return _title; }
    QLabel* subtitleLabel() const { return _subtitle; }
    QLabel* notificationsBadge() const { return _badge; }
    GlyphButton* menuButton() const { return _menu; }
    QWidget* connectionBadge() const { return _connection; }
    // The sections built so far, in order (in the classic mode the rows below the visible part
    // have none yet).
    QList<ModuleSectionV*> sections() const;
    // The ids of the modules listed, in order, whether their section is built or not.
    QStringList listedModules() const;
    // The dashboard body (null in the classic mode).
    HomeDashboardV* dashboard() const { return _dashboard; }
    PendingEnrollmentPanel* enrollmentPanel() const { return _enrollment; }
    QScrollArea* scrollArea() const { return _scroll; }
    QWidget* notFoundCard() const { return _notFound; }
    QWidget* emptyScopeCard() const { return _emptyScope; }
    QList<QWidget*> newDeviceCards() const { return _topItems; }
    // Sections per row for the width the body has now.
    bool twoColumns() const { return _twoColumns; }

    // Brings the page to the current module list and the controller's values: widgets are made
    // only for modules that came (as their rows come into view) and go only with modules that went.
    void rebuild();

protected:
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void retranslate();
    void updateBadge();
    void updateConnectionBadge();
    void applyWidth();
    void placeItems();
    // Tells the controller after the first frame that paints `place` (a module's section or place).
    void watchFirstDraw(QWidget* place);
    void syncTitle();
    void refreshNow();
    // Follows one publish of the module list: the sections and dashboard items of the changed
    // modules show their new objects; modules that came, went or moved take the page's new order.
    // A publish that only brings new objects of modules whose place stays costs what those modules
    // cost: the others are neither placed again nor looked at.
    void followList(const ModuleListChange& change);
    // The widgets that show these modules of the scope, placed already, show their new objects.
    void showNewObjects(const QStringList& mids);
    // A made section of the classic list shown with its module's new object: in place, or a new
    // section for it (`replaced` is then set).
    ModuleSectionV* followModule(ModuleSectionV* section, const std::shared_ptr<const ModuleVM>& module,
                                 bool& replaced);
    // The sections of the classic list for these modules of the scope, kept and updated in place
    // where they are made already; true when the grid must take new places.
    bool syncSections(const std::vector<std::shared_ptr<const ModuleVM>>& shown);
    // The scope's modules in the page's order, every module placed again.
    std::vector<std::shared_ptr<const ModuleVM>> modulesInScope();
    // Builds the dashboard again for a new width, once per turn of the event loop.
    void scheduleDashboardWidth();
    // The width of one dashboard column for the body's width now.
    double dashboardColumnWidth() const;
    void rebuildDashboard(const std::vector<std::shared_ptr<const ModuleVM>>& shown, bool emptyScope,
                          const QString& scopeLabel);

    HomeController* _controller = nullptr;
    CScaffold* _scaffold = nullptr;
    DrawerV* _drawer = nullptr;
    QLabel* _title = nullptr;
    QLabel* _subtitle = nullptr;
    GlyphButton* _menu = nullptr;
    GlyphButton* _notifications = nullptr;
    GlyphButton* _reload = nullptr;
    QLabel* _badge = nullptr;
    QWidget* _connectionBox = nullptr;
    QWidget* _connection = nullptr;
    QStackedWidget* _bodies = nullptr;
    QScrollArea* _scroll = nullptr;
    QScrollArea* _dashScroll = nullptr;
    QWidget* _dashPage = nullptr;
    HomeDashboardV* _dashboard = nullptr;
    PendingEnrollmentPanel* _enrollment = nullptr;
    QWidget* _page = nullptr;
    QVBoxLayout* _pageLayout = nullptr;
    QGridLayout* _topGrid = nullptr;
    DeviceGrid* _sectionList = nullptr;
    QWidget* _notFound = nullptr;
    QWidget* _emptyScope = nullptr;
    QList<QWidget*> _topItems;
    QStringList _listed;                                    // the modules of the scope, in order
    HomeScopeOrder _scopeOrder;                             // the same, with what placed them
    std::vector<std::shared_ptr<const ModuleVM>> _shown;    // the modules of the classic list, in order
    std::map<QString, QPointer<ModuleSectionV>> _sections;  // the sections made so far
    std::map<QString, QPointer<HomeDashSection>> _dashSections;
    bool _twoColumns = false;
    bool _redesign = false;
    bool _dashboardMode = false;
    bool _visiblePending = false;
    bool _dashboardPending = false;  // the dashboard waits for the page's first show
    bool _sectionsPending = false;   // the classic list waits for its body to show
    bool _drawnNoted = false;        // a module's place was painted and the controller told
};
