#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "inbox/DirectNotifService.h"
#include "models/DirectNotifRecords.h"
#include "utils/Json.h"

class ModuleVM;
class WsHub;
class RPC_Remote_Service;

// What the rule editor hands back for one event type.
struct RuleEditorResult {
    // Channel id to on/off: the channels on when the editor opened, then those switched, in order.
    std::vector<std::pair<QString, bool>> enabled;
    std::map<QString, QStringList> recipients;  // "dsms", "dcal" to phone numbers
    int64_t dcalDuration = 0;

    bool isOn(const QString& id) const;
};

// The state behind a module's notification settings screen: the event types and channels the module
// offers, the cloud channels ("notif.getall", "notif.set"), the module's own SIM rules (through the
// direct notification service) and the credit, kept current with the backend socket and the module's
// local link, and the save of one event type's rule in a safe order with recovery. The screen owns
// it; its dialogs go through dInfo and its notices through AppNotice.
class NotificationSettingsState final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NotificationSettingsState)

public:
    static constexpr int kCloudLimitMs = 5000;

    // `transport`: none for the program's (the command path and the local endpoint).
    explicit NotificationSettingsState(std::shared_ptr<const ModuleVM> module,
                                       std::unique_ptr<DirectNotifTransport> transport = nullptr,
                                       QObject* parent = nullptr);
    ~NotificationSettingsState() override;

    // Builds the event types, starts following the roads and loads the three sources.
    QCoro::Task<void> open();

    QCoro::Task<void> loadData();
    QCoro::Task<void> loadCloudNotificationPreferences();
    QCoro::Task<void> loadDirectPreferences();
    QCoro::Task<void> loadCredit();
    // True when everything was saved. False, with nothing of the module's rule written and the
    // module's rules taken in, when that rule changed on the module since it was read.
    QCoro::Task<bool> saveEventRuleChanges(QString eventCode, RuleEditorResult result);

    // --- the rule model
    const std::vector<NotificationEventType>& eventTypes() const { return _eventTypes; }
    // The event types the screen lists: those with at least one channel of the channel table.
    std::vector<NotificationEventType> listedEventTypes() const;
    std::vector<NotificationChannel> deriveChannels() const;
    // The channel table's rows that the event type supports, in table order.
    std::vector<NotificationChannel> channelsOf(const NotificationEventType& type) const;
    QStringList cloudMethodIdsByType(const QString& code) const;
    static QStringList extractMethodIds(const Json& value);
    bool isChannelEditable(const QString& id) const;
    QString unavailableChannelText(const QString& id) const;
    bool hasUsableDirectRoute() const;
    bool canUseRemoteDirect() const;
    const DirectNotifRuleM* localRuleByType(const QString& code) const;
    QStringList localRecipients(const QString& code, const QString& id) const;
    int64_t localCallDuration(const QString& code) const;
    std::vector<SimUserM> simUsers() const;

    DirectNotifPatchM buildDirectPatch(const QString& code, const RuleEditorResult& result) const;
    QString encodeDirectEventStateFromRule(const QString& code) const;
    static QString encodeDirectEventStateFromResult(const RuleEditorResult& result);

    NotificationSourceState cloudState() const { return _cloudState; }
    NotificationSourceState directState() const { return _directState; }
    const std::optional<Json>& cloudList() const { return _cloudList; }
    const std::optional<DirectNotifSnapshotM>& directSnapshot() const { return _directSnapshot; }
    const std::optional<DirectNotifProtocol>& directProtocol() const { return _directProtocol; }
    const std::optional<int64_t>& credit() const { return _credit; }
    bool isBusy() const { return _busy; }

    static const QStringList& cloudChannelIds();
    static const QStringList& directChannelIds();

signals:
    void changed();

private:
    void _initEventTypes();
    void _syncEventTypesFromSources();
    void _applyDirectResult(const DirectNotifResult& result);
    void _handleConnectivityChanged();
    bool _backendConnected() const;
    bool _localConnected() const;
    std::optional<QString> _verifiedLocalIp() const;
    QCoro::Task<void> _updateNotification(QString code, QString id, bool value);
    QCoro::Task<void> _settleRecoveryReload(bool cloud, bool direct);
    void _setBusy(bool on);

    std::shared_ptr<const ModuleVM> _module;
    std::shared_ptr<DirectNotifService> _direct;
    std::vector<NotificationEventType> _eventTypes;
    std::optional<Json> _cloudList;
    NotificationSourceState _cloudState = NotificationSourceState::loading;
    std::optional<DirectNotifSnapshotM> _directSnapshot;
    std::optional<DirectNotifProtocol> _directProtocol;
    std::optional<LConfigM> _legacySettings;
    NotificationSourceState _directState = NotificationSourceState::loading;
    std::optional<int64_t> _credit;
    bool _busy = false;
    uint64_t _cloudGeneration = 0;
    uint64_t _directGeneration = 0;
    bool _lastBackend = false;
    bool _lastLocal = false;
    std::vector<QMetaObject::Connection> _observers;
};
