#pragma once

#include <QCoroTask>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>

#include "models/ConfigM.h"

class CScaffold;
class DraftWatch;
class ModuleVM;
class QLineEdit;
class QStackedWidget;

// The "Module settings" page: renames a module. The module's configuration goes back to it with only
// "nodeName" changed: a protocol-0 module gets it as one frame on its local socket, any other through
// the command path, and the configuration the module answers is stored as its own. Since the save
// sends the whole configuration, it is built in the module's write turn (ModuleWriteQueue) from the
// newest copy: the stored one, or what this program's last write sent while the module's push has not
// come. The page follows all of it: a bar says when any part of it changed on the module meanwhile
// (DraftWatch; this program's own writes are no such change), and the typed name stays until Reload.
// A save that finds a change made on the module and not yet told stops once with the bar; pressed
// again, it sends the newest configuration with the typed name. A pressed save goes out even when the
// page closes while it waits for its turn, and its outcome shows as one notice.
class DeviceSettingsV final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DeviceSettingsV)

public:
    // Without a configuration the page reads the stored one itself.
    DeviceSettingsV(std::shared_ptr<const ModuleVM> module, std::optional<ConfigM> config,
                    QWidget* parent = nullptr);
    ~DeviceSettingsV() override;

    bool isLoading() const { return !_configNow.has_value(); }
    // The name field holds a name other than the one the page opened (or last reloaded) with.
    bool hasUnsavedEdits() const;
    QLineEdit* nameField() const { return _name; }
    DraftWatch* draftWatch() const { return _watch; }
    // The form the bar compares: the configuration as the save sends it, without the module's change
    // counter (a number the module keeps, not a setting).
    static QString watchedForm(const ConfigM& config);
    // The newest configuration as the page last read it.
    const std::optional<ConfigM>& lastRead() const { return _latest; }
    // The stored configuration as just read: the bar compares the newest copy it gives with the one the
    // draft started from.
    void compareWithStored(const ConfigM& config);

    QCoro::Task<void> _onDone();

Q_SIGNALS:
    void loaded();
    // A save failed or stopped at a change made on the module; the page stays with the typed name.
    void saveFailed();
    // The page asks to be closed after a save went out.
    void done();

private:
    QCoro::Task<void> _getSettings(std::optional<ConfigM> given);
    // The module's stored configuration (protocol 0 from the configuration store, else the first
    // "config" record); none when there is none. Throws when the store cannot be read.
    QCoro::Task<std::optional<ConfigM>> _readStored();
    // Reads the stored configuration again and lets the bar compare it.
    QCoro::Task<void> _recheck();
    void _takeStored(const ConfigM& config);

    std::shared_ptr<const ModuleVM> _module;
    std::optional<ConfigM> _configNow;
    // The newest configuration as the page last read it (the stored one, or what this program's last
    // write sent when the module has not pushed it yet), and its form as the bar compares it.
    std::optional<ConfigM> _latest;
    std::shared_ptr<std::optional<QString>> _stored = std::make_shared<std::optional<QString>>();
    uint64_t _reads = 0;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    QStackedWidget* _body = nullptr;
    QLineEdit* _name = nullptr;
    DraftWatch* _watch = nullptr;
};
