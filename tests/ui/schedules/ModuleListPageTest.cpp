// The schedules and rules lists of one module follow that module in place. Packets reach them over
// the program's path: the fake modules push state packets over their sockets, the router stores them
// and pulls a changed collection, the module list is rebuilt and the page follows its module.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <functional>
#include <memory>

#include "automation/IFTTHomeV.h"
#include "automation/IftCard.h"
#include "automation/ScheduleM.h"
#include "handlers/HandlersFixture.h"
#include "peers/FakeModuleState.h"
#include "schedules/SchedHomeV.h"
#include "schedules/ScheduleCard.h"
#include "startup/PacketCallback.h"
#include "ui/ScreenWindow.h"
#include "wids/AppNavigator.h"

namespace {

constexpr int kItems = 14;

Json schedule(int id, const std::string& name) {
    ScheduleM s{.id = id,
                .name = QString::fromStdString(name),
                .firstEpoch = Clock::nowMs() / 1000 + 3600,
                .period = 2 * 86400,
                .enabled = true,
                .type = SchedIntervalType::Periodic};
    s.zones = std::vector<ZoneM>{ZoneM{.subNodeId = 1, .duration = 300, .delay = 0, .cmd = 1}};
    return s.toMap();
}

Json rule(int id, const std::string& name) {
    Json r = Json::parse(R"({"ifs":[[{"t":40,"i":0,"i2":null,"v":1.0,"to":5}]],
                             "thens":[{"t":1,"i":1,"s":1,"dur":10,"del":2}],"e":1})");
    r["i"] = id;
    r["n"] = name;
    return r;
}

// One list page: its collection, how its items and its page are made, and what its rows show.
struct Page {
    const char* name;
    const char* kind;
    std::function<Json(int id, const std::string& name)> item;
    std::function<QWidget*(ModuleVmPtr)> open;
    std::function<std::vector<QWidget*>(QWidget*)> rows;
    std::function<QString(QWidget*)> title;  // of a row
};

std::vector<Page> pages() {
    return {
        {"schedules", "scheds", schedule, [](ModuleVmPtr m) -> QWidget* { return new SchedHomeV(m); },
         [](QWidget* page) {
             const auto cards = qobject_cast<SchedHomeV*>(page)->cards();
             return std::vector<QWidget*>(cards.begin(), cards.end());
         },
         [](QWidget* row) { return qobject_cast<ScheduleCard*>(row)->titleText(); }},
        {"rules", "ifts", rule, [](ModuleVmPtr m) -> QWidget* { return new IFTTHomeV(m); },
         [](QWidget* page) {
             const auto cards = qobject_cast<IFTTHomeV*>(page)->cards();
             return std::vector<QWidget*>(cards.begin(), cards.end());
         },
         [](QWidget* row) { return qobject_cast<IftCard*>(row)->titleLabel()->text(); }},
    };
}

Json items(const Page& p, const std::string& lastName) {
    Json out = Json::array();
    for (int i = 1; i <= kItems; ++i)
        out.push_back(p.item(i, i == kItems ? lastName : "Item " + std::to_string(i)));
    return out;
}

class ModuleListPageTest : public handlers_test::HandlersFixture, protected ScreenWindow {
protected:
    void SetUp() override {
        HandlersFixture::SetUp();
        openWindow({480, 800}, Stack::pages);
        connectModule();
        if (HasFatalFailure()) return;
        // A fresh clock reading, so that the schedules page shows no clock strip and asks for none.
        const Json clock{{"time", Clock::nowMs() / 1000},
                         {"uat", json::toStd(Clock::now().toUTC().toString(Qt::ISODateWithMs))}};
        putModule1(clock);
        for (const Page& p : pages()) putData(p.kind, Json{{"_c", 1}, {"items", items(p, "Last")}});
        runTask(list->rebuild());
        module->config["v"] = "4.41+124";
        live = std::make_unique<FakeModuleState>(*module);
        live->setConfig(1, 4 | 128);  // schedules and rules
        // The module's clock in every state it pushes; each packet is stamped when it arrives.
        live->state["time"] = clock["time"];
        for (const Page& p : pages()) live->changeCollection(p.kind, items(p, "Last"));
        // The link as start-up wires it: each handled packet ends in a rebuild of the list.
        runTask(startModuleLink());

        other = std::make_unique<FakeModule>(QStringLiteral("M2"));
        runTask(Registry::I().get<IDb>().setData(
            QStringLiteral("datas"), Json{{"t", "config"}, {"mid", "M2"}, {"type", 20}, {"nodeName", "Shed"}},
            QStringLiteral("M2-config")));
        runTask(Registry::I().get<IDb>().setData(QStringLiteral("states"), Json{{"mid", "M2"}},
                                                 QStringLiteral("M2")));
        connectPeer(*other, 8000);
        if (HasFatalFailure()) return;
        runTask(list->rebuild());
        ASSERT_TRUE(list->findByMid(QStringLiteral("M2")));
    }
    void TearDown() override {
        endPacketHandling();
        closeWindow();
        other.reset();
        live.reset();
        HandlersFixture::TearDown();
    }

    std::unique_ptr<FakeModuleState> live;
    std::unique_ptr<FakeModule> other;
};

// Scrolled to the end with the focus on the last row: a packet for another module, one for this
// module that leaves the list's items alone, and one that renames the last item on the module keep
// the row widgets, the column as laid out, the scroll place and the focus; the new name shows.
TEST_F(ModuleListPageTest, PacketsKeepTheRowsTheScrollPlaceAndTheFocus) {
    for (const Page& p : pages()) {
        SCOPED_TRACE(p.name);
        QWidget* page = p.open(list->findByMid(QStringLiteral("M1")));
        nav->push(page);
        settle();
        const std::vector<QWidget*> rows = p.rows(page);
        ASSERT_EQ(rows.size(), static_cast<size_t>(kItems));
        auto* scroll = qobject_cast<ModuleListPage*>(page)->scrollArea();
        QScrollBar* bar = scroll->verticalScrollBar();
        ASSERT_GT(bar->maximum(), 0);
        bar->setValue(bar->maximum());
        const int end = bar->value();
        QApplication::setActiveWindow(window.get());
        rows.back()->setFocus();
        ASSERT_TRUE(rows.back()->hasFocus());
        QLayout* column = scroll->widget()->layout();
        std::vector<QLayoutItem*> laidOut;
        for (int i = 0; i < column->count(); ++i) laidOut.push_back(column->itemAt(i));

        struct Packet {
            const char* what;
            std::function<void()> send;
            QString mid;
            bool renames;  // arrives once the page shows the new name, else once the list changed
        };
        bool on = false;
        const std::vector<Packet> packets{
            {"another module's state",
             [&] {
                 other->push(other->statePacket(Json{{"rssi", -42}}));
             },
             QStringLiteral("M2"), false},
            {"this module's state",
             [&] {
                 live->setOutput(0, on = !on);
                 live->pushState();
             },
             QStringLiteral("M1"), false},
            {"the last item renamed on this module",
             [&] {
                 live->changeCollection(p.kind, items(p, "Renamed"));
                 live->pushState();
             },
             QStringLiteral("M1"), true},
        };
        for (const Packet& packet : packets) {
            SCOPED_TRACE(packet.what);
            const ModuleVmPtr was = list->findByMid(packet.mid);
            packet.send();
            if (packet.renames)
                ASSERT_TRUE(waitUntil(
                    [&] { return p.title(p.rows(page).back()) == QStringLiteral("Renamed"); }, 8000));
            else
                ASSERT_TRUE(waitUntil([&] { return list->findByMid(packet.mid) != was; }, 8000));
            settle();
            EXPECT_EQ(p.rows(page), rows);
            std::vector<QLayoutItem*> now;
            for (int i = 0; i < column->count(); ++i) now.push_back(column->itemAt(i));
            EXPECT_EQ(now, laidOut);
            EXPECT_EQ(bar->value(), end);
            EXPECT_TRUE(rows.back()->hasFocus());
        }
        EXPECT_EQ(&qobject_cast<ModuleListPage*>(page)->module(),
                  list->findByMid(QStringLiteral("M1")).get());
        nav->pop();
        settle();
    }
}

}  // namespace
