#pragma once

#include <QCoroTask>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "models/ModuleVM.h"

class CScaffold;
class DeviceLinkStatus;
class OneLineLabel;
class QScrollArea;
class QVBoxLayout;
class SlotWrap;
class UnreadableItemsRow;
class WSS_ON_OFF;
class WSceneCard;

// The page of one protocol-1 module: the actions Settings, History, If-Then and Schedules (a bottom
// bar below 720 px, a wide bar opening the body from there), the module's scenes (a tap runs one),
// its items sorted into its groups with a group chooser, and the block of items in no group with
// the arm/disarm panel and every sensor card. The page sends nothing itself: the cards and the
// handlers do. It follows its module's change notices of the app-wide list (another module's change
// costs it nothing) and returns the app to its first route as soon as the list no longer has the
// module. A newer model of the module is shown in the widgets the page has; the page is built again
// only when the module's shape (its scenes, groups and their members, outputs, sensors or actions)
// changed. Under the items a quiet row counts the outputs, inputs and sensors it cannot show.
class ModuleDetailsV2 final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModuleDetailsV2)

public:
    static constexpr int kPhoneBelow = 720;
    static constexpr int kSceneWrapFrom = 900;
    static constexpr int kSlotHeight = 86;
    // The group filter's value for the items in no group.
    static constexpr int64_t kNoGroup = -1;

    explicit ModuleDetailsV2(ModuleVmPtr module, QWidget* parent = nullptr);
    ~ModuleDetailsV2() override;

    // Global position of the last pointer-down on a group title; the group chooser opens there.
    static QPoint _tapPos;

    // Pops every page above the first one of the navigator this widget is shown in.
    static void returnToFirstRoute(QWidget* from);

    const ModuleVmPtr& module() const { return _module; }
    std::optional<int64_t> groupFilter() const { return _filter; }

    // What the page shows, for the tests and the gallery.
    QWidget* bottomActions() const { return _bottomBar; }
    QWidget* wideActions() const { return _wideBar; }
    std::vector<QString> actionLabels() const;
    std::vector<WSceneCard*> sceneCards() const;
    bool scenesInRow() const { return _scenesInRow; }
    QWidget* scenesTitle() const { return _scenesTitle; }
    WSS_ON_OFF* securitySelector() const { return _security; }
    QWidget* ungroupedBlock() const { return _ungrouped; }
    std::vector<QWidget*> groupTitles() const { return _groupTitles; }
    std::vector<SlotWrap*> groupWraps() const { return _groupWraps; }
    SlotWrap* outputGrid() const { return _outputGrid; }
    SlotWrap* sensorWrap() const { return _sensorWrap; }
    QScrollArea* scrollArea() const { return _scroll; }
    UnreadableItemsRow* unreadableRow() const { return _unreadable; }

    // Opens the group chooser at _tapPos and applies the choice.
    QCoro::Task<void> _onTapGroupsDropDown();
    // Applies a choice of the group chooser: none = all groups, kNoGroup, or a group's id.
    void _setGroupFilter(std::optional<int64_t> filter);
    // Takes the list's newest object of the module (nullptr: the module left the list, and so does
    // the page).
    void follow(const ModuleVmPtr& found);
    // Runs an action as its button would.
    void runAction(const QString& label);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    struct Action {
        QString label;
        QString glyph;
        QString screen;
    };

    std::vector<Action> _actions() const;
    void rebuild();
    // Shows the module's newer model in the widgets the page has (same shape as the last build).
    void updateInPlace();
    void rebuildActions();
    void applyWidth();
    QWidget* _sceneSection(double x);
    QWidget* _sectionTitle(const QString& text, std::function<void()> onTap);
    QWidget* _groupTitle(const QString& text);
    void openByName(const QString& screen, const QString& title);
    int windowWidth() const;

    ModuleVmPtr _module;
    QString _shape;  // the shape of the module the widgets were built for
    std::optional<int64_t> _filter;
    bool _phone = true;
    bool _scenesInRow = true;
    int _builtWidth = -1;

    CScaffold* _scaffold = nullptr;
    OneLineLabel* _title = nullptr;
    DeviceLinkStatus* _link = nullptr;
    QScrollArea* _scroll = nullptr;
    QWidget* _page = nullptr;
    QWidget* _bottomBar = nullptr;
    QWidget* _wideBar = nullptr;
    QWidget* _scenesTitle = nullptr;
    QScrollArea* _sceneRow = nullptr;
    std::vector<QPointer<WSceneCard>> _sceneCards;
    WSS_ON_OFF* _security = nullptr;
    QWidget* _ungrouped = nullptr;
    SlotWrap* _outputGrid = nullptr;
    SlotWrap* _sensorWrap = nullptr;
    std::vector<QWidget*> _groupTitles;
    std::vector<SlotWrap*> _groupWraps;
    UnreadableItemsRow* _unreadable = nullptr;
};
