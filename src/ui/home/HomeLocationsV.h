#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "daos/HomeLocationsPrefs.h"
#include "dialogs/OverlayDialog.h"
#include "models/ModuleVM.h"

class ActionList;
class CScaffold;
class QCheckBox;
class QMenu;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

// The sheet that picks the modules of one location: one checkbox row per module of the list, then
// Cancel and Save. Save gives the normalised ids of the ticked modules.
class HomeLocationModulesSheet final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HomeLocationModulesSheet)

public:
    HomeLocationModulesSheet(QWidget* host, const QString& locationName, const ModuleVmList& modules,
                             QSet<QString> chosen);

    // The checkbox of a module by its id as the list holds it (null when not listed).
    QCheckBox* checkBoxFor(const QString& mid) const;
    QPushButton* saveButton() const { return _save; }
    QPushButton* cancelButton() const { return _cancel; }
    std::shared_ptr<std::optional<QSet<QString>>> result() const { return _result; }

    static QCoro::Task<std::optional<QSet<QString>>> ask(QWidget* host, QString locationName,
                                                         ModuleVmList modules, QSet<QString> chosen);

private:
    std::shared_ptr<std::optional<QSet<QString>>> _result = std::make_shared<std::optional<QSet<QString>>>();
    QSet<QString> _chosen;
    QList<std::pair<QString, QCheckBox*>> _boxes;
    QPushButton* _save;
    QPushButton* _cancel;
};

// The locations manager: creates, renames, orders (drag, or Alt+Up / Alt+Down on a focused row) and
// deletes the account's locations and assigns modules to them. Every change re-reads the stored
// preferences, applies itself to them, stores the result and fires the refresh signal, so what
// arrived meanwhile from another device is kept. The module list is the one read at opening.
class HomeLocationsV final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HomeLocationsV)

public:
    explicit HomeLocationsV(QWidget* parent = nullptr);
    ~HomeLocationsV() override;

    bool isLoading() const { return _loading; }
    const HomeLocationsPrefs& prefs() const { return _prefs; }
    const ModuleVmList& modules() const { return _modules; }
    QPushButton* addButton() const { return _add; }
    // The card shown while there is no location (null otherwise).
    QWidget* emptyCard() const { return _empty; }
    // The rows in display order (empty while there is no location).
    QList<QWidget*> rows() const;
    QWidget* rowFor(const QString& locationId) const;
    // The menu of a row: "Assign modules", "Rename location", "Delete".
    QMenu* buildRowMenu(const QString& locationId);

    // "No modules", "1 module", "N modules".
    static QString countText(int n);

    QCoro::Task<void> addLocation();
    QCoro::Task<void> renameLocation(QString id);
    QCoro::Task<void> deleteLocation(QString id);
    QCoro::Task<void> assignModulesToLocation(QString id);
    // With the indices a reorderable list reports (the drop index counted before removal).
    QCoro::Task<void> reorderLocations(int from, int to);

Q_SIGNALS:
    void loaded();
    // A change was stored.
    void saved();

protected:
    void changeEvent(QEvent* e) override;

private:
    QCoro::Task<void> load();
    QCoro::Task<void> save(std::function<HomeLocationsPrefs(const HomeLocationsPrefs&)> edit);
    void rebuild();
    QStringList moduleIds() const;
    std::optional<HomeLocation> location(const QString& id) const;

    HomeLocationsPrefs _prefs;
    ModuleVmList _modules;
    bool _loading = true;
    QString _focusId;  // the row that keeps the keyboard focus across a rebuild
    CScaffold* _scaffold = nullptr;
    QStackedWidget* _stack = nullptr;
    QWidget* _listBox = nullptr;
    QVBoxLayout* _listLayout = nullptr;
    QPushButton* _add = nullptr;
    QPointer<QWidget> _empty;
    QPointer<ActionList> _list;
};
