#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "ModuleEditorsFixture.h"
#include "editors/module/ModuleEditorKit.h"
#include "editors/module/TarnoSettingsV.h"
#include "link/JRPC.h"

using namespace module_editors_test;

namespace {

class TarnoSettingsVTest : public ModuleEditorsFixture {
protected:
    void SetUp() override {
        ModuleEditorsFixture::SetUp();
        connectModule();
        module->script.handlers["sensors.upsert"] = [](const Json&) { return Json::object(); };
    }
    TarnoSettingsV* open(const Json& tarno) {
        putData("sensors",
                Json{{"_c", 1},
                     {"items", Json::array({Json{{"i", 3}, {"n", "Tank"}, {"t", 4}, {"tarno", tarno}},
                                            Json{{"i", 4}, {"n", "Other"}}})}});
        auto* page = show(new TarnoSettingsV(vm(1), 3));
        EXPECT_TRUE(waitUntil([&] { return page->isReady(); }));
        QCoreApplication::processEvents();
        return page;
    }
    QLineEdit* field(TarnoSettingsV* page, const char* name) const {
        auto* f = page->findChild<QLineEdit*>(QString::fromLatin1(name));
        return f && f->isVisibleTo(page) ? f : nullptr;
    }
    QComboBox* type(TarnoSettingsV* page) const {
        return page->findChild<QComboBox*>(QStringLiteral("tarno_type"));
    }
    void choose(TarnoSettingsV* page, int code) {
        Q_EMIT type(page)->activated(code);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    // Saves; true when the page asked to be closed.
    bool save(TarnoSettingsV* page) {
        QSignalSpy done(page, &TarnoSettingsV::done);
        QSignalSpy failed(page, &TarnoSettingsV::saveFailed);
        page->findChild<QPushButton*>(QStringLiteral("tarno-save"))->click();
        waitUntil([&] { return !done.isEmpty() || !failed.isEmpty(); }, 5000);
        return !done.isEmpty();
    }
    Json savedTarno() const { return lastParams("sensors.upsert")["tarno"]; }
};

TEST_F(TarnoSettingsVTest, ShowsTheReservoirAsStored) {
    auto* page = open(Json{{"t", 2}, {"min", 0.3}, {"max", 1.8}, {"vol", 1000}});
    EXPECT_EQ(type(page)->currentText(), QStringLiteral("Vertical cylinder"));
    EXPECT_EQ(field(page, "tarno_min")->text(), QStringLiteral("0.30"));
    EXPECT_EQ(field(page, "tarno_max")->text(), QStringLiteral("1.80"));
    EXPECT_EQ(field(page, "tarno_vol")->text(), QStringLiteral("1000.0"));
}

// The lookup table hides the fields and shows its block; the numbers still go out with "t": 4,
// and "ts" and "te" as read.
TEST_F(TarnoSettingsVTest, LookupTableKeepsTheNumbers) {
    auto* page = open(Json{{"t", 2}, {"min", 0.3}, {"max", 1.8}, {"vol", 1000}, {"ts", 12}, {"te", 0.5}});
    choose(page, 4);
    EXPECT_EQ(field(page, "tarno_min"), nullptr);
    EXPECT_NE(page->findChild<QWidget*>(QStringLiteral("tarno-lookup")), nullptr);
    ASSERT_TRUE(save(page));
    EXPECT_EQ(savedTarno(),
              (Json{{"t", 4}, {"max", 1.8}, {"min", 0.3}, {"vol", 1000}, {"ts", 12}, {"te", 0.5}}));
    EXPECT_EQ(lastParams("sensors.upsert")["n"], "Tank");

    choose(page, 0);
    EXPECT_NE(field(page, "tarno_min"), nullptr);
    EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("tarno-lookup")), nullptr);
}

TEST_F(TarnoSettingsVTest, RecordWithoutTypeShowsNeitherFieldsNorLookup) {
    auto* page = open(Json{{"min", 0.3}});
    EXPECT_EQ(type(page)->currentIndex(), -1);
    EXPECT_EQ(field(page, "tarno_min"), nullptr);
    EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("tarno-lookup")), nullptr);
}

// Every keystroke counts: text that does not read as a number keeps the last number.
TEST_F(TarnoSettingsVTest, TypedCommaKeepsTheLastNumber) {
    auto* page = open(Json{{"t", 1}, {"min", 0.3}});
    QLineEdit* min = field(page, "tarno_min");
    min->clear();
    QTest::keyClicks(min, QStringLiteral("1,5"));
    ASSERT_TRUE(save(page));
    EXPECT_EQ(savedTarno()["min"], 1);
    min->clear();
    QTest::keyClicks(min, QStringLiteral("1.5"));
    ASSERT_TRUE(save(page));
    EXPECT_EQ(savedTarno()["min"], 1.5);
}

// Only a good reply closes the page; a local time-out answer or an error keeps it with its edits.
TEST_F(TarnoSettingsVTest, FailedSaveKeepsThePageOpen) {
    auto* page = open(Json{{"t", 1}, {"vol", 500}});
    field(page, "tarno_vol")->setText(QStringLiteral("750"));
    module->script.rpcDelayMs = 3500;  // beyond the local limit: the command path answers a time-out
    EXPECT_FALSE(save(page));
    EXPECT_TRUE(shown().contains(QStringLiteral("Error sending data")));
    EXPECT_EQ(field(page, "tarno_vol")->text(), QStringLiteral("750"));

    module->script.rpcDelayMs = 0;
    clearNotices();
    module->script.handlers["sensors.upsert"] = [](const Json&) { return Json{{"error", {{"code", 3}}}}; };
    EXPECT_FALSE(save(page));
    EXPECT_TRUE(shown().contains(QStringLiteral("Error sending data")));
}

TEST_F(TarnoSettingsVTest, MissingSensorSavesNothing) {
    putData("sensors", Json{{"items", Json::array()}});
    auto* page = show(new TarnoSettingsV(vm(1), 3));
    ASSERT_TRUE(waitUntil([&] { return page->isReady(); }));
    EXPECT_FALSE(page->sensor());
    EXPECT_FALSE(save(page));
    EXPECT_TRUE(shown().contains(QStringLiteral("Error sending data")));
    EXPECT_EQ(module->rpcCount("sensors.upsert"), 0);
}

TEST_F(TarnoSettingsVTest, EditingChangesOnlyTheButtons) {
    auto* page = open(Json{{"t", 4}});
    auto addLabel = [&] { return page->findChild<QPushButton*>(QStringLiteral("tarno-add-point"))->text(); };
    EXPECT_EQ(addLabel(), QStringLiteral("Add point"));
    page->findChildren<QPushButton*>(QStringLiteral("tarno-point-edit")).at(1)->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(page->isEditing());
    EXPECT_EQ(addLabel(), QStringLiteral("Update point"));
    page->findChild<QPushButton*>(QStringLiteral("tarno-cancel-edit"))->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(addLabel(), QStringLiteral("Add point"));
    EXPECT_EQ(page->findChild<QPushButton*>(QStringLiteral("tarno-cancel-edit")), nullptr);
}

}  // namespace
