/*
 * Registers two firmware screens. The update page needs only a module id; the network settings
 * page needs an address, a module id and the local settings, which may arrive as a map or as JSON
 * text. When a required argument is missing or unreadable, the factory logs a warning and builds
 * nothing.
 */
#include "firmware/FirmwareScreens.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "firmware/ModuleNetworkSettingsV.h"
#include "firmware/ModuleUpdateV.h"
#include "utils/Json.h"
#include "utils/LogA.h"
#include "wids/AppNavigator.h"
#include "wids/AppScreens.h"

namespace {

// The local settings handed over by the opener: a map, or its JSON text.
std::optional<LConfigM> localSettingsOf(const QVariant& value) {
    QByteArray bytes;
    // A map is turned into compact JSON, so both forms go through the same parse and the same
    // LConfigM::fromMap.
    if (value.typeId() == QMetaType::QVariantMap)
        bytes = QJsonDocument(QJsonObject::fromVariantMap(value.toMap())).toJson(QJsonDocument::Compact);
    else
        bytes = value.toString().toUtf8();
    const Json map = json::parse(bytes);
    // Any result that is not a JSON object gives no settings, and the page is not built.
    if (!map.is_object()) return std::nullopt;
    // fromMap may throw; the exception is logged and turned into no settings, so a bad argument
    // never leaves the factory as an exception.
    try {
        return LConfigM::fromMap(map);
    } catch (const std::exception& e) {
        LogA::w(QStringLiteral("[Screens] unreadable local settings for the network page"),
                QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

}  // namespace

void registerFirmwareScreens(AppScreens& screens) {
    screens.add(QStringLiteral("ModuleUpdateV"), [](const ScreenArgs& args) -> QWidget* {
        const QString mid = args.values.value(QStringLiteral("mid")).toString();
        if (mid.isEmpty()) {
            LogA::w(QStringLiteral("[Screens] ModuleUpdateV needs a module id"));
            return nullptr;
        }
        return new ModuleUpdateV(nullptr, mid);
    });
    screens.add(QStringLiteral("ModuleNetworkSettingsV"), [](const ScreenArgs& args) -> QWidget* {
        const QString ip = args.values.value(QStringLiteral("ip")).toString();
        const QString mid = args.values.value(QStringLiteral("mid")).toString();
        const auto settings = localSettingsOf(args.values.value(QStringLiteral("lconfig")));
        // If any one of the three is missing, nothing is built.
        if (ip.isEmpty() || mid.isEmpty() || !settings) {
            LogA::w(QStringLiteral(
                "[Screens] ModuleNetworkSettingsV needs an address, a module id and local settings"));
            return nullptr;
        }
        // scanSupported and name are optional: when absent they become false and an empty string.
        return new ModuleNetworkSettingsV(ip, *settings,
                                          args.values.value(QStringLiteral("scanSupported")).toBool(), mid,
                                          args.values.value(QStringLiteral("name")).toString());
    });
}
