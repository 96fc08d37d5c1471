// Every caller of the handlers' cached-collection helpers (upsertItem, removeItem): the collection
// handlers of both protocols, the output and input settings saves and the virtual sensor editor. A
// save puts its item in the place of the item it is for, or at the end for a new one; a delete drops
// that item; every other cached item stays exactly as it was. Where items share an id, the collection
// handlers change only the one the action names.
#include <QAbstractButton>
#include <QLineEdit>

#include "ModuleEditorsFixture.h"
#include "automation/AutomaticControlM.h"
#include "automation/IFTTM.h"
#include "automation/ScheduleM.h"
#include "editors/module/VirtualSensorSettingsV.h"
#include "models/DinM1.h"
#include "models/DoutM1.h"
#include "models/GroupM.h"
#include "models/SceneM.h"
#include "wids/AppNavigator.h"

using namespace module_editors_test;

namespace {

using Module = Handlers::Module;

class CachedItemCallersTest : public ModuleEditorsFixture {
protected:
    void SetUp() override {
        ModuleEditorsFixture::SetUp();
        connectModule();
        putModule1();
        // The module takes every change; a whole rule list is what it then holds.
        for (const char* m :
             {"sched.upsert", "sched.del_by_id", "ift.upsert", "ift.del_by_id", "acs.upsert", "acs.del_by_id",
              "scenes.upsert", "scenes.del_by_id", "groups.upsert", "groups.del_by_id", "config.dout_upsert",
              "config.din_upsert", "sensors.upsert", "sensors.del_by_id"})
            module->script.handlers[m] = [](const Json&) { return Json{{"success", true}}; };
        module->script.handlers["iftt.set"] = [this](const Json& req) {
            moduleRules = req["params"]["iftts"];
            return Json{{"success", true}};
        };
    }
    // The "i" (else "id") and "n" of each cached item of a kind, as "id:name".
    QStringList cached(const char* kind) {
        QStringList out;
        if (const auto record = data(kind))
            for (const Json& item : record->value("items", Json::array())) out << entry(item);
        return out;
    }
    static QString entry(const Json& item) {
        const Json id = item.contains("i") ? item["i"] : item.value("id", Json());
        return QString::fromStdString(id.dump() + ":" + item.value("n", std::string()));
    }

    Json moduleRules;
};

// One cached collection and how its handlers save and delete an item, and how its items read.
struct Kind {
    const char* name;
    const char* kind;
    int protocol;
    std::function<QCoro::Task<void>(Module m, int64_t id, QString name, Handlers::Opened opened)> save;
    std::function<QCoro::Task<void>(Module m, int64_t id, Handlers::Opened opened)> remove;
    std::function<Json(const Json&)> form;
};

// A kind whose items are records with an id and a name, saved and deleted by these handlers.
template <class M>
Kind recordKind(const char* name, const char* kind, QCoro::Task<void> (*save)(Module, M, Handlers::Opened),
                QCoro::Task<void> (*remove)(Module, int64_t, Handlers::Opened)) {
    return Kind{name,
                kind,
                1,
                [save](Module m, int64_t id, QString itemName, Handlers::Opened opened) -> QCoro::Task<void> {
                    M item;
                    item.id = id;
                    item.name = itemName;
                    co_await save(m, item, std::move(opened));
                },
                [remove](Module m, int64_t id, Handlers::Opened opened) -> QCoro::Task<void> {
                    co_await remove(m, id, std::move(opened));
                },
                [](const Json& item) { return M::fromMap(item).toMap(); }};
}

std::vector<Kind> collectionKinds() {
    const auto rules = [](int protocol) {
        return Kind{protocol ? "rules" : "rules, protocol 0",
                    "ifts",
                    protocol,
                    [](Module m, int64_t id, QString name, Handlers::Opened opened) -> QCoro::Task<void> {
                        IFTTM r;
                        r.i = id;
                        r.name = name;
                        r.e = 1;
                        co_await Handlers::ift_upsert(m, r, std::move(opened));
                    },
                    [](Module m, int64_t id, Handlers::Opened opened) -> QCoro::Task<void> {
                        co_await Handlers::ift_del(m, id, std::move(opened));
                    },
                    [](const Json& item) { return IFTTM::fromMap(item).toMap(); }};
    };
    return {
        {"schedules", "scheds", 1,
         [](Module m, int64_t id, QString name, Handlers::Opened opened) -> QCoro::Task<void> {
             ScheduleM s{.id = id, .name = name, .enabled = true, .wd = 4, .starts = {360}};
             co_await Handlers::sched_upsert(m, s, std::move(opened));
         },
         [](Module m, int64_t id, Handlers::Opened opened) -> QCoro::Task<void> {
             co_await Handlers::sched_del(m, id, std::move(opened));
         },
         [](const Json& item) { return ScheduleM::fromMap(item).toMap(); }},
        rules(1),
        {"controllers", "acs", 1,
         [](Module m, int64_t id, QString name, Handlers::Opened opened) -> QCoro::Task<void> {
             AutomaticControlM c;
             c.id = id;
             c.name = name;
             c.type = AC_t::BANG_BANG;
             co_await Handlers::acs_upsert(m, c, false, std::move(opened));
         },
         [](Module m, int64_t id, Handlers::Opened opened) -> QCoro::Task<void> {
             co_await Handlers::acs_del(m, id, std::move(opened));
         },
         [](const Json& item) { return AutomaticControlM::fromMap(item).toMap(); }},
        recordKind<SceneM>("scenes", "scenes", &Handlers::scene_upsert, &Handlers::scene_del),
        recordKind<GroupM>("groups", "groups", &Handlers::group_upsert, &Handlers::group_del),
        rules(0),
    };
}

TEST_F(CachedItemCallersTest, CollectionHandlersChangeOnlyTheItemTheyAreFor) {
    struct Case {
        const char* name;
        std::vector<std::pair<int64_t, const char*>> stored;
        // A save of (id, name) or, without a name, a delete of the id; for the item the screen showed
        // as (id, opened), none for a new item.
        int64_t id;
        const char* saved;
        const char* opened;
        QStringList after;
    };
    const std::vector<std::pair<int64_t, const char*>> repeated{{1, "Alpha"}, {1, "Beta"}, {2, "Gamma"}};
    const std::vector<std::pair<int64_t, const char*>> unique{{1, "Alpha"}, {2, "Beta"}, {3, "Gamma"}};
    const QStringList repeatedAsStored{"1:Alpha", "1:Beta", "2:Gamma"};
    const std::vector<Case> cases = {
        {"save of the second with an id", repeated, 1, "Beta 2", "Beta", {"1:Alpha", "1:Beta 2", "2:Gamma"}},
        {"save of the first with an id", repeated, 1, "Alpha 2", "Alpha", {"1:Alpha 2", "1:Beta", "2:Gamma"}},
        {"delete of the second with an id", repeated, 1, nullptr, "Beta", {"1:Alpha", "2:Gamma"}},
        {"delete of the first with an id", repeated, 1, nullptr, "Alpha", {"1:Beta", "2:Gamma"}},
        // The item the screen showed is no longer stored: nothing is written.
        {"save of an item no longer there", repeated, 2, "Gamma 2", "Delta", repeatedAsStored},
        {"delete of an item no longer there", repeated, 1, nullptr, "Delta", repeatedAsStored},
        {"unique ids: save in place", unique, 2, "Beta 2", "Beta", {"1:Alpha", "2:Beta 2", "3:Gamma"}},
        {"unique ids: a new item at the end",
         unique,
         4,
         "Delta",
         nullptr,
         {"1:Alpha", "2:Beta", "3:Gamma", "4:Delta"}},
        {"unique ids: delete", unique, 2, nullptr, "Beta", {"1:Alpha", "3:Gamma"}},
    };
    for (const Kind& k : collectionKinds()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(k.name) + ": " + c.name);
            // Items each kind reads.
            const auto raw = [&](int64_t id, const char* name) {
                const std::string kind = k.kind;
                Json item{{k.protocol == 0 ? "id" : "i", id},
                          {"n", name},
                          {"e", kind == "scheds" ? Json(true) : Json(1)}};
                if (kind == "ifts") item.update(Json{{"ifs", Json::array()}, {"thens", Json::array()}});
                if (kind == "acs") item["t"] = 1;
                if (kind == "scenes") item["o"] = Json::array();
                if (kind == "groups") item["items"] = Json::array();
                return item;
            };
            Json items = Json::array();
            for (const auto& [id, name] : c.stored) items.push_back(raw(id, name));
            newAccountSession();
            putData(k.kind, Json{{"_c", 3}, {"items", items}});
            moduleRules = Json();
            const Handlers::Opened opened =
                c.opened ? std::make_shared<const Json>(k.form(raw(c.id, c.opened))) : nullptr;
            if (c.saved)
                runTask(k.save(vm(k.protocol), c.id, QString::fromUtf8(c.saved), opened));
            else
                runTask(k.remove(vm(k.protocol), c.id, opened));
            EXPECT_EQ(cached(k.kind), c.after);
            if (k.protocol == 0) {
                // The whole list went to the module, every other rule as it was; or nothing went.
                QStringList sent;
                for (const Json& rule : moduleRules) sent << entry(rule);
                EXPECT_EQ(sent, c.after == repeatedAsStored ? QStringList() : c.after);
            }
        }
    }
}

// The settings saves and the virtual sensor editor name their item by an id no other item has: the
// item changes in place or joins at the end, a deleted one goes, and the rest stay as they were.
TEST_F(CachedItemCallersTest, SettingsSavesAndTheSensorEditorKeepEveryOtherItem) {
    const auto three = [](const char* kind) {
        Json items = Json::array();
        for (const auto& [id, name] : {std::pair{5, "A"}, {7, "Rig"}, {9, "C"}}) {
            Json item{{"i", id}, {"n", name}};
            // The sensors are virtual ones, as the editor opens them.
            if (std::string(kind) == "sensors")
                for (const auto& [key, value] :
                     {std::pair{"p", 50}, {"s", 1}, {"cl", 5}, {"cr", 4}, {"pe", 1}})
                    item[key] = value;
            items.push_back(item);
        }
        return Json{{"_c", 3}, {"items", items}};
    };
    // A settings save of the record with this id and name.
    const auto settingsSave = [this]<class M>(QCoro::Task<void> (*save)(Module, M), int64_t id,
                                              const char* name) {
        return std::function<void()>([this, save, id, name] {
            M record;
            record.id = id;
            record.name = QString::fromUtf8(name);
            runTask(save(vm(), record));
        });
    };
    struct Row {
        const char* name;
        const char* kind;
        std::function<void()> act;
        QStringList after;
    };
    const std::vector<Row> rows = {
        {"output saved in place",
         "douts",
         settingsSave(&Handlers::on_dout_save, 7, "Pump"),
         {"5:A", "7:Pump", "9:C"}},
        {"new output at the end",
         "douts",
         settingsSave(&Handlers::on_dout_save, 11, "Pump"),
         {"5:A", "7:Rig", "9:C", "11:Pump"}},
        {"input saved in place",
         "dins",
         settingsSave(&Handlers::on_din_save, 7, "Door"),
         {"5:A", "7:Door", "9:C"}},
        {"virtual sensor saved in place",
         "sensors",
         [this] {
             auto* page = show(new VirtualSensorSettingsV(vm(1), 7));
             ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }, 5000));
             page->findChild<QLineEdit*>(QStringLiteral("vs-name"))->setText(QStringLiteral("Rig 2"));
             QSignalSpy finished(page, &VirtualSensorSettingsV::actionFinished);
             page->findChild<QAbstractButton*>(QStringLiteral("vs-save"))->click();
             ASSERT_TRUE(waitUntil([&] { return !finished.isEmpty(); }, 5000));
             delete page;
         },
         {"5:A", "7:Rig 2", "9:C"}},
        {"virtual sensor deleted",
         "sensors",
         [this] {
             auto* nav = new AppNavigator(window.get());
             nav->setRoot(new QWidget);
             auto* page = new VirtualSensorSettingsV(vm(1), 7);
             nav->push(page);
             ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); }, 5000));
             dialogs.answer = true;
             runTask(page->_deleteSensor());
             ASSERT_TRUE(waitUntil([&] { return nav->depth() == 1; }, 5000));
             delete nav;
         },
         {"5:A", "9:C"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        putData(row.kind, three(row.kind));
        row.act();
        EXPECT_EQ(cached(row.kind), row.after);
    }
}

}  // namespace
