#pragma once

#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

#include "models/LConfigM.h"
#include "utils/JsonFwd.h"

// A module's own SMS and call alert rules as its "dnotif.get" answer reports them, the one-event
// change the notification settings send with "dnotif.patch", and the value tables the settings
// screen lists event types and channels with. Replies from the module are read strictly: one bad
// field refuses the whole reply with a FormatError naming it.

enum class NotificationSourceState {
    loading,
    loaded,
    loadedEmpty,
    unreachable,
    unsupported,
    forbidden,
    error
};
inline bool isUnavailable(NotificationSourceState s) {
    return s != NotificationSourceState::loaded && s != NotificationSourceState::loadedEmpty;
}
enum class DirectNotifProtocol { narrow, legacyLocal };
enum class NotificationChannelType { push, sms, call, directSms, directCall };

class DirectNotifSnapshotM final {
public:
    std::vector<SimUserM> susers;           // at most 8: the only allowed recipients
    std::vector<DirectNotifRuleM> dnotifs;  // at most 4, one per event type, in the module's order

    bool hasRules() const { return !dnotifs.empty(); }
    const DirectNotifRuleM* ruleFor(const QString& t) const;

    // The reply to "dnotif.get".
    static DirectNotifSnapshotM fromRpcResponse(const Json& reply);
    // The module's local settings ("susers", "dnotifs"), unchecked.
    static DirectNotifSnapshotM fromLegacyLConfig(const LConfigM& lconfig);
};

class DirectNotifPatchM final {
public:
    // Throws std::invalid_argument "type: must not be empty" for a blank type; the type is trimmed.
    DirectNotifPatchM(const QString& t, std::vector<DirectNotifMethodM> ms);

    const QString& t() const { return _t; }
    const std::vector<DirectNotifMethodM>& ms() const { return _ms; }
    DirectNotifRuleM toRule() const;
    // {"method": "dnotif.patch", "params": {"t", "ms"}}; FormatError "Invalid direct notification
    // method" when a method writes no map.
    Json toRequest() const;
    // The reply to "dnotif.patch"; an empty method list is allowed (the rule is gone).
    static DirectNotifPatchM fromRpcResponse(const Json& reply);

private:
    QString _t;
    std::vector<DirectNotifMethodM> _ms;
};

// The four event types a module has direct rules for.
const QStringList& directNotifEventTypes();

struct NotificationChannel {
    NotificationChannelType type = NotificationChannelType::push;
    QString id;  // "push", "sms", "call", "dsms", "dcal"
    QString title;
    QString description;
    QString icon;
};

struct NotificationEventType {
    QString id;  // the event code ("SS_TRG", ...)
    QString title;
    QString icon;
    QStringList supportedChannels;
    std::map<QString, bool> enabled;

    bool isChannelEnabled(const QString& channelId) const;
};
