// A late reply acts only on the page that asked for it. The module answers late; meanwhile the user has
// left the page and opened a controller's editor, where they rename it. A save whose handler closes its
// editor on success closes nothing then, and a read that ends by opening a page opens nothing: the
// other editor stays on top with the name typed. While the page that asked stays on top, the save
// closes it and the read opens its page over it, as before.
#include <QLabel>
#include <QPointer>
#include <functional>
#include <set>

#include "automation/AutomaticControlM.h"
#include "controllers/ACEditV.h"
#include "handlers/Handlers.h"
#include "models/DinM1.h"
#include "models/DoutM1.h"
#include "models/GroupM.h"
#include "models/LConfigM.h"
#include "models/SceneM.h"
#include "modsettings/ModuleDetailsV.h"
#include "modsettings/ModuleSettingsV.h"
#include "ui/controllers/CtlFixture.h"
#include "utils/Async.h"

namespace {

Json okAnswer(const Json&) { return Json{{"ok", 1}}; }

Json controller(int64_t id, const char* name) {
    Json c = Json::parse(R"({"e":1,"t":1,"i1":2,"i2":0,"io":3,"oin":1,"s":21.0,"h":1.0,"st":30})");
    c["i"] = id;
    c["n"] = name;
    return c;
}

class RepliesOnTheirPageTest : public CtlFixture {
public:
    void SetUp() override {
        CtlFixture::SetUp();
        for (const char* m : {"config.dout_upsert", "config.din_upsert", "lconfig.set"})
            module->script.handlers[m] = okAnswer;
        module->script.handlers["lconfig.get"] = [](const Json&) {
            return Json{{"ssid", "Home"}, {"mqe", 1}, {"mqo", 3}};
        };
        // The pages the reads open, each a page named after its screen.
        for (const char* name : {"ModuleNetworkSettingsV", "MQTTEV"}) {
            const QString n = QString::fromLatin1(name);
            AppScreens::install(nav).add(n, [this, n](const ScreenArgs&) -> QWidget* {
                opened << n;
                auto* page = new QLabel(n);
                page->setObjectName(n);
                return page;
            });
        }
        putItems("acs", Json::array({controller(1, "Greenhouse"), controller(2, "Cellar")}));
    }
    void TearDown() override {
        module->hold = nullptr;
        module->releaseHeld();
        CtlFixture::TearDown();
    }

    // The module holds its answers to `methods` until the test lets them go (answerNow). The test
    // holds the program's clock from here on, before the command goes out: the user's steps while it
    // is on its way and held take as long as a busy machine makes them, never the command's limit.
    void answerLater(std::set<std::string> methods) {
        if (!Clock::isFake()) Clock::setFake(Clock::now());
        module->hold = [methods = std::move(methods)](const Json& request) {
            return methods.count(request.value("method", std::string())) > 0;
        };
    }
    // The module has the request it holds, and answers it now.
    void answerNow() {
        ASSERT_TRUE(waitUntil([&] { return module->heldCount() > 0; }));
        module->releaseHeld();
    }

    // M1 as the list shows it.
    Handlers::Module m1() const { return vm(); }
    // A page of its own on top, as the page that asks.
    QWidget* pushAsking(QWidget* page = nullptr) {
        if (!page) page = new QWidget;
        page->setObjectName(QStringLiteral("asking"));
        nav->push(page);
        return page;
    }
    // What the user does while the module has not answered yet.
    enum class Meanwhile { stays, leaves, opensAnother };
    static std::string nameOf(Meanwhile m) {
        return m == Meanwhile::stays    ? "the page stays on top"
               : m == Meanwhile::leaves ? "the user leaves the page and opens another"
                                        : "the user opens another page over it";
    }
    // The user leaves the page that asked (or keeps it under) and opens controller 2's editor, then
    // renames the controller there, while the module holds its answer.
    ACEditV* editAnother(Meanwhile m) {
        if (m == Meanwhile::leaves) nav->pop();
        AppScreens::install(nav).open(QStringLiteral("ACEditV"), ScreenArgs{{}, {{"mid", "M1"}, {"id", 2}}});
        auto* editor = qobject_cast<ACEditV*>(nav->top());
        if (!editor) return nullptr;
        click(child(editor, QStringLiteral("nameRow")));
        typeName(QStringLiteral("Mine"));
        waitUntil([&] { return editor->controller().name == QStringLiteral("Mine"); });
        return editor;
    }

    QStringList opened;
};

// Every handler that closes its editor once the module took the save.
TEST_F(RepliesOnTheirPageTest, ASaveClosesOnlyThePageThatAsked) {
    struct Closer {
        const char* name;
        const char* notice;
        std::function<QCoro::Task<void>(Handlers::Module)> save;
    };
    const std::vector<Closer> closers = {
        {"controller", "Saved",
         [](Handlers::Module m) {
             return Handlers::acs_upsert(
                 std::move(m), AutomaticControlM::fromMap(controller(1, "Greenhouse 2")), true, nullptr);
         }},
        {"scene", "Saved",
         [](Handlers::Module m) {
             return Handlers::scene_upsert(
                 std::move(m), SceneM::fromMap(Json{{"i", 1}, {"n", "Evening"}, {"o", Json::array()}}),
                 nullptr);
         }},
        {"group", "Saved",
         [](Handlers::Module m) {
             return Handlers::group_upsert(
                 std::move(m), GroupM::fromMap(Json{{"i", 1}, {"n", "Front"}, {"items", Json::array()}}),
                 nullptr);
         }},
        {"output settings", "Saved",
         [](Handlers::Module m) {
             return Handlers::on_dout_save(std::move(m), DoutM1::fromMap(Json{{"i", 1}, {"n", "Pump"}}));
         }},
        {"input settings", "Saved",
         [](Handlers::Module m) {
             return Handlers::on_din_save(std::move(m), DinM1::fromMap(Json{{"i", 0}, {"n", "Door"}}));
         }},
        {"local settings", "Saved, restarting...",
         [](Handlers::Module m) { return Handlers::on_lconfig_save(std::move(m), LConfigM()); }},
    };
    answerLater({"acs.upsert", "scenes.upsert", "groups.upsert", "config.dout_upsert", "config.din_upsert",
                 "lconfig.set"});
    for (const Closer& c : closers) {
        for (const Meanwhile m : {Meanwhile::stays, Meanwhile::leaves, Meanwhile::opensAnother}) {
            SCOPED_TRACE(std::string(c.name) + ", " + nameOf(m));
            while (nav->pop()) {
            }
            notices.shown.clear();
            AppNotice::resetForTests();
            QWidget* root = nav->top();
            QPointer<QWidget> asking = pushAsking();
            spawn(c.save(vm()));
            if (m == Meanwhile::stays) {
                answerNow();
                ASSERT_FALSE(HasFatalFailure());
                ASSERT_TRUE(
                    waitUntil([&] { return notices.texts().contains(QString::fromLatin1(c.notice)); }));
                EXPECT_TRUE(waitUntil([&] { return nav->top() == root && !asking; }));
                continue;
            }
            ACEditV* other = editAnother(m);
            ASSERT_TRUE(other);
            answerNow();
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_TRUE(waitUntil([&] { return notices.texts().contains(QString::fromLatin1(c.notice)); }))
                << notices.texts().join(QLatin1Char('|')).toStdString();
            QCoreApplication::processEvents();
            // The other editor stays on top with its draft; a page that asked and is still open under
            // it stays too.
            EXPECT_EQ(nav->top(), other);
            EXPECT_EQ(other->controller().name, QStringLiteral("Mine"));
            EXPECT_EQ(nav->depth(), m == Meanwhile::leaves ? 2 : 3);
            EXPECT_EQ(asking.isNull(), m == Meanwhile::leaves);
        }
    }
}

// Every read of the module that ends by opening a page: the settings menu's network settings and MQTT,
// and the classic page's network settings. (General settings read only the client's own store, which
// answers before the tap returns.)
TEST_F(RepliesOnTheirPageTest, AReadOpensItsPageOnlyOverThePageThatAsked) {
    struct Reader {
        const char* name;
        const char* opens;
        std::function<QWidget*(RepliesOnTheirPageTest& t)> page;
        std::function<QCoro::Task<void>(QWidget* page)> tap;
    };
    const auto settingsMenu = [](RepliesOnTheirPageTest& t) -> QWidget* {
        return new ModuleSettingsV(t.m1());
    };
    const auto settingsRow = [](module_settings::Row row) {
        return [row](QWidget* page) { return static_cast<ModuleSettingsV*>(page)->runRow(row); };
    };
    const auto classicPage = [](RepliesOnTheirPageTest& t) -> QWidget* {
        return new ModuleDetailsV(t.m1(), nullptr);
    };
    const auto classicRow = [](module_classic::Row row) {
        return [row](QWidget* page) { return static_cast<ModuleDetailsV*>(page)->runRow(row); };
    };
    const std::vector<Reader> readers = {
        {"network settings", "ModuleNetworkSettingsV", settingsMenu,
         settingsRow(module_settings::Row::networkSettings)},
        {"MQTT settings", "MQTTEV", settingsMenu, settingsRow(module_settings::Row::mqtt)},
        {"classic network settings", "ModuleNetworkSettingsV", classicPage,
         classicRow(module_classic::Row::networkSettings)},
    };
    answerLater({"lconfig.get"});
    for (const Reader& r : readers) {
        for (const Meanwhile m : {Meanwhile::stays, Meanwhile::leaves, Meanwhile::opensAnother}) {
            SCOPED_TRACE(std::string(r.name) + ", " + nameOf(m));
            while (nav->pop()) {
            }
            opened.clear();
            const int lconfigReads = module->rpcCount("lconfig.get");
            QWidget* asking = pushAsking(r.page(*this));
            auto done = std::make_shared<bool>(false);
            spawn([](QCoro::Task<void> tap, std::shared_ptr<bool> finished) -> QCoro::Task<void> {
                co_await std::move(tap);
                *finished = true;
            }(r.tap(asking), done));
            if (m == Meanwhile::stays) {
                answerNow();
                ASSERT_FALSE(HasFatalFailure());
                EXPECT_TRUE(waitUntil([&] {
                    return nav->top() && nav->top()->objectName() == QLatin1String(r.opens);
                })) << opened.join(QLatin1Char(',')).toStdString();
                continue;
            }
            ACEditV* other = editAnother(m);
            ASSERT_TRUE(other);
            answerNow();
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_TRUE(waitUntil([&] { return *done; }));
            // The module's answer came; the other editor stays on top.
            EXPECT_EQ(module->rpcCount("lconfig.get"), lconfigReads + 1);
            QCoreApplication::processEvents();
            EXPECT_TRUE(opened.isEmpty()) << opened.join(QLatin1Char(',')).toStdString();
            EXPECT_EQ(nav->top(), other);
            EXPECT_EQ(other->controller().name, QStringLiteral("Mine"));
        }
    }
}

}  // namespace
