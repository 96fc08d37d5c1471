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
// the alarm switch, written to the module as the whole stored configuration with new "ssc". The save
// reads the stored configuration again in the module's write turn: when it changed since the form
// was filled (on the module, or by another write), the one notice says so, the values the user did
// not change show the module's, and nothing is sent; otherwise the newest configuration goes with
// only the values the user changed. A failed save keeps the form open with its values.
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
    // The module's stored configuration; none when there is none.
    QCoro::Task<std::optional<ConfigM>> _readStored();
    QCoro::Task<void> _getSettings();
    QCoro::Task<void> _onDone();
    // Shows `config`'s alarm settings; with `keepEdits`, a value the user changed stays as typed.
    void _fill(const ConfigM& config, bool keepEdits);
    // `ssc` with the values the user changed since the form was filled.
    SecuritySystemConfig _withEdits(SecuritySystemConfig ssc) const;

    ModuleVmPtr _module;
    std::optional<ConfigM> _given;  // the stored configuration the form was last filled from
    std::optional<ConfigM> _copy;
    SecuritySystemConfig _filled;  // the values as the form was last filled
    CScaffold* _scaffold = nullptr;
    QStackedLayout* _stack = nullptr;
    QLineEdit* _ad = nullptr;
    QLineEdit* _tc = nullptr;
    SwitchButton* _ae = nullptr;
    QPushButton* _save = nullptr;
    bool _saving = false;
};
