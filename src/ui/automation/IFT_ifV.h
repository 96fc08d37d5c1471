#pragma once

#include <QCoroTask>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "automation/IftIfState.h"
#include "models/ModuleVM.h"

class AppScreens;
class DraftWatch;
class QAbstractButton;
class QScrollArea;
class QVBoxLayout;
class RuleCodeSource;

// The condition editor: one AND group of an if-then rule. It shows one card per condition kind the
// module supports; Save checks the entries and closes the page with a new list of conditions (which
// may be empty), the back arrow closes it with none. It works on the module as it was handed over.
// Given a watch over its group, it says when the group changed or went on the module and never applies
// that over what the user set; Reload takes the module's group.
class IFT_ifV final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IFT_ifV)

public:
    using Result = std::optional<std::vector<IfPtr>>;

    // `codes` gives the RF and IR code lists (the module's own through the command path when none).
    IFT_ifV(std::vector<IfPtr> group, ModuleVmPtr module, RuleCodeSource* codes = nullptr,
            QWidget* parent = nullptr);
    ~IFT_ifV() override;

    // Opens the editor on the window's page stack and waits until it closes.
    // `watch`: follows the group on the module (the page takes it).
    static QCoro::Task<Result> edit(std::vector<IfPtr> group, ModuleVmPtr module,
                                    DraftWatch* watch = nullptr);

    // Places the watch over the group at the top of the page.
    void setWatch(DraftWatch* watch);
    DraftWatch* draftWatch() const { return _watch; }

    const IftIfState& state() const { return _state; }
    const ConditionCards& cards() const { return _cards; }
    std::shared_ptr<Result> result() const { return _result; }
    QAbstractButton* saveButton() const { return _save; }

    // Fetch the code lists again (the cards' Refresh buttons); a second start while one runs is
    // ignored.
    void loadRfCodes();
    void loadIrCodes();
    // Save: the first error as a notice, else the page closes with the list.
    void onDone();

Q_SIGNALS:
    // The state changed and the named card was brought up to date.
    void cardChanged(const QString& card);

private:
    class Impl;
    friend class Impl;

    // The cards for the current state, in place of any shown before.
    void buildCards();
    // The module's group in place of what the user set.
    void reload(const std::vector<IfPtr>& group);

    ModuleVmPtr _module;
    RuleCodeSource* _codes;
    IftIfState _state;
    ConditionCards _cards;
    std::shared_ptr<Result> _result = std::make_shared<Result>();
    QAbstractButton* _save = nullptr;
    DraftWatch* _watch = nullptr;
    QVBoxLayout* _body = nullptr;
    QScrollArea* _scroll = nullptr;
    std::unique_ptr<Impl> _impl;
};

// The screen registry's entry: "IFT_ifV" with the module's "mid" and, optionally, the group as a
// JSON list of condition maps under "ifs".
void registerRuleScreens(AppScreens& screens);
