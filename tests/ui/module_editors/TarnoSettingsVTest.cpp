/*
 * Tests the tank reservoir settings page against a fixture that fakes a connected module and a
 * local data store. Each test seeds a "sensors" document holding sensor 3 with a "tarno" record,
 * opens the page, waits until it reports ready, and then works its widgets by object name. Saves
 * go through the page's save button. They are judged by the last "sensors.upsert" parameters the
 * fake module received, or by the notices shown when a save fails. The locale test changes the
 * process-wide default locale and resets it to English when it ends.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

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
        // The upsert handler answers an empty object, which the page takes as a good reply; the
        // failure test replaces it with error replies.
        module->script.handlers["sensors.upsert"] = [](const Json&) { return Json::object(); };
    }
    // Stores sensor 3 with the given tarno record, and a "lut" key only when one is passed, beside
    // an unrelated sensor 4. It returns the page once it is ready and pending events have run.
    TarnoSettingsV* open(const Json& tarno, const std::optional<Json>& lut = std::nullopt) {
        Json tank{{"i", 3}, {"n", "Tank"}, {"t", 4}, {"tarno", tarno}};
        if (lut) tank["lut"] = *lut;
        putData("sensors", Json{{"_c", 1}, {"items", Json::array({tank, Json{{"i", 4}, {"n", "Other"}}})}});
        auto* page = show(new TarnoSettingsV(vm(1), 3));
        EXPECT_TRUE(waitUntil([&] { return page->isReady(); }));
        QCoreApplication::processEvents();
        return page;
    }
    QLineEdit* field(TarnoSettingsV* page, const char* name) const {
        auto* f = page->findChild<QLineEdit*>(QString::fromLatin1(name));
        // A field counts only while it would show inside the page, so a hidden field reads as
        // null; the tests use this to tell which block is on screen.
        return f && f->isVisibleTo(page) ? f : nullptr;
    }
    QComboBox* type(TarnoSettingsV* page) const {
        return page->findChild<QComboBox*>(QStringLiteral("tarno_type"));
    }
    void choose(TarnoSettingsV* page, int code) {
        // Emits activated with the given index as a user's choice would. Flushing deferred deletes
        // removes the widgets of the replaced block before the test looks them up.
        Q_EMIT type(page)->activated(code);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    // Saves; true when the page asked to be closed.
    bool save(TarnoSettingsV* page) {
        // Both spies exist before the click, so a signal emitted during the click itself is still
        // caught.
        QSignalSpy done(page, &TarnoSettingsV::done);
        QSignalSpy failed(page, &TarnoSettingsV::saveFailed);
        page->findChild<QPushButton*>(QStringLiteral("tarno-save"))->click();
        // Every save ends one way or the other; the cap only guards a hang.
        EXPECT_TRUE(waitUntil([&] { return !done.isEmpty() || !failed.isEmpty(); }, 20000));
        return !done.isEmpty();
    }
    // The tarno object of the most recent upsert; it is read only after a save that reached the
    // module.
    Json savedTarno() const { return lastParams("sensors.upsert")["tarno"]; }
};

// Stored numbers show with fixed decimals: two for distances (0.3 gives "0.30") and one for the
// volume (1000 gives "1000.0"); type 2 shows as a vertical cylinder.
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
    // Index 4 selects the lookup table; min, max and vol are hidden yet still saved as read.
    choose(page, 4);
    EXPECT_EQ(field(page, "tarno_min"), nullptr);
    EXPECT_NE(page->findChild<QWidget*>(QStringLiteral("tarno-lookup")), nullptr);
    ASSERT_TRUE(save(page));
    EXPECT_EQ(savedTarno(),
              (Json{{"t", 4}, {"max", 1.8}, {"min", 0.3}, {"vol", 1000}, {"ts", 12}, {"te", 0.5}}));
    EXPECT_EQ(lastParams("sensors.upsert")["n"], "Tank");

    // Switching back to index 0 brings the fields back and removes the lookup block, so the change
    // works both ways.
    choose(page, 0);
    EXPECT_NE(field(page, "tarno_min"), nullptr);
    EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("tarno-lookup")), nullptr);
}

TEST_F(TarnoSettingsVTest, RecordWithoutTypeShowsNeitherFieldsNorLookup) {
    auto* page = open(Json{{"min", 0.3}});
    // Without "t" the combo has no selection (index -1), and neither block is built.
    EXPECT_EQ(type(page)->currentIndex(), -1);
    EXPECT_EQ(field(page, "tarno_min"), nullptr);
    EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("tarno-lookup")), nullptr);
}

// A distance reads in the language's digits and separator; a text that does not read, a cleared
// field included, leaves the last number that read.
TEST_F(TarnoSettingsVTest, DistancesReadInTheLanguageAndKeepTheLastNumber) {
    // Each case sets the default locale, clears min, types the text and checks the number sent.
    // 0.3 is the stored min, so the cases that expect 0.3 show that the last number that read was
    // kept.
    struct Case {
        const char* language;
        const char* typed;
        double sent;
    };
    const Case cases[] = {
        {"en", "1.5", 1.5}, {"en", "1,5", 1},   {"de", "1,5", 1.5}, {"de", "1.5", 1.5}, {"fa", "۱٫۵", 1.5},
        {"fa", "۱.۵", 1.5}, {"ar", "١٫٥", 1.5}, {"fa", "۱a", 1},    {"en", "", 0.3},    {"en", "abc", 0.3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.typed);
        QLocale::setDefault(QLocale(QString::fromLatin1(c.language)));
        // A fresh page is opened for each case, after its locale has been set.
        auto* page = open(Json{{"t", 1}, {"min", 0.3}});
        QLineEdit* min = field(page, "tarno_min");
        // Select-all and backspace clear the field through key events, the way a user would,
        // before the text is typed.
        min->selectAll();
        QTest::keyClick(min, Qt::Key_Backspace);
        typeText(min, QString::fromUtf8(c.typed));
        ASSERT_TRUE(save(page));
        EXPECT_EQ(savedTarno()["min"], c.sent);
        delete page;
    }
    // Restores English so that later tests do not read numbers in the last case's locale.
    QLocale::setDefault(QLocale(QStringLiteral("en")));
}

// Only a good reply closes the page; a local time-out answer or an error keeps it with its edits.
TEST_F(TarnoSettingsVTest, FailedSaveKeepsThePageOpen) {
    auto* page = open(Json{{"t", 1}, {"vol", 500}});
    field(page, "tarno_vol")->setText(QStringLiteral("750"));
    timeOutLocally("sensors.upsert");  // the command path answers a time-out
    EXPECT_FALSE(save(page));
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Request timed out.")});  // told once, by its cause
    EXPECT_EQ(field(page, "tarno_vol")->text(), QStringLiteral("750"));

    // The fake answers locally again; this failure is the module's own error reply with a code and
    // message, shown after a fixed prefix.
    answerLocally();
    clearNotices();
    module->script.handlers["sensors.upsert"] = [](const Json&) {
        return Json{{"error", {{"code", 3}, {"msg", "Sensor busy"}}}};
    };
    EXPECT_FALSE(save(page));
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(), QStringList{QStringLiteral("The module refused the command: Sensor busy")});

    // A failure reply without a cause keeps the plain text.
    clearNotices();
    module->script.handlers["sensors.upsert"] = [](const Json&) { return Json{{"error", "denied"}}; };
    EXPECT_FALSE(save(page));
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Error sending data")});
}

TEST_F(TarnoSettingsVTest, MissingSensorSavesNothing) {
    // An empty items list leaves sensor 3 absent: sensor() is empty, the save fails with the
    // generic text, and no upsert goes out.
    putData("sensors", Json{{"items", Json::array()}});
    auto* page = show(new TarnoSettingsV(vm(1), 3));
    ASSERT_TRUE(waitUntil([&] { return page->isReady(); }));
    EXPECT_FALSE(page->sensor());
    EXPECT_FALSE(save(page));
    EXPECT_TRUE(shown().contains(QStringLiteral("Error sending data")));
    EXPECT_EQ(module->rpcCount("sensors.upsert"), 0);
}

TEST_F(TarnoSettingsVTest, EditingChangesOnlyTheButtons) {
    auto* page = open(Json{{"t", 4}}, Json{{"x", {10.5, 20, 35.2}}, {"y", {25, 50, 75.5}}});
    auto addLabel = [&] { return page->findChild<QPushButton*>(QStringLiteral("tarno-add-point"))->text(); };
    EXPECT_EQ(addLabel(), QStringLiteral("Add point"));
    // Editing the second point relabels the add button; cancelling restores the label and removes
    // the cancel button.
    page->findChildren<QPushButton*>(QStringLiteral("tarno-point-edit")).at(1)->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(page->isEditing());
    EXPECT_EQ(addLabel(), QStringLiteral("Update point"));
    page->findChild<QPushButton*>(QStringLiteral("tarno-cancel-edit"))->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(addLabel(), QStringLiteral("Add point"));
    EXPECT_EQ(page->findChild<QPushButton*>(QStringLiteral("tarno-cancel-edit")), nullptr);
}

// The lookup block shows its sample points and sends nothing: adding, editing and deleting points
// leave the sensor's own table, which goes back exactly as the module stored it.
TEST_F(TarnoSettingsVTest, LookupBlockIsDisplayOnlyAndTheTableGoesBackAsStored) {
    const Json lut{{"x", {35, 10.25, 20}}, {"y", {75, 25, 50.125}}};
    auto* page = open(Json{{"t", 4}}, lut);
    using Points = std::vector<std::pair<double, double>>;
    EXPECT_EQ(page->points(), (Points{{10.5, 25.0}, {20.0, 50.0}, {35.2, 75.5}}));
    EXPECT_EQ(page->findChildren<QPushButton*>(QStringLiteral("tarno-point-delete")).size(), 3);
    page->findChild<QLineEdit*>(QStringLiteral("tarno-point-x"))->setText(QStringLiteral("5"));
    page->findChild<QLineEdit*>(QStringLiteral("tarno-point-y"))->setText(QStringLiteral("9"));
    page->findChild<QPushButton*>(QStringLiteral("tarno-add-point"))->click();
    page->findChildren<QPushButton*>(QStringLiteral("tarno-point-delete")).at(0)->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(page->points().size(), 3u);
    ASSERT_TRUE(save(page));
    // Comparing dump strings checks the exact stored text, not just equal values.
    EXPECT_EQ(lastParams("sensors.upsert")["lut"].dump(), lut.dump());
}

}  // namespace
