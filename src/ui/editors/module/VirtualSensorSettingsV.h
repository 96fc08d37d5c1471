#pragma once

#include <QCoroTask>
#include <QHash>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>

#include "editors/ModuleItemWatch.h"
#include "models/SensorCM1.h"
#include "utils/JsonFwd.h"

class CScaffold;
struct CommandResult;
class DraftWatch;
class GlyphButton;
class ModuleVM;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QLabel;

// The editor of one virtual sensor of a protocol-1 module: its name, runtime flags and one to four
// value channels. "Save definition" stores the definition on the module, "Apply runtime" pushes the
// channels to the running sensor without storing them, Delete removes the sensor. The definition
// comes from the local store, else from the module; one action runs at a time. A bar says when the
// module's stored definition changed or vanished meanwhile (DraftWatch); the draft stays until Reload.
class VirtualSensorSettingsV final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VirtualSensorSettingsV)

public:
    VirtualSensorSettingsV(std::shared_ptr<const ModuleVM> module, int64_t sensorId,
                           QWidget* parent = nullptr);
    // A fixed state without loading (the gallery).
    struct Preview {
        bool loading = false;
        std::optional<QString> error;
        std::optional<SensorCM1> sensor;
        bool busy = false;
    };
    VirtualSensorSettingsV(std::shared_ptr<const ModuleVM> module, int64_t sensorId, const Preview& preview,
                           QWidget* parent = nullptr);
    ~VirtualSensorSettingsV() override;

    bool isLoading() const { return _loading; }
    bool isBusy() const { return _busy; }
    const std::optional<QString>& error() const { return _error; }
    const std::optional<SensorCM1>& sensor() const { return _sensor; }
    // The text shown for the error, if any.
    QString errorText() const;
    DraftWatch* draftWatch() const { return _watch; }

    QCoro::Task<void> _load();
    QCoro::Task<void> _savePersistent();
    QCoro::Task<void> _deleteSensor();
    QCoro::Task<bool> _applyRuntime(int position, bool showToast = true);
    QCoro::Task<void> _applyAllRuntime();
    void _addValue();
    void _removeValue(int position);
    // Whether every number field reads; otherwise each that does not shows its message and the
    // action is dropped.
    bool _numbersRead();

Q_SIGNALS:
    void loadFinished();
    // After an action ended (or was dropped).
    void actionFinished();
    void rebuilt();

private:
    void _build();
    void _rebuild();
    QWidget* _buildEditor();
    QWidget* _buildSensorCard();
    QWidget* _buildFlagsCard();
    QWidget* _buildValuesHeader();
    QWidget* _buildValueCard(int position);
    bool _enterBusy();
    void _leaveBusy();
    // The reply rule: true on success; a reply naming an error shows "Exception: " and the value.
    bool _replyOk(const CommandResult& result);
    // The sensor's stored item from the module's reply, or none.
    QCoro::Task<std::optional<Json>> _loadFromDevice();

    std::shared_ptr<const ModuleVM> _module;
    int64_t _sensorId;
    std::optional<SensorCM1> _sensor;
    // The sensor as the store or the module gave it: what the user left unchanged goes back in this
    // form.
    std::shared_ptr<const Json> _stored;
    bool _loading = true;
    bool _busy = false;
    // Number fields whose text does not read, by "position:field": kept across rebuilds, refused on
    // save and apply.
    QHash<QString, QString> _unreadable;
    std::optional<QString> _error;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);

    module_watch::OwnSave _ownSave;
    DraftWatch* _watch = nullptr;
    CScaffold* _scaffold = nullptr;
    QStackedWidget* _body = nullptr;
    QLabel* _errorLabel = nullptr;
    QScrollArea* _scroll = nullptr;
    GlyphButton* _refresh = nullptr;
    GlyphButton* _delete = nullptr;
    QPushButton* _applyAll = nullptr;
    QPushButton* _save = nullptr;
    QWidget* _bar = nullptr;
};
