#pragma once

#include <QCoreApplication>
#include <QPointer>
#include <memory>
#include <optional>
#include <vector>

#include "cards/DeviceLinkStatus.h"
#include "dialogs/OverlayDialog.h"

class ClockTicker;
class ModuleVM;
class QLabel;
class QVBoxLayout;

// The headline verdict of the connectivity sheet; `connecting` while no road reaches the module yet
// and the link has not had its first chance to connect.
enum class ReachVerdict { unreachable, localOnly, local, cloud, connecting };
// One step of the cellular chain.
enum class StepState { ok, fail, unknown };
// A reach row's state: on (primary), neutral, off (link warning).
enum class ReachRowState { on, neutral, off };

// The words of the connectivity sheet, from a module's view model and the hub's facts.
class ConnectivityTexts final {
    Q_DECLARE_TR_FUNCTIONS(ConnectivityTexts)

public:
    struct Transport {
        GlyphSpec glyph;  // colour unset: the row's tone decides it
        bool warning = false;
        QString title;
        QString detail;
    };
    struct ChainStep {
        QString label;
        QString value;
        StepState state = StepState::unknown;
    };
    struct Reach {
        ReachRowState state = ReachRowState::neutral;
        QString detail;
    };

    ConnectivityTexts() = delete;

    static ReachVerdict reachFor(const ModuleVM& m, const LinkStripFacts& facts);
    static QString headline(ReachVerdict verdict);
    static QString explanation(ReachVerdict verdict, const ModuleVM& m, const LinkStripFacts& facts);
    static std::optional<QString> lastReportedReason(const ModuleVM& m);
    static bool hasSim(const ModuleVM& m);
    static std::vector<Transport> transportRows(const ModuleVM& m, const LinkStripFacts& facts);
    static QString cellularSummary(const ModuleVM& m);
    static std::vector<ChainStep> cellularChain(const ModuleVM& m);
    static Reach phoneRow(const LinkStripFacts& facts);
    static Reach internetRow(const ModuleVM& m, const LinkStripFacts& facts);
    // "Last reported 5 minutes ago" for an unreachable module that reported once; else none.
    static std::optional<QString> lastReportedLine(ReachVerdict verdict, const ModuleVM& m);
};

// The bottom sheet that says how the client reaches one module. It follows the hub's direct link of
// the module, the backend status and each new view model of the module in the app-wide list while
// open.
// Only the "Last reported" line ages, every 30 s of the program clock, until the sheet closes.
class ConnectivitySheet final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConnectivitySheet)

public:
    static constexpr int kRefreshMs = 30000;

    ConnectivitySheet(QWidget* host, std::shared_ptr<const ModuleVM> module);

    // Opens the sheet and completes when it closes.
    static QCoro::Task<void> present(std::shared_ptr<const ModuleVM> module);

    ReachVerdict verdict() const { return _verdict; }
    QLabel* lastReportedLabel() const { return _lastReported; }
    bool isAgeing() const;
    std::shared_ptr<std::optional<bool>> result() const { return _result; }
    // Builds the content again from the hub's facts now.
    void rebuild();
    // Builds the content for the given facts.
    void applyFacts(const LinkStripFacts& facts);

protected:
    void hideEvent(QHideEvent* e) override;

private:
    void refreshLastReported();

    std::shared_ptr<const ModuleVM> _module;
    std::shared_ptr<std::optional<bool>> _result = std::make_shared<std::optional<bool>>();
    QWidget* _content = nullptr;
    QLabel* _lastReported = nullptr;
    ClockTicker* _ticker;
    ReachVerdict _verdict = ReachVerdict::unreachable;
};
