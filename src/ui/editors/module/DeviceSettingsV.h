#pragma once

#include <QCoroTask>
#include <QWidget>
#include <memory>
#include <optional>

#include "models/ConfigM.h"

class CScaffold;
class DraftWatch;
class ModuleVM;
class QLineEdit;
class QStackedWidget;

// The "Module settings" page: renames a module. The stored configuration goes back to the module
// with only "nodeName" changed: a protocol-0 module gets it as one frame on its local socket, any
// other through the command path, and the configuration the module answers is stored as its own. A
// bar says when the module's name changed there meanwhile (DraftWatch); the typed name stays until
// Reload.
class DeviceSettingsV final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DeviceSettingsV)

public:
    // Without a configuration the page reads the stored one itself.
    DeviceSettingsV(std::shared_ptr<const ModuleVM> module, std::optional<ConfigM> config,
                    QWidget* parent = nullptr);
    ~DeviceSettingsV() override;

    bool isLoading() const { return !_configNow.has_value(); }
    QLineEdit* nameField() const { return _name; }
    DraftWatch* draftWatch() const { return _watch; }

    QCoro::Task<void> _onDone();

Q_SIGNALS:
    void loaded();
    void saveFailed();
    // The page asks to be closed after a save went out.
    void done();

private:
    QCoro::Task<void> _getSettings(std::optional<ConfigM> given);
    void _fail(const QString& error);

    std::shared_ptr<const ModuleVM> _module;
    std::optional<ConfigM> _configNow;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    QStackedWidget* _body = nullptr;
    QLineEdit* _name = nullptr;
    DraftWatch* _watch = nullptr;
};
