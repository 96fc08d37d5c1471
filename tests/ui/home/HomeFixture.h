#pragma once

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "account/Auth.h"
#include "cards/DeviceCard.h"
#include "daos/HomeLocationsPrefsDao.h"
#include "db/IDb.h"
#include "dialogs/ConfirmationDialog.h"
#include "handlers/HandlersFixture.h"
#include "home/DrawerV.h"
#include "home/HomeController.h"
#include "home/HomeModuleListService.h"
#include "home/HomeView.h"
#include "home/ModuleSectionV.h"
#include "l10n/LanguageResolver.h"
#include "theme/AppTheme.h"
#include "wids/AppNavigator.h"

namespace home_test {

// The program's store, hub, module list and handlers with a signed-in user, a shown window as the
// dialogs' host and a home page in it.
class HomeFixture : public handlers_test::HandlersFixture {
protected:
    void SetUp() override {
        HandlersFixture::SetUp();
        UserModel user;
        user.uid = QStringLiteral("u1");
        user.token = QStringLiteral("acc-token");
        user.phone = QStringLiteral("+100");
        Registry::I().get<Auth>().setCurrentUser(user);
        applyLanguage(QStringLiteral("en"));
        AppTheme::apply(false);
        window = std::make_unique<QWidget>();
        window->resize(480, 800);
        window->show();
        NavContext::setHost(window.get());
    }
    void TearDown() override {
        home = nullptr;
        NavContext::setHost(nullptr);
        window.reset();
        QCoreApplication::processEvents();
        HandlersFixture::TearDown();
    }

    // A protocol-1 module in the store as the list builder reads it.
    void putModule(const QString& mid, const QString& name, const Json& outputs = Json::array()) {
        auto& db = Registry::I().get<IDb>();
        const std::string m = mid.toStdString();
        runTask(db.setData(QStringLiteral("datas"),
                           Json{{"t", "config"},
                                {"mid", m},
                                {"type", 20},
                                {"nodeName", name.toStdString()},
                                {"v", "4.41+124"}},
                           mid + QStringLiteral("-config")));
        runTask(db.setData(QStringLiteral("states"), Json{{"mid", m}, {"douts", 0}}, mid));
        if (!outputs.empty())
            runTask(db.setData(QStringLiteral("datas"),
                               Json{{"t", "douts"}, {"mid", m}, {"_c", 1}, {"items", outputs}},
                               mid + QStringLiteral("-douts")));
    }
    void setPrefs(const HomeLocationsPrefs& prefs) {
        runTask(Registry::I().get<HomeLocationsPrefsDao>().set(prefs));
    }
    HomeLocationsPrefs prefs() { return runTask(Registry::I().get<HomeLocationsPrefsDao>().get()); }

    // The home page, once its modules are listed and the link has had its first chance to connect.
    HomeView* openHome(int width = 480) {
        window->resize(width, 800);
        home = new HomeView(window.get());
        home->resize(width, 800);
        home->show();
        EXPECT_TRUE(waitUntil([&] { return home->controller()->modulesLoaded(); }));
        // The stored modules show before the link starts; the page is taken once the link has had its
        // first chance to connect.
        EXPECT_TRUE(waitUntil([&] { return hub->hasTriedRoads(); }, 15000));
        QCoreApplication::processEvents();
        return home;
    }
    QStringList sectionNames() const {
        QStringList out;
        for (auto* s : home->sections()) out << s->nameLabel()->text();
        return out;
    }

    std::unique_ptr<QWidget> window;
    HomeView* home = nullptr;
};

}  // namespace home_test
