/*
 * Tests saving a digital output, a digital input and the local settings against fake module "M1".
 * After a good reply, the saved record replaces the cached item with its id or is appended, the
 * collection's other fields stay, and the editor closes. A failed reply shows the refusal and
 * leaves cache and editor alone. Local settings always ask the module to restart.
 */
#include <QCoreApplication>

#include "handlers/HandlersFixture.h"
#include "models/DinM1.h"
#include "models/DoutM1.h"
#include "models/LConfigM.h"

using namespace handlers_test;

namespace {

void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// Scripted replies: busy gives error code 5, which the handlers show as "The module refused the
// command: busy".
Json ok(const Json&) { return Json{{"ok", 1}}; }
Json busy(const Json&) { return Json{{"error", {{"code", 5}, {"message", "busy"}}}}; }

// hd is 0, so the sent params are exactly i, n and hd.
DoutM1 dout(int64_t id, const QString& name) {
    DoutM1 d;
    d.id = id;
    d.name = name;
    d.hd = 0;
    return d;
}

// Each item is named "out N", so the loop can tell untouched items from the saved one.
Json items(std::vector<int64_t> ids) {
    Json out = Json::array();
    for (int64_t id : ids) out.push_back(Json{{"i", id}, {"n", "out " + std::to_string(id)}});
    return out;
}

class ConfigSaveHandlersTest : public HandlersFixture {
protected:
    // The three save methods answer ok before putModule1. Settling lets the list rebuild caused by
    // that write finish before any test counts.
    void SetUp() override {
        HandlersFixture::SetUp();
        connectModule();
        for (const char* m : {"config.dout_upsert", "config.din_upsert", "lconfig.set"})
            module->script.handlers[m] = ok;
        putModule1();
        settle();
    }
};

// Row "an output the cache lacks is appended": the cache holds {0, 1}, and saving output 5 gives
// {0, 1, 5}, with "_c" still 4 and "_v" still 7.
TEST_F(ConfigSaveHandlersTest, OutputSavePutsTheRecordInPlaceOfItsIdAndClosesTheEditor) {
    struct Row {
        const char* name;
        std::optional<Json> cached;  // the items of the cached outputs collection
        int64_t id;
        std::optional<std::vector<int64_t>> idsAfter;
        int closed;
    };
    const std::vector<Row> rows = {
        {"outputs 0 to 3, output 2 saved", items({0, 1, 2, 3}), 2, std::vector<int64_t>{0, 1, 2, 3}, 1},
        {"items not in index order", items({3, 0, 1}), 0, std::vector<int64_t>{3, 0, 1}, 1},
        {"an output the cache lacks is appended", items({0, 1}), 5, std::vector<int64_t>{0, 1, 5}, 1},
        // The module took the record: "Saved" and the editor closes, never "Saved" over an open editor.
        {"no cached outputs: nothing cached, the editor closes", std::nullopt, 2, std::nullopt, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Only the cached outputs record is removed between rows; M1's config and state stay.
        runTask(Registry::I().get<IDb>().deleteDocs(QStringLiteral("datas"), FilterData{{"t", "douts"}}));
        // "_v" 7 and "_c" 4 are markers: the handler must carry them over unchanged.
        if (row.cached) putData("douts", Json{{"_v", 7}, {"_c", 4}, {"items", *row.cached}});
        notices.shown.clear();
        AppNotice::resetForTests();
        rebuilds = refreshes = prompts.closed = 0;

        runTask(Handlers::on_dout_save(vm(), dout(row.id, QStringLiteral("Pump"))));
        settle();

        EXPECT_EQ(lastParams("config.dout_upsert"), (Json{{"i", row.id}, {"n", "Pump"}, {"hd", 0}}));
        EXPECT_EQ(notices.texts(), QStringList{QStringLiteral("Saved")});
        EXPECT_EQ(prompts.closed, row.closed);
        // The module list is rebuilt with the saved record, so the screens show it at once.
        EXPECT_EQ(refreshes, row.idsAfter ? 1 : 0);
        EXPECT_EQ(rebuilds, row.idsAfter ? 1 : 0);
        if (!row.idsAfter) {
            EXPECT_FALSE(data("douts").has_value());
            continue;
        }
        EXPECT_EQ(itemIds("douts"), *row.idsAfter);
        const Json stored = data("douts").value();
        EXPECT_EQ(stored["_c"], 4);
        EXPECT_EQ(stored["_v"], 7);
        // Only the saved id takes the new record; every other item keeps its "out N" name.
        for (const auto& item : stored["items"]) {
            if (item["i"] == row.id) {
                EXPECT_EQ(item, dout(row.id, QStringLiteral("Pump")).toMap());
            } else {
                EXPECT_EQ(item["n"], "out " + std::to_string(item["i"].get<int64_t>()));
            }
        }
    }
}

// Input 1 is replaced at index 1 of {0, 1}, and the sent params equal the record's full map.
TEST_F(ConfigSaveHandlersTest, InputSaveKeepsTheInputsCollectionInStep) {
    putData("dins", Json{{"_c", 1}, {"items", items({0, 1})}});
    DinM1 in;
    in.id = 1;
    in.name = QStringLiteral("Door");
    runTask(Handlers::on_din_save(vm(), in));
    EXPECT_EQ(lastParams("config.din_upsert"), in.toMap());
    EXPECT_EQ(data("dins").value()["items"][1]["n"], "Door");
    EXPECT_EQ(prompts.closed, 1);
}

// The refusal must leave the stored record equal to the snapshot, and the editor must stay open
// with no refresh.
TEST_F(ConfigSaveHandlersTest, FailedSaveLeavesTheCacheAndTheEditor) {
    module->script.handlers["config.dout_upsert"] = busy;
    putData("douts", Json{{"_c", 4}, {"items", items({0, 1})}});
    const auto before = data("douts");
    runTask(Handlers::on_dout_save(vm(), dout(1, QStringLiteral("Pump"))));
    settle();
    EXPECT_EQ(notices.texts(), QStringList{QStringLiteral("The module refused the command: busy")});
    EXPECT_EQ(data("douts"), before);
    EXPECT_EQ(prompts.closed, 0);
    EXPECT_EQ(refreshes, 0);
}

// The notice stays 4000 ms, and the request always carries reset true.
TEST_F(ConfigSaveHandlersTest, LocalSettingsSaveAlwaysAsksForARestart) {
    LConfigM config;
    config.tokenm = QStringLiteral("local");
    runTask(Handlers::on_lconfig_save(vm(), config));
    EXPECT_EQ(lastParams("lconfig.set")["reset"], true);
    ASSERT_EQ(notices.shown.size(), 1u);
    EXPECT_EQ(notices.shown[0].text, QStringLiteral("Saved, restarting..."));
    EXPECT_EQ(notices.shown[0].ms, 4000);
    EXPECT_EQ(prompts.closed, 1);

    // A refused save still shows the refusal, and the close count stays at 1 from the first save.
    module->script.handlers["lconfig.set"] = busy;
    runTask(Handlers::on_lconfig_save(vm(), config));
    ASSERT_FALSE(notices.texts().empty());
    EXPECT_EQ(notices.texts().last(), QStringLiteral("The module refused the command: busy"));
    EXPECT_EQ(prompts.closed, 1);
}

}  // namespace
