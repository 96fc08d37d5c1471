#include "account/AccountScreens.h"

#include "account/AccountSettingsV.h"
#include "account/SettingsV.h"
#include "account/ShareWithV.h"
#include "utils/LogA.h"
#include "wids/AppNavigator.h"
#include "wids/AppScreens.h"

void registerAccountScreens(AppScreens& screens) {
    screens.add(QStringLiteral("SettingsV"), [](const ScreenArgs&) -> QWidget* { return new SettingsV; });
    screens.add(QStringLiteral("AccountSettingsV"),
                [](const ScreenArgs&) -> QWidget* { return new AccountSettingsV; });
    screens.add(QStringLiteral("ShareWithV"), [](const ScreenArgs& args) -> QWidget* {
        const QString mid = args.values.value(QStringLiteral("mid")).toString().trimmed();
        if (mid.isEmpty()) {
            LogA::w(QStringLiteral("[Screens] ShareWithV has no module id"));
            return nullptr;
        }
        return new ShareWithV(mid);
    });
}
