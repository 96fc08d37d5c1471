#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "models/ModuleVM.h"
#include "modsettings/ModuleIdentityCard.h"

struct InfoCardSpec;
class GlyphButton;
class QLabel;
class QScrollArea;
class QTimer;

// The "Device info" page of one module: identity, alerts, connectivity, cellular and system cards,
// a one-off or live (every second) status request, a shareable summary and a hold-to-reboot on the
// "Last reset" row. It follows its own module in the app-wide list (a change of another module costs
// it nothing) and keeps the view it has when the module is gone. A newer view of the module is shown
// in the cards the page has (a hold on the reset row goes on); a card is made again only when its
// shape changed.
class ModuleInfoV final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModuleInfoV)

public:
    static constexpr int kLiveMs = 1000;
    static constexpr int kRebootHoldMs = 3000;

    explicit ModuleInfoV(ModuleVmPtr module, QWidget* parent = nullptr);
    ~ModuleInfoV() override;

    const ModuleVmPtr& module() const { return _module; }
    bool isLive() const;
    bool holdActive() const;
    QWidget* body() const { return _body; }
    ModuleIdentityCard* identityCard() const { return _identity; }
    GlyphButton* refreshButton() const { return _refresh; }
    QWidget* liveChip() const { return _liveChip; }
    QWidget* resetRow() const { return _resetRow; }
    QTimer* holdTimer() const { return _hold.get(); }

    // Takes the list's newest view of the module, when the list has it.
    void _init();
    void _toggleLive();
    QString _shareText() const;
    void _shareInfo();
    void _copy(const QString& label, const QString& value);
    void _startRebootHold();
    void _cancelRebootHold();
    QCoro::Task<void> _confirmReboot();
    // One status request; skipped while the previous one is outstanding.
    void sendStatus();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // A published list added, changed or removed the page's module.
    void follow(const ModuleVmPtr& found);
    void rebuild();
    // Shows the current module in place where the page's shape allows it, else builds again.
    void showModule();
    // What the identity card, the alerts and the presence of the cellular card show.
    QString headKey() const;
    QWidget* buildIdentity();
    QWidget* buildAlerts();
    QWidget* makeCard(const InfoCardSpec& spec);
    // Sets a card's texts from its description; false when the card has another shape.
    bool fillCard(QWidget* card, const InfoCardSpec& spec);
    InfoCardSpec connectivitySpec() const;
    InfoCardSpec cellularSpec() const;
    InfoCardSpec systemSpec() const;

    ModuleVmPtr _module;
    QScrollArea* _scroll = nullptr;
    QWidget* _body = nullptr;
    GlyphButton* _refresh = nullptr;
    QWidget* _liveChip = nullptr;
    QWidget* _resetRow = nullptr;
    QString _headKey;
    QPointer<ModuleIdentityCard> _identity;
    QPointer<QWidget> _connectivity;
    QPointer<QWidget> _cellular;
    QPointer<QWidget> _system;
    std::unique_ptr<QTimer> _live;
    std::unique_ptr<QTimer> _hold;
    bool _statusOutstanding = false;
};
