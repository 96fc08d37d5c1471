#pragma once

#include <QCoroTask>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "automation/IftIfState.h"
#include "models/ModuleVM.h"

class AppScreens;
class QAbstractButton;
class RuleCodeSource;

// The condition editor: one AND group of an if-then rule. It shows one card per condition kind the
// module supports; Save checks the entries and closes the page with a new list of conditions (which
// may be empty), the back arrow closes it with none. It works on the module as it was handed over.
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
    static QCoro::Task<Result> edit(std::vector<IfPtr> group, ModuleVmPtr module);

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

    ModuleVmPtr _module;
    RuleCodeSource* _codes;
    IftIfState _state;
    ConditionCards _cards;
    std::shared_ptr<Result> _result = std::make_shared<Result>();
    QAbstractButton* _save = nullptr;
    std::unique_ptr<Impl> _impl;
};

// The screen registry's entry: "IFT_ifV" with the module's "mid" and, optionally, the group as a
// JSON list of condition maps under "ifs".
void registerRuleScreens(AppScreens& screens);
