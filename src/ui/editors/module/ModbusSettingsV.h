#pragma once

#include <QCoroTask>
#include <QWidget>
#include <memory>
#include <optional>

#include "models/LConfigM.h"

class CScaffold;
class GlyphButton;
class DraftWatch;
class ModuleVM;
namespace module_watch {
class LocalSettingsWatch;
}
class QLabel;
class QLineEdit;
class QStackedWidget;

// The module's Modbus slave settings: slave ID ("msi") and baud rate ("msb") of its local settings,
// read with "lconfig.get" and written as exactly these two keys with "lconfig.set", only over the
// module's verified local address. Laid out left to right in every language. A bar says when the
// module's values changed since they were read (LocalSettingsWatch); the typed ones stay until Reload.
// A save pressed goes out in the module's write turn even when the page closes before it comes.
class ModbusSettingsV final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModbusSettingsV)

public:
    explicit ModbusSettingsV(std::shared_ptr<const ModuleVM> module, QWidget* parent = nullptr);
    // Shows the given settings without reading the module (the gallery).
    ModbusSettingsV(std::shared_ptr<const ModuleVM> module, std::optional<LConfigM> preview,
                    QWidget* parent = nullptr);
    ~ModbusSettingsV() override;

    bool hasForm() const { return _settings.has_value(); }
    bool isSaving() const { return _saving; }
    QLineEdit* slaveIdField() const { return _msi; }
    QLineEdit* baudRateField() const { return _msb; }
    GlyphButton* saveButton() const { return _save; }
    // The message under a field ("msi", "msb"); empty when none.
    QString errorOf(const QString& field) const;
    DraftWatch* draftWatch() const;

    QCoro::Task<void> _onDone();

Q_SIGNALS:
    void readFinished();
    void saveFailed();
    void done();

private:
    void _build();
    QCoro::Task<void> _init();
    void _show(const LConfigM& settings);
    // Own writes changed the settings since the page opened: each field the user left shows them.
    void _takeUntouched(const LConfigM& settings);
    bool _validate();

    std::shared_ptr<const ModuleVM> _module;
    std::optional<LConfigM> _settings;
    bool _saving = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    CScaffold* _scaffold = nullptr;
    QStackedWidget* _body = nullptr;
    GlyphButton* _save = nullptr;
    QLineEdit* _msi = nullptr;
    QLineEdit* _msb = nullptr;
    QLabel* _msiError = nullptr;
    QLabel* _msbError = nullptr;
    // Fields the user typed in since the settings were read; the others send the value read.
    bool _msiEdited = false;
    bool _msbEdited = false;
    module_watch::LocalSettingsWatch* _watch = nullptr;
};
