#pragma once

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "models/ModuleVM.h"

class ConnectivityRevision;
class QGraphicsOpacityEffect;
class QLabel;
class QVBoxLayout;
class QMenu;
class QTimer;
class DeviceCard;
class DeviceLinkStatus;
class RedesignedOutputTile;
class WSS_ON_OFF;

// The header of a module section: a tap opens the module, a long press (right click,
// press-and-hold, the menu key) opens the section menu.
class ModuleSectionHeader : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModuleSectionHeader)

public:
    static constexpr int kHoldMs = 500;
    explicit ModuleSectionHeader(QWidget* parent = nullptr);

Q_SIGNALS:
    void tapped();
    void longPressed();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    QTimer* _hold;
    bool _held = false;
};

// One module on the home page: its name and link strip, its security selector, sensors and
// ungrouped outputs, and a banner when its firmware must be updated. The classic variant is a plain
// column; the redesigned one is a card whose body is dimmed and takes no input while the module
// cannot be reached (it follows the module's local link and the backend socket).
class ModuleSectionV final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModuleSectionV)

public:
    using Module = std::shared_ptr<const ModuleVM>;
    enum class MenuEntry { settings, locations, hide, remove };

    ModuleSectionV(Module module, bool redesigned, QWidget* parent = nullptr);

    const Module& module() const { return _module; }
    bool redesigned() const { return _redesigned; }
    // Shows another view model of the same module in the widgets it has: the name, the link strip,
    // the security selector, the sensor cards and the output tiles take the new values (in both
    // variants). False, with nothing changed, when the new model needs other widgets: other
    // outputs or sensors, a banner that comes or goes, the security selector, or another model.
    bool updateInPlace(const Module& module);
    // Redesigned variant: whether the body is usable (always true in the classic one).
    bool reachable() const { return _reachable; }
    // Redesigned variant: the dimmed part (security selector, sensors, outputs or "No data").
    QWidget* body() const { return _body; }
    QLabel* nameLabel() const { return _name; }
    ModuleSectionHeader* header() const { return _header; }
    int outputColumns() const { return _cols; }
    QWidget* updateBanner() const { return _banner; }

    // The screen position of the most recent press on any section header.
    static std::optional<QPoint> tapPos() { return _tapPos; }
    static void setTapPos(std::optional<QPoint> pos) { _tapPos = pos; }
    // The section menu: its entries in order; opens at the last press, else at the header's centre.
    QMenu* buildMenu();
    void runMenuEntry(MenuEntry entry);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void openMenu();
    void layoutGrids(int width);
    void buildClassic(QVBoxLayout* col);
    void buildRedesigned(QVBoxLayout* col);
    QWidget* buildRedesignedHeader();
    QWidget* buildBanner();
    // The sensor cards in a grid box made in `parent`; none when the module has no sensors.
    QWidget* buildSensors(QWidget* parent);
    void observeReachability();
    void updateReachability(bool animate);
    void showLegacySensor(qsizetype slot, const ModuleSensorV0& sensor);
    // Shows `_module` in the widgets the section has; false when one of them is gone.
    bool showModule();
    bool widgetsAlive() const;

    // What decides which widgets a section has: the same shape is shown in the same widgets.
    struct Shape {
        bool security = false;
        bool banner = false;
        std::optional<ModuleType> type;
        std::vector<int64_t> sensors;  // protocol-1 sensor ids, in order
        size_t legacySensors = 0;
        std::vector<int64_t> outputs;  // ungrouped output ids, in order
        bool operator==(const Shape&) const = default;
    };
    static Shape shapeOf(const ModuleVM& module);

    Module _module;
    Shape _shape;
    ModuleSectionHeader* _header;
    QLabel* _name;
    DeviceLinkStatus* _link = nullptr;
    QPointer<WSS_ON_OFF> _security;
    QList<QPointer<DeviceCard>> _outputTiles;
    QList<QPointer<RedesignedOutputTile>> _redesignedTiles;
    // The sensor cards in order: the protocol-1 ones first, then the legacy ones with what they show.
    QList<QPointer<QWidget>> _sensorCards;
    std::vector<ModuleSensorV0> _legacyShown;
    QLabel* _subtitle = nullptr;
    QWidget* _sensors = nullptr;
    QWidget* _outputs = nullptr;
    QWidget* _banner = nullptr;
    QWidget* _body = nullptr;
    QGraphicsOpacityEffect* _dim = nullptr;
    ConnectivityRevision* _revision = nullptr;
    bool _redesigned = false;
    bool _reachable = true;
    int _cols = 2;
    static inline std::optional<QPoint> _tapPos;
};
