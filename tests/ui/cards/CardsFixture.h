#pragma once

#include <QApplication>
#include <QMenu>
#include <memory>

#include "dialogs/ConfirmationDialog.h"
#include "dialogs/OverlayDialog.h"
#include "handlers/HandlersFixture.h"
#include "l10n/LanguageResolver.h"
#include "theme/AppTheme.h"
#include "ui/cards/CardsTestData.h"
#include "wids/AppNavigator.h"
#include "wids/AppScreens.h"

namespace cards_test {

// The program's command path and handlers over a fake module "M1" on 127.0.0.1 (proved by the hub),
// with a shown window holding the program's page stack, the menu host and a haptics recorder.
class CardsFixture : public handlers_test::HandlersFixture {
protected:
    void SetUp() override {
        HandlersFixture::SetUp();
        // The cards log their time-outs at information level.
        _threshold = LogA::threshold();
        LogA::configure(LogLevel::Info);
        applyLanguage(QStringLiteral("en"));
        AppTheme::apply(false);
        AppDialogHost::install();
        window = std::make_unique<QWidget>();
        window->resize(800, 700);
        nav = new AppNavigator(window.get());
        nav->resize(window->size());
        nav->setRoot(new QWidget);
        AppScreens::install(nav);
        window->show();
        NavContext::setHost(window.get());
        Haptics::set(&haptics);
        connectModule();
        module->script.handlers["sw.set"] = [](const Json&) { return Json{{"ok", 1}}; };
        putModule1(Json{{"douts", 0}});
        settle();
    }
    void TearDown() override {
        Clock::useSystem();
        Haptics::set(nullptr);
        NavContext::setHost(nullptr);
        AppScreens::uninstall(nav);
        window.reset();
        QCoreApplication::processEvents();
        HandlersFixture::TearDown();
        applyLanguage(QStringLiteral("en"));
        LogA::configure(_threshold);
    }

    static void settle() {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }

    // The module as the list shows it: outputs 0 to 3 off, output 2 named "Pump".
    std::shared_ptr<ModuleVM> outputsModule() const {
        auto m = vm();
        m->douts = std::vector<ModuleDOut>{out(0), out(1), out(2, 0, QStringLiteral("Pump")), out(3)};
        return m;
    }

    // Picks the entry of the open pop-up menu with this text; false when none is open.
    static bool chooseMenuEntry(const QString& text) {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return false;
        for (QAction* a : menu->actions()) {
            if (a->text() == text) {
                menu->hide();
                a->trigger();
                return true;
            }
        }
        return false;
    }

    std::unique_ptr<QWidget> window;
    AppNavigator* nav = nullptr;
    RecordedHaptics haptics;

private:
    LogLevel _threshold = LogLevel::Info;
};

}  // namespace cards_test
