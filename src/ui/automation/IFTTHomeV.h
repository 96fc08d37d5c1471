#pragma once

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <optional>

#include "automation/IFTTM.h"
#include "models/ModuleVM.h"
#include "schedules/ModuleListPage.h"

class IftCard;

// The if-then rules of one module: one card per rule in the module's order, an empty state and the
// floating "New" button (greyed from 12 rules on). It adds and edits through the rule editor and saves,
// switches, runs and deletes through the action handlers; it builds no module request itself.
//
// The module is taken from the app-wide list by id when the screen opens and on each published change
// of that module (the one held stays when the list has none). A switch shows its new value while the save is
// in flight and the stored one after a failure; it never changes the shared module list.
class IFTTHomeV final : public ModuleListPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IFTTHomeV)

public:
    explicit IFTTHomeV(ModuleVmPtr module, QWidget* parent = nullptr);
    ~IFTTHomeV() override;

    std::vector<IFTTM> rules() const;
    int64_t _firstAvailableId() const;

    std::vector<IftCard*> cards() const;

    // The user actions; each rule is the one its card showed, `position` its place in the module's
    // list, which tells apart rules with one id.
    QCoro::Task<void> _onAdd();
    QCoro::Task<void> _onEdit(IFTTM rule, std::optional<int> position = std::nullopt);
    QCoro::Task<void> _onToggle(IFTTM stored, bool enabled, std::optional<int> position = std::nullopt);
    QCoro::Task<void> _onRunOnce(IFTTM rule);
    QCoro::Task<void> _onDelete(IFTTM rule, std::optional<int> position = std::nullopt);

private:
    void rebuild() override;
    // The key of the rule's card: the one at `position` when that is the rule's place, else the
    // first card with the rule's id.
    QString keyOf(const IFTTM& rule, std::optional<int> position) const;

    QHash<QString, QPointer<IftCard>> _cards;  // by card key (KeyedWidgets::idKeys)
    QHash<QString, int> _positions;            // where each card's rule stands in the list
    QHash<QString, bool> _pending;             // switch values being saved, by card key
};

// The screen registry's entries: "IFTTHomeV" and "IFTTDetailsV" with the module's "mid" (the editor
// also takes a rule "id"; without one it opens a new rule).
void registerRuleListScreens(class AppScreens& screens);
