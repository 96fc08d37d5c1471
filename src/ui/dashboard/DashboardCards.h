#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "daos/DashboardPrefs.h"

class ModuleVM;
class QLabel;
class WSS_ON_OFF;

// The header row of a purpose card: icon, module label and an "Online"/"Unreachable" pill that
// follows the module's link live.
class DashboardModuleCardHeader final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DashboardModuleCardHeader)

public:
    DashboardModuleCardHeader(const QString& glyph, std::shared_ptr<const ModuleVM> module,
                              QWidget* parent = nullptr);
    bool reachable() const { return _reachable; }
    QString pillText() const;
    void refresh();

private:
    void build();

    std::shared_ptr<const ModuleVM> _module;
    QString _glyph;
    bool _reachable = false;
    QWidget* _row = nullptr;
};

// A rounded pill: a bold label, primary colours when active; tap and long press where given.
class DashboardStatePill final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DashboardStatePill)

public:
    DashboardStatePill(const QString& label, bool active, std::function<void()> onTap = {},
                       std::function<void()> onLongPress = {}, QWidget* parent = nullptr);
    const QString& label() const { return _label; }
    bool active() const { return _active; }
    bool hasTap() const { return static_cast<bool>(_onTap); }
    void tap();
    void longPress();

private:
    QString _label;
    bool _active;
    std::function<void()> _onTap;
    std::function<void()> _onLongPress;
};

// A rounded chip: icon, label (at most 140 wide) and a bold value; secondary colours when active;
// tap and long press where given.
class DashboardMiniAction final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DashboardMiniAction)

public:
    DashboardMiniAction(const QString& glyph, const QString& label, const QString& value, bool active,
                        std::function<void()> onTap = {}, std::function<void()> onLongPress = {},
                        QWidget* parent = nullptr);
    const QString& label() const { return _label; }
    const QString& value() const { return _value; }
    bool active() const { return _active; }
    bool hasTap() const { return static_cast<bool>(_onTap); }
    void tap();
    void longPress();

private:
    QString _label;
    QString _value;
    bool _active;
    std::function<void()> _onTap;
    std::function<void()> _onLongPress;
};

// A highlighted box with a water drop, a label over a large value and a favourite star.
class DashboardLargeMetric final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DashboardLargeMetric)

public:
    DashboardLargeMetric(const QString& label, const QString& value, std::function<void()> onFavorite,
                         QWidget* parent = nullptr);
    const QString& value() const { return _value; }
    QWidget* favoriteButton() const { return _star; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString _value;
    QWidget* _star;
};

using DashboardRefAction = std::function<void(const DashboardItemRef&)>;

// The security card of a module: title with a favourite star, the status word, the arming control,
// the siren and the first six inputs.
class DashboardSecurityCard final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DashboardSecurityCard)

public:
    DashboardSecurityCard(std::shared_ptr<const ModuleVM> module, std::function<void()> onToggleFavorite,
                          QWidget* parent = nullptr);
    QLabel* statusLabel() const { return _status; }
    WSS_ON_OFF* armingControl() const { return _arming; }

private:
    QLabel* _status;
    WSS_ON_OFF* _arming = nullptr;
};

// The water card of a module: header, the water value and up to three pump chips.
class DashboardWaterCard final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DashboardWaterCard)

public:
    DashboardWaterCard(std::shared_ptr<const ModuleVM> module, DashboardRefAction onToggleFavorite,
                       DashboardRefAction onItemMenu, QWidget* parent = nullptr);
};

// The watering card of a module: header, up to three schedules and up to four output pills.
class DashboardWateringCard final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DashboardWateringCard)

public:
    DashboardWateringCard(std::shared_ptr<const ModuleVM> module, DashboardRefAction onToggleFavorite,
                          DashboardRefAction onItemMenu, QWidget* parent = nullptr);
};
