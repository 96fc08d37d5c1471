#pragma once

#include <QCoroTask>
#include <QPointer>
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
// the alarm switch, written to the module as its whole configuration with new "ssc". The save takes
// the values the user changed when Save is pressed and builds in the module's write turn
// (ModuleWriteQueue) from the newest copy: the stored configuration, or what this program's last
// write sent while the module's push has not come. When it changed since the form was filled by
// anything but this program's own writes, the one notice says so, the values the user did not change
// show the module's, and nothing is sent; otherwise the newest configuration goes with only the
// values the user changed. A save goes out even when the form closes while it waits for its turn
// (then with no check: nobody is left to tell), and its outcome shows as one notice. A failed save
// keeps the form open with its values.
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
    // The values the user changed since the form was filled, and the whole form, as Save was pressed.
    struct Edits {
        std::optional<int64_t> ad, tc, ae;
        SecuritySystemConfig typed;
        // The module's settings with these changes (the whole form when the module has none).
        SecuritySystemConfig over(const std::shared_ptr<SecuritySystemConfig>& module) const;
    };

    // The module's stored configuration (its "config" record, else the configuration store's); none
    // when there is none.
    static QCoro::Task<std::optional<ConfigM>> _readStored(QString mid);
    QCoro::Task<void> _getSettings();
    QCoro::Task<void> _onDone();
    // The pressed save: sends `edits` over the newest copy in the module's write turn and tells its
    // outcome; `page` only while it is open. True when the module took it.
    static QCoro::Task<bool> _write(QPointer<SSSettingsV> page, ModuleVmPtr module, Edits edits,
                                    ConfigM given);
    // Shows `config`'s alarm settings; with `keepEdits`, a value the user changed stays as typed.
    void _fill(const ConfigM& config, bool keepEdits);
    Edits _edits() const;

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
