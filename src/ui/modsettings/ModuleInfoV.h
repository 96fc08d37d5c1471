#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "models/ModuleVM.h"

class GlyphButton;
class ModuleIdentityCard;
class QLabel;
class QScrollArea;
class QTimer;

// The "Device info" page of one module: identity, alerts, connectivity, cellular and system cards,
// a one-off or live (every second) status request, a shareable summary and a hold-to-reboot on the
// "Last reset" row. It builds a fresh view of its module on opening and on every refresh signal and
// keeps the one it has when the module is gone.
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
    GlyphButton* refreshButton() const { return _refresh; }
    QWidget* liveChip() const { return _liveChip; }
    QWidget* resetRow() const { return _resetRow; }
    QTimer* holdTimer() const { return _hold.get(); }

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
    void rebuild();
    QWidget* buildIdentity();
    QWidget* buildAlerts();
    QWidget* buildConnectivityCard();
    QWidget* buildCellularCard();
    QWidget* buildSystemCard();

    ModuleVmPtr _module;
    QScrollArea* _scroll = nullptr;
    QWidget* _body = nullptr;
    GlyphButton* _refresh = nullptr;
    QWidget* _liveChip = nullptr;
    QWidget* _resetRow = nullptr;
    std::unique_ptr<QTimer> _live;
    std::unique_ptr<QTimer> _hold;
    bool _statusOutstanding = false;
};
