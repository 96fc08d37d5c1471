#include "platform/DesktopAppearance.h"

#include <QCoroSignal>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QPointer>
#include <memory>

#include "platform/DBusCall.h"
#include "utils/LogA.h"

namespace {

using DBusCall::answerOf;
using DBusCall::latin;

// A portal value is a variant, and the older Read call wraps it in one more; unwraps every layer.
std::optional<DesktopAppearance::Scheme> schemeOf(QVariant value) {
    for (int i = 0; i < 4 && value.userType() == qMetaTypeId<QDBusVariant>(); ++i)
        value = value.value<QDBusVariant>().variant();
    bool ok = false;
    const uint code = value.toUInt(&ok);
    if (!ok || code > 2) return std::nullopt;
    return static_cast<DesktopAppearance::Scheme>(code);
}

}  // namespace

DesktopAppearance::DesktopAppearance(QDBusConnection bus, QObject* parent)
    : QObject(parent), _bus(std::move(bus)) {}

DesktopAppearance::~DesktopAppearance() {
    if (_subscribed)
        _bus.disconnect(latin(kService), latin(kPath), latin(kInterface), QStringLiteral("SettingChanged"),
                        this, SLOT(onSettingChanged(QString, QString, QDBusVariant)));
}

QCoro::Task<bool> DesktopAppearance::init() {
    if (!_bus.isConnected()) {
        LogA::i(QStringLiteral("[Theme] No session bus; the system theme is light"));
        co_return false;
    }
    // The slot's argument type must be known by name before the first subscription, not only after a
    // reply has carried a variant.
    qRegisterMetaType<QDBusVariant>("QDBusVariant");
    if (!_subscribed)
        _subscribed =
            _bus.connect(latin(kService), latin(kPath), latin(kInterface), QStringLiteral("SettingChanged"),
                         this, SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    QPointer<DesktopAppearance> self(this);
    // ReadOne where the portal has it (version 2), else the older Read.
    for (const char* method : {"ReadOne", "Read"}) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(latin(kService), latin(kPath), latin(kInterface), latin(method));
        call << latin(kNamespace) << latin(kKey);
        QCoro::Task<QDBusMessage> asking = answerOf(_bus, call, DesktopAppearance::kCallLimitMs);
        const QDBusMessage answer = co_await std::move(asking);
        if (!self) co_return false;
        if (answer.type() == QDBusMessage::ReplyMessage && !answer.arguments().isEmpty()) {
            _set(schemeOf(answer.arguments().constFirst()));
            co_return true;
        }
        // Only an unknown method is worth the older call; no portal or no such setting ends here.
        if (answer.errorName() != QLatin1String("org.freedesktop.DBus.Error.UnknownMethod")) {
            LogA::i(QStringLiteral("[Theme] The desktop's colour scheme is unknown: ") + answer.errorName());
            co_return false;
        }
    }
    co_return false;
}

void DesktopAppearance::onSettingChanged(const QString& space, const QString& key,
                                         const QDBusVariant& value) {
    if (space != QLatin1String(kNamespace) || key != QLatin1String(kKey)) return;
    _set(schemeOf(value.variant()));
}

void DesktopAppearance::_set(std::optional<Scheme> scheme) {
    if (scheme == _scheme) return;
    _scheme = scheme;
    Q_EMIT changed();
}
