#pragma once

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

class ConnectivityRevision;
class ModuleVM;
class QGraphicsOpacityEffect;
class QLabel;
class QVBoxLayout;
class QMenu;
class QTimer;
class DeviceCard;
class DeviceLinkStatus;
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
    // the security selector and the output tiles take the new values. False, with nothing changed,
    // when the new model needs other widgets (other outputs, sensors, banner or variant).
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
    QList<QWidget*> sensorCards();
    void observeReachability();
    void updateReachability(bool animate);

    Module _module;
    ModuleSectionHeader* _header;
    QLabel* _name;
    DeviceLinkStatus* _link = nullptr;
    QPointer<WSS_ON_OFF> _security;
    QList<QPointer<DeviceCard>> _outputTiles;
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
