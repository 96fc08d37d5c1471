#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "daos/DashboardPrefs.h"

class Glyph;
class ModuleVM;
class OneLineLabel;
class QLabel;
class WSS_ON_OFF;
class ModuleDOut;

// A rounded pill: a bold label, primary colours when active; tap and long press where given. The
// label and the state change in place.
class DashboardStatePill final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DashboardStatePill)

public:
    DashboardStatePill(const QString& label, bool active, std::function<void()> onTap = {},
                       std::function<void()> onLongPress = {}, QWidget* parent = nullptr);
    const QString& label() const { return _label; }
    bool active() const { return _active; }
    bool hasTap() const { return static_cast<bool>(_onTap); }
    void setState(const QString& label, bool active);
    void tap();
    void longPress();

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString _label;
    bool _active;
    OneLineLabel* _text;
    std::function<void()> _onTap;
    std::function<void()> _onLongPress;
};

// A rounded chip: icon, label (at most 140 wide) and a bold value; secondary colours when active;
// tap and long press where given. The label, the value and the state change in place.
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
    void setState(const QString& label, const QString& value, bool active);
    void tap();
    void longPress();

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void paintInk();

    QString _label;
    QString _value;
    bool _active;
    Glyph* _glyph;
    OneLineLabel* _name;
    OneLineLabel* _val;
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
    void setValues(const QString& label, const QString& value);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString _value;
    OneLineLabel* _name;
    OneLineLabel* _big;
    QWidget* _star;
};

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
    // Shows another object of the same module: its label and its link now.
    void setModule(std::shared_ptr<const ModuleVM> module);
    void refresh();

private:
    std::shared_ptr<const ModuleVM> _module;
    bool _reachable = false;
    OneLineLabel* _name;
    DashboardStatePill* _pill;
};

using DashboardRefAction = std::function<void(const DashboardItemRef&)>;

// A purpose card of one module (security, water, watering). Another object of the module shows in
// the widgets the card has, as long as it needs the same ones: the same chips and pills with the
// same items and actions. Its taps act on the object shown last.
class DashboardPurposeCard : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DashboardPurposeCard)

public:
    const std::shared_ptr<const ModuleVM>& module() const { return _module; }
    // Shows `module` in place; false, with nothing changed, when it is another module or needs
    // other widgets (the card is then made again).
    bool setModule(std::shared_ptr<const ModuleVM> module);

protected:
    DashboardPurposeCard(std::shared_ptr<const ModuleVM> module, QWidget* parent);
    // What decides the card's widgets: equal for two objects the card shows in place.
    virtual QStringList shapeOf(const ModuleVM& module) const = 0;
    // Brings the widgets to `_module`, of the same shape as the one they were built for.
    virtual void showValues() = 0;
    // Puts `content` into the card's frame; a tap on it opens the module's page.
    void frame(QWidget* content);
    // A tap that switches the output, or none when the security system locked it.
    std::function<void()> switchTap(const ModuleDOut& output);

    std::shared_ptr<const ModuleVM> _module;
};

// The security card of a module: title with a favourite star, the status word, the arming control,
// the siren and the first six inputs.
class DashboardSecurityCard final : public DashboardPurposeCard {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DashboardSecurityCard)

public:
    DashboardSecurityCard(std::shared_ptr<const ModuleVM> module, std::function<void()> onToggleFavorite,
                          QWidget* parent = nullptr);
    QLabel* statusLabel() const { return _status; }
    WSS_ON_OFF* armingControl() const { return _arming; }

protected:
    QStringList shapeOf(const ModuleVM& module) const override;
    void showValues() override;

private:
    OneLineLabel* _title;
    QLabel* _status;
    WSS_ON_OFF* _arming = nullptr;
    DashboardMiniAction* _siren = nullptr;
    std::vector<DashboardStatePill*> _inputs;
};

// The water card of a module: header, the water value and up to three pump chips.
class DashboardWaterCard final : public DashboardPurposeCard {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DashboardWaterCard)

public:
    DashboardWaterCard(std::shared_ptr<const ModuleVM> module, DashboardRefAction onToggleFavorite,
                       DashboardRefAction onItemMenu, QWidget* parent = nullptr);

protected:
    QStringList shapeOf(const ModuleVM& module) const override;
    void showValues() override;

private:
    DashboardModuleCardHeader* _header;
    DashboardLargeMetric* _metric = nullptr;
    std::vector<DashboardMiniAction*> _pumps;
};

// The watering card of a module: header, up to three schedules and up to four output pills.
class DashboardWateringCard final : public DashboardPurposeCard {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DashboardWateringCard)

public:
    DashboardWateringCard(std::shared_ptr<const ModuleVM> module, DashboardRefAction onToggleFavorite,
                          DashboardRefAction onItemMenu, QWidget* parent = nullptr);

protected:
    QStringList shapeOf(const ModuleVM& module) const override;
    void showValues() override;

private:
    DashboardModuleCardHeader* _header;
    std::vector<DashboardMiniAction*> _schedules;
    std::vector<DashboardStatePill*> _outputs;
};
