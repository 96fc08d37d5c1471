// The pages of one module (device info, the classic page, internet connection, firmware update) over
// the program's own path: the fake modules' sockets, the hub, the packet router, the store and the
// module list. Each page follows its own module: a packet for it shows in the widgets the page has,
// at the same scroll place and focus; a packet for another module, or a refresh alone, reads
// nothing and changes nothing.
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <functional>

#include "enroll/CloudSettingsV.h"
#include "firmware/ModuleUpdateV.h"
#include "modsettings/ModuleDetailsV.h"
#include "modsettings/ModuleInfoV.h"
#include "modsettings/SubModuleRows.h"
#include "startup/PacketCallback.h"
#include "ui/WidgetIdentity.h"
#include "ui/security/SecurityFixture.h"
#include "wids/FormFields.h"

namespace module_pages_follow_test {
namespace {

// The parts of one page the table checks.
struct PageCase {
    const char* name;
    bool classic;  // M1 stored as a protocol-0 module
    std::function<QWidget*(ModuleVmPtr)> open;
    std::function<ModuleVmPtr(QWidget*)> module;
    // The value M1's state shows on the page, and the states before and in its packet.
    std::function<QString(QWidget*)> shown;
    Json before;
    Json after;
    QString shownBefore;
    QString shownAfter;
    // A control inside the page's body that takes the keyboard.
    std::function<QWidget*(QWidget*)> focus;
    // The module gone from the list: the page returns to the first page, or keeps what it shows.
    bool leavesWhenGone;
    // The row whose insides may be made again for its module's new value (none: every widget stays).
    std::function<QWidget*(QWidget*)> changing = {};
};

QString uptimeShown(QWidget* page) {
    auto* info = static_cast<ModuleInfoV*>(page);
    for (QWidget* w : info->body()->findChildren<QWidget*>(QStringLiteral("info-row")))
        if (w->property("label").toString() == QStringLiteral("Uptime"))
            return w->property("value").toString();
    return QStringLiteral("<no row>");
}

QString secondOutputShown(QWidget* page) {
    const auto rows = static_cast<ModuleDetailsV*>(page)->body()->findChildren<SubModuleSwitchV*>();
    return rows.size() == 2 ? rows[1]->subtitleText() : QStringLiteral("<%1 rows>").arg(rows.size());
}

const QString kLocalOnly =
    QStringLiteral("Device will be restricted to your local network and cannot be accessed via internet");

std::vector<PageCase> pageCases() {
    return {
        {"device info", false, [](ModuleVmPtr m) -> QWidget* { return new ModuleInfoV(std::move(m)); },
         [](QWidget* p) { return static_cast<ModuleInfoV*>(p)->module(); }, uptimeShown,
         Json{{"uptime", 100}, {"ip", "10.0.0.7"}}, Json{{"uptime", 7260}, {"ip", "10.0.0.7"}},
         QStringLiteral("1m 40s"), QStringLiteral("2h 1m"),
         [](QWidget* p) -> QWidget* {
             // The "Local IP" row copies its value when tapped.
             for (QWidget* w :
                  static_cast<ModuleInfoV*>(p)->body()->findChildren<QWidget*>(QStringLiteral("info-row")))
                 if (w->focusPolicy() != Qt::NoFocus) return w;
             return nullptr;
         },
         false},
        {"classic page", true,
         [](ModuleVmPtr m) -> QWidget* { return new ModuleDetailsV(std::move(m), [] {}); },
         [](QWidget* p) { return static_cast<ModuleDetailsV*>(p)->module(); }, secondOutputShown,
         Json{{"douts", 0}}, Json{{"douts", 2}}, QStringLiteral("Off"), QStringLiteral("On"),
         [](QWidget* p) -> QWidget* {
             return static_cast<ModuleDetailsV*>(p)->settingsRow(module_classic::Row::deviceInfo);
         },
         true,
         // The output's toggle shows its new state with another glyph.
         [](QWidget* p) -> QWidget* {
             return static_cast<ModuleDetailsV*>(p)->body()->findChildren<SubModuleSwitchV*>().value(1);
         }},
        {"internet connection", false,
         [](ModuleVmPtr m) -> QWidget* { return new CloudSettingsV(std::move(m)); },
         [](QWidget* p) { return static_cast<CloudSettingsV*>(p)->module(); },
         [](QWidget* p) { return static_cast<CloudSettingsV*>(p)->remoteSubtitle()->text(); },
         Json{{"s", StatusFlags::kFirmwareUpdateError}}, Json{{"s", StatusFlags::kRemoteEnabled}}, kLocalOnly,
         QStringLiteral("Internet connection is enabled"),
         [](QWidget* p) -> QWidget* { return static_cast<CloudSettingsV*>(p)->remoteSwitch(); }, true},
        // The page shows no state of its module: it takes the new view, and its firmware version
        // stays.
        {"firmware update", false, [](ModuleVmPtr m) -> QWidget* { return new ModuleUpdateV(std::move(m)); },
         [](QWidget* p) { return static_cast<ModuleUpdateV*>(p)->module(); },
         [](QWidget* p) { return p->findChild<QLabel*>(QStringLiteral("update-current-version"))->text(); },
         Json{{"uptime", 100}}, Json{{"uptime", 7260}}, QStringLiteral("4.41+124"),
         QStringLiteral("4.41+124"), [](QWidget* p) -> QWidget* { return p->findChild<QScrollArea*>(); },
         false},
    };
}

class ModulePagesFollowTest : public SecurityFixture, public ::testing::WithParamInterface<size_t> {
protected:
    void SetUp() override {
        SecurityFixture::SetUp();
        // A page that would ask the backend asks a local address that is not https: nothing leaves.
        runTask(PrefContainer::open(QStringLiteral("dev")))
            ->write(QStringLiteral("state.server_url"), "http://127.0.0.1:9");
        // Short enough that every page scrolls.
        window->resize(480, 180);
        nav->resize(window->size());
    }

    // M1 with this state, as a module of protocol 1 or 0, and M2 on a socket of its own; the link
    // as start-up wires it, so that each handled packet ends in a rebuild and a refresh.
    void startModules(bool classic, const Json& state) {
        if (classic) {
            // A legacy module only: no protocol-1 configuration beside it.
            connectModule();
            ASSERT_FALSE(HasFatalFailure());
            // A module of protocol 0 has no protocol-1 configuration to pull: were it answered, the
            // pull a state packet starts would make M1 a protocol-1 module in the middle of the test.
            module->script.handlers["config.get"] = [](const Json&) {
                return Json{{"error", {{"code", -32601}, {"message", "Method not found"}}}};
            };
            endPacketHandling();
            runTask(Registry::I().get<IDb>().deleteDocs(QStringLiteral("datas"), FilterData{{"mid", "M1"}}));
            runTask(Registry::I().get<IDb>().setData(
                QStringLiteral("configs"),
                Json{{"mid", "M1"}, {"type", 20}, {"nodeName", "Garden"}, {"v", "4.41+124"}, {"rc", 2}},
                QStringLiteral("M1")));
            putState(state);
        } else {
            startModule();
            putState(state);
        }
        ASSERT_FALSE(HasFatalFailure());
        other = std::make_unique<FakeModule>(QStringLiteral("M2"));
        runTask(Registry::I().get<IDb>().setData(
            QStringLiteral("datas"), Json{{"t", "config"}, {"mid", "M2"}, {"type", 20}, {"nodeName", "Shed"}},
            QStringLiteral("M2-config")));
        runTask(Registry::I().get<IDb>().setData(QStringLiteral("states"), Json{{"mid", "M2"}},
                                                 QStringLiteral("M2")));
        connectPeer(*other, 8000);
        ASSERT_FALSE(HasFatalFailure());
        runTask(startModuleLink());
        runTask(list->rebuild());
        ASSERT_TRUE(list->findByMid(QStringLiteral("M1")));
        ASSERT_TRUE(list->findByMid(QStringLiteral("M2")));
    }

    // Sends a packet and waits until the list has published its module's new view.
    void deliver(FakeModule& from, const Json& state) {
        const QString mid = from.script.mid;
        const ModuleVmPtr was = list->findByMid(mid);
        from.push(from.statePacket(state));
        ASSERT_TRUE(waitUntil([&] { return list->findByMid(mid) != was; }, 8000));
        settle();
    }

    std::unique_ptr<FakeModule> other;
};

TEST_P(ModulePagesFollowTest, FollowsItsOwnModuleInPlaceAndIgnoresTheRest) {
    const PageCase c = pageCases()[GetParam()];
    startModules(c.classic, c.before);
    ASSERT_FALSE(HasFatalFailure());
    QWidget* page = c.open(list->findByMid(QStringLiteral("M1")));
    nav->push(page);
    settle();
    ASSERT_EQ(c.shown(page), c.shownBefore);

    auto* scroll = page->findChild<QScrollArea*>();
    ASSERT_TRUE(scroll);
    QScrollBar* bar = scroll->verticalScrollBar();
    // Half way down: a new value may make the page a line shorter.
    ASSERT_GT(bar->maximum(), 1);
    bar->setValue(bar->maximum() / 2);
    const int place = bar->value();
    QApplication::setActiveWindow(window.get());
    QWidget* focused = c.focus(page);
    ASSERT_TRUE(focused);
    focused->setFocus();
    ASSERT_TRUE(focused->hasFocus());
    auto kept = [&](const WidgetIdentity& widgets) {
        EXPECT_TRUE(widgets.same());
        EXPECT_EQ(bar->value(), place);
        EXPECT_TRUE(focused->hasFocus());
    };

    // A packet of its module: the same widgets show the new value.
    QWidget* changing = c.changing ? c.changing(page) : nullptr;
    std::vector<QPointer<QWidget>> outside;
    for (QWidget* w : page->findChildren<QWidget*>())
        if (!changing || (w != changing && !changing->isAncestorOf(w))) outside.emplace_back(w);
    const QPointer<QWidget> changingRow(changing);
    const WidgetIdentity before(page);
    deliver(*module, c.after);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(c.module(page), list->findByMid(QStringLiteral("M1")));
    EXPECT_EQ(c.shown(page), c.shownAfter);
    if (changing) {
        EXPECT_TRUE(changingRow);
        EXPECT_TRUE(std::all_of(outside.begin(), outside.end(),
                                [](const QPointer<QWidget>& w) { return !w.isNull(); }));
        EXPECT_EQ(bar->value(), place);
        EXPECT_TRUE(focused->hasFocus());
    } else {
        kept(before);
    }
    const WidgetIdentity widgets(page);

    // A packet of another module: nothing changes.
    const ModuleVmPtr shown = c.module(page);
    deliver(*other, Json{{"uptime", 5}});
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(c.module(page), shown);
    EXPECT_EQ(c.shown(page), c.shownAfter);
    kept(widgets);

    // A refresh alone reads nothing: a write the list has not published yet stays unseen, and
    // shows once the list publishes it.
    putState(c.before);
    RefreshNotifier::notify();
    settle();
    EXPECT_EQ(c.module(page), shown);
    EXPECT_EQ(c.shown(page), c.shownAfter);
    runTask(list->rebuildAndRefresh());
    settle();
    EXPECT_EQ(c.module(page), list->findByMid(QStringLiteral("M1")));
    EXPECT_NE(c.module(page), shown);
    EXPECT_EQ(c.shown(page), c.shownBefore);
    if (!changing) kept(widgets);
}

INSTANTIATE_TEST_SUITE_P(Pages, ModulePagesFollowTest, ::testing::Range(size_t{0}, pageCases().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             std::string name = pageCases()[info.param].name;
                             for (char& ch : name)
                                 if (ch == ' ') ch = '_';
                             return name;
                         });

}  // namespace
}  // namespace module_pages_follow_test
