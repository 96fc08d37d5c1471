#pragma once

#include <QCoroTask>
#include <QWidget>
#include <functional>
#include <vector>

#include "models/ModuleSettingsLogic.h"
#include "models/ModuleVM.h"

class ModuleIdentityCard;
class QGridLayout;
class QLabel;
class QVBoxLayout;

// One row of a settings section: icon, label (two lines at most), lock badge and chevron. A locked
// row still reacts to a click; the lock is only a mark.
class SettingRowV final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettingRowV)

public:
    SettingRowV(const QString& glyph, const QString& label, const QColor& accent, bool locked,
                std::function<void()> onTap, QWidget* parent = nullptr);

    QString label() const;
    bool locked() const { return _locked; }
    void tap();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QLabel* _label;
    bool _locked;
    std::function<void()> _onTap;
};

// The "Device settings" menu of a protocol-1 module: the identity card, a banner while there is no
// local link, and the section cards whose rows open the module's editors. It keeps the module it was
// opened with; rows that need the local network check for a verified local address when clicked.
class ModuleSettingsV final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModuleSettingsV)

public:
    explicit ModuleSettingsV(ModuleVmPtr module, QWidget* parent = nullptr);

    const ModuleVmPtr& module() const { return _module; }
    ModuleIdentityCard* identityCard() const { return _identity; }
    QWidget* localBanner() const { return _banner; }
    // The rows as built, in order.
    const std::vector<SettingRowV*>& rows() const { return _rows; }
    SettingRowV* row(module_settings::Row row) const;
    int columns() const { return _columns; }

    // Runs a row's action as a click does; completes when its flow ends.
    QCoro::Task<void> runRow(module_settings::Row row);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void buildSections();
    void layoutSections(int width);
    QCoro::Task<bool> _ensureLocalConnection();
    QCoro::Task<void> _onTapNetworkSettings();
    QCoro::Task<void> _onTapNetworkConnection();
    QCoro::Task<void> _onTapMqtt();
    QCoro::Task<void> _onTapLocalPassword();
    QCoro::Task<void> _onTapSetTime();
    QCoro::Task<void> _onTapSharing();
    QCoro::Task<void> _openLocal(QString screen);
    void openByName(const QString& screen, const QString& title);

    ModuleVmPtr _module;
    ModuleIdentityCard* _identity = nullptr;
    QWidget* _banner = nullptr;
    QGridLayout* _grid = nullptr;
    std::vector<QWidget*> _sections;
    std::vector<SettingRowV*> _rows;
    std::vector<module_settings::Row> _rowIds;
    int _columns = 0;
};
