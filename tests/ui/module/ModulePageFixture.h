#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QTest>
#include <map>

#include "cards/OneLineLabel.h"
#include "module/ModuleDetailsV2.h"
#include "module/ModuleScreens.h"
#include "ui/cards/CardsFixture.h"

namespace module_test {

// The cards' fixture (the program's handlers over the fake module "M1", a shown window with the page
// stack) with the module screens registered and the screens other areas own recorded by name.
class ModulePageFixture : public cards_test::CardsFixture {
protected:
    struct Opened {
        QString name;
        ScreenArgs args;
    };

    void SetUp() override {
        CardsFixture::SetUp();
        AppScreens& screens = AppScreens::install(nav);
        registerModuleScreens(screens);
        for (const char* name : {"ModuleSettingsV", "EventsV", "IFTTHomeV", "SchedHomeV", "ScenesV",
                                 "GroupsV", "VirtualSensorSettingsV", "TarnoSettingsV"}) {
            const QString n = QString::fromLatin1(name);
            screens.add(n, [this, n](const ScreenArgs& args) -> QWidget* {
                opened.push_back({n, args});
                return nullptr;
            });
        }
    }

    // Writes the module's records as the program stores them and publishes the list.
    void publish(const Json& config, const Json& state, const std::map<std::string, Json>& collections = {}) {
        Json c = Json{{"type", 20}, {"nodeName", "Garden"}, {"v", "4.41+124"}};
        c.update(config);
        putData("config", c);
        putState(state);
        for (const auto& [kind, items] : collections)
            putData(kind.c_str(), Json{{"_c", 1}, {"items", items}});
        runTask(list->rebuild());
        settle();
    }
    // Rebuilds the list and fires the refresh signal, as a writer of the store does.
    void republish() {
        runTask(list->rebuildAndRefresh());
        settle();
    }

    // Opens the module page by name on the page stack at the given window width.
    ModuleDetailsV2* openPage(int width = 480) {
        window->resize(width, 900);
        nav->resize(window->size());
        openScreen(QStringLiteral("ModuleDetailsV2"),
                   ScreenArgs{QStringLiteral("Garden"), {{QStringLiteral("mid"), QStringLiteral("M1")}}});
        settle();
        auto* page = qobject_cast<ModuleDetailsV2*>(nav->top());
        if (page) page->resize(width, 900);
        settle();
        return page;
    }

    static QStringList labelTexts(const QWidget* root) {
        QStringList out;
        for (const QLabel* l : root->findChildren<QLabel*>())
            if (l->isVisibleTo(root->window())) {
                const auto* one = qobject_cast<const OneLineLabel*>(l);
                out << (one ? one->fullText() : l->text());
            }
        return out;
    }

    // Clicks a widget in its middle.
    static void click(QWidget* w) {
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        settle();
    }

    std::vector<Opened> opened;
};

}  // namespace module_test
