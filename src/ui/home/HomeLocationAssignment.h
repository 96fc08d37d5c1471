#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <optional>

#include "daos/HomeLocationsPrefs.h"
#include "dialogs/OverlayDialog.h"
#include "models/ModuleVM.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The sheet that picks the locations of one module: one checkbox per location, "Add location" (a new
// location is stored at once and shown ticked), Cancel and Save. Save stores the module's locations
// and closes the sheet; Cancel keeps what is stored.
class HomeLocationAssignment final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HomeLocationAssignment)

public:
    HomeLocationAssignment(QWidget* host, ModuleVmPtr module, HomeLocationsPrefs prefs);

    // Reads the stored preferences, shows the sheet over the window of `context` and completes when
    // it has closed.
    static QCoro::Task<void> show(QWidget* context, ModuleVmPtr module);

    const QStringList& selection() const { return _selection; }
    const HomeLocationsPrefs& prefs() const { return _prefs; }
    QCheckBox* checkBoxFor(const QString& locationId) const;
    QPushButton* addButton() const { return _addButton; }
    QPushButton* saveButton() const { return _save; }
    QPushButton* cancelButton() const { return _cancel; }
    // "Create location" under "No locations yet" (null while locations exist).
    QPushButton* createButton() const { return _create; }

    QCoro::Task<void> addLocation();
    QCoro::Task<void> save();

Q_SIGNALS:
    // A change was stored.
    void stored();

private:
    void rebuildRows();
    std::shared_ptr<std::optional<bool>> _result = std::make_shared<std::optional<bool>>();
    ModuleVmPtr _module;
    HomeLocationsPrefs _prefs;
    QStringList _selection;
    QVBoxLayout* _rowsLayout = nullptr;
    QWidget* _rows = nullptr;
    QList<std::pair<QString, QCheckBox*>> _boxes;
    QPushButton* _create = nullptr;
    QPushButton* _addButton = nullptr;
    QPushButton* _save = nullptr;
    QPushButton* _cancel = nullptr;
    bool _busy = false;
};
