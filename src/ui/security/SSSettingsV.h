#pragma once

#include <QCoroTask>
#include <QWidget>
#include <memory>
#include <optional>

#include "models/ConfigM.h"
#include "models/ModuleVM.h"

class CScaffold;
class QLineEdit;
class QPushButton;
class QStackedLayout;
class SwitchButton;

// The form "Security settings" of one module: alarm duration, same-sensor notification time-out and
// the alarm switch, written to the module as the whole stored configuration with new "ssc". A failed
// save keeps the form open with its values.
class SSSettingsV final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SSSettingsV)

public:
    // Without a configuration the module's stored one is read from the store.
    explicit SSSettingsV(ModuleVmPtr module, std::optional<ConfigM> config = std::nullopt,
                         QWidget* parent = nullptr);

    bool isLoaded() const { return _copy.has_value(); }
    QLineEdit* durationField() const { return _ad; }
    QLineEdit* timeoutField() const { return _tc; }
    SwitchButton* alarmSwitch() const { return _ae; }
    QPushButton* saveButton() const { return _save; }

    // The settings the form holds now, read leniently: blank or unreadable "ad" 0, "tc" 120.
    SecuritySystemConfig formSettings() const;

    void save();

Q_SIGNALS:
    void loaded();
    void saveFinished(bool closed);

private:
    QCoro::Task<void> _getSettings();
    QCoro::Task<void> _onDone();
    void _fill();

    ModuleVmPtr _module;
    std::optional<ConfigM> _given;
    std::optional<ConfigM> _copy;
    CScaffold* _scaffold = nullptr;
    QStackedLayout* _stack = nullptr;
    QLineEdit* _ad = nullptr;
    QLineEdit* _tc = nullptr;
    SwitchButton* _ae = nullptr;
    QPushButton* _save = nullptr;
    bool _saving = false;
};
