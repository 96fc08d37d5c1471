#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "link/Completer.h"
#include "models/ModuleVM.h"
#include "models/security/RecentCodes.h"
#include "utils/Json.h"

class CScaffold;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class RFSensorCard;
struct WSData;

// The screen "Security Zones & Keyfobs" of one module: its security entries (RF sensors, wired
// inputs and RF remotes) in three sections. A user adds an entry by learning a pushed RF code or by
// choosing a wired input, edits and deletes entries; every change goes to the module as the whole
// list with "config.set". Cards whose code the module pushes light up for a moment. The list shown
// is always the module list's: a saved change comes back through the store and the list's change
// notice. The screen follows only its own module: its widgets stay and show the new entries, a card
// is made only for an entry that is new or changed and removed only for one that went, so the
// scroll place and focus stay; a change of another module costs it nothing.
class RFSensorsV final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RFSensorsV)

public:
    explicit RFSensorsV(ModuleVmPtr module, QWidget* parent = nullptr);
    ~RFSensorsV() override;

    // A still picture for the gallery: the given state, no subscriptions.
    struct Preview {
        bool waiting = false;
        bool loadError = false;
        std::vector<int64_t> litCodes;
    };
    RFSensorsV(ModuleVmPtr module, const Preview& preview, QWidget* parent = nullptr);

    const ModuleVmPtr& module() const { return _module; }
    bool isWaiting() const { return _waiting; }
    bool hasLoadError() const { return _loadError; }
    bool isBusy() const { return _busy; }
    bool isLit(int64_t code) const { return _recent.contains(code); }
    std::vector<RFSensorCard*> cards() const;
    QPushButton* floatingAddButton() const { return _fab; }
    CScaffold* scaffold() const { return _scaffold; }

    // The entries of the current module (empty when it has none).
    std::vector<std::shared_ptr<SSSensor>> entries() const;

    // What the controls do.
    void startAdding();
    void cancelWaiting();
    void retry() { _init(); }

Q_SIGNALS:
    // A save ended (whatever its outcome).
    void saveFinished();

private:
    // One card of a section and what it shows.
    struct Shown {
        Json entry;
        bool lit = false;
        QPointer<RFSensorCard> card;
    };

    void _build();
    void _init();
    // The list's newest object of the module (nullptr: gone from the list).
    void _follow(const ModuleVmPtr& found);
    // Brings the body to the screen's state with the widgets it has.
    void _sync();
    void _syncList(const std::vector<std::shared_ptr<SSSensor>>& all);
    void _handleWsData(const WSData& data);
    void _expireRecent();
    QCoro::Task<void> _onAddSensor();
    QCoro::Task<void> _onEditSensor(std::shared_ptr<SSSensor> entry);
    QCoro::Task<void> _onDeleteSensor(std::shared_ptr<SSSensor> entry);
    using Entries = std::vector<std::shared_ptr<SSSensor>>;
    // Sends the list `change` makes of the module's entries (copies) in the module's write turn;
    // nothing when it makes none. The screen is busy meanwhile.
    QCoro::Task<void> _setConfig(std::function<std::optional<Entries>(Entries)> change);
    // The save itself, which goes on when the screen closes: the list `change` makes of the newest
    // configuration's entries, its outcome told by one notice.
    static QCoro::Task<void> _write(ModuleVmPtr module,
                                    std::function<std::optional<Entries>(Entries)> change);
    QWidget* _buildList();

    ModuleVmPtr _module;
    bool _busy = false;
    bool _waiting = false;
    bool _loadError = false;
    std::shared_ptr<Completer<std::optional<int64_t>>> _codeWait;
    RecentCodes _recent;
    QTimer _recentTimer;
    QMetaObject::Connection _listSub;
    QMetaObject::Connection _wsDataSub;
    CScaffold* _scaffold = nullptr;
    QWidget* _errorBox = nullptr;
    QWidget* _waitingBox = nullptr;
    QWidget* _emptyState = nullptr;
    QScrollArea* _scroll = nullptr;
    QLabel* _summaryCounts[3] = {};
    QWidget* _sections[3] = {};
    QLabel* _sectionCounts[3] = {};
    QVBoxLayout* _sectionCards[3] = {};
    std::vector<Shown> _shown[3];
    QPushButton* _fab = nullptr;
};
