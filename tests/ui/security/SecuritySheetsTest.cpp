// The add sheets, the entry card and the editor page on their own.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "../UiFixture.h"
#include "security/RFSensorEditV.h"
#include "security/SecuritySheets.h"
#include "security/SecurityWidgets.h"
#include "testkit/TestJson.h"
#include "utils/Async.h"
#include "wids/FormFields.h"

namespace {

// Fixture for the add sheets: it builds module view models and drives the wired-input sheet
// through its asynchronous ask call, then reads back what the sheet answered.
class SecuritySheetsTest : public UiFixture {
protected:
    // Builds a module with n wired inputs. Only the first input gets a name, so every other row
    // falls back to its default title. With n = 2 the ids are 10 and 11, and the rows read "Door"
    // and "Input 2".
    static ModuleVmPtr withInputs(int n) {
        auto m = std::make_shared<ModuleVM>();
        m->mid = QStringLiteral("M1");
        for (int i = 0; i < n; ++i) {
            ModuleDIn in;
            in.id = 10 + i;  // ids do not matter, positions do
            if (i == 0) in.name = QStringLiteral("Door");
            m->dins.push_back(in);
        }
        return m;
    }

    // Opens the input sheet, lets `act` work on it and returns what it gave.
    std::optional<std::optional<int>> askInput(ModuleVmPtr m,
                                               const std::function<void(SelectWiredInputDialog*)>& act) {
        // The result sits in a shared pointer because the coroutine stays suspended while the
        // sheet is acted on. The outer optional stays empty until the task finishes; the inner one
        // is the sheet's own answer, where nullopt means dismissed.
        auto result = std::make_shared<std::optional<std::optional<int>>>();
        // The module and the result slot are passed as coroutine parameters, not captured, so they
        // live in the coroutine frame after the temporary lambda is gone.
        spawn([](ModuleVmPtr module,
                 std::shared_ptr<std::optional<std::optional<int>>> out) -> QCoro::Task<void> {
            QCoro::Task<std::optional<int>> asking = SelectWiredInputDialog::ask(module);
            *out = co_await std::move(asking);
        }(std::move(m), result));
        // The sheet is looked up right after spawn, so the test relies on ask having put it on top
        // by the time spawn returns.
        auto* sheet = top<SelectWiredInputDialog>();
        // With no sheet shown, the empty outer optional makes the caller's has_value assertion
        // fail instead of calling act on null.
        if (!sheet) return std::nullopt;
        act(sheet);
        // The wait's result is not checked here. A timeout leaves the outer optional empty, which
        // shows up as the caller's failed assertion.
        waitUntil([&] { return result->has_value(); });
        return *result;
    }
};

// Each case opens a fresh sheet on a fresh module. A returned number is the zero-based row
// position; nullopt means the sheet was dismissed by cancel, a click outside or escape.
TEST_F(SecuritySheetsTest, TheInputSheetGivesThePositionOrNone) {
    struct Case {
        const char* name;
        int inputs;
        std::function<void(SelectWiredInputDialog*)> act;
        std::optional<int> result;
    };
    // Confirming with nothing tapped gives position 0, even for a module with no inputs at all.
    const Case cases[] = {
        {"no tap selects the first", 3, [](SelectWiredInputDialog* s) { s->selectButton()->click(); }, 0},
        {"no inputs", 0, [](SelectWiredInputDialog* s) { s->selectButton()->click(); }, 0},
        {"third row", 3,
         [](SelectWiredInputDialog* s) {
             // Row 2 is the third input, whose id is 12, yet the sheet answers 2: it returns the
             // position, not the id.
             QTest::mouseClick(s->rows()[2], Qt::LeftButton);
             s->selectButton()->click();
         },
         2},
        {"cancel", 3, [](SelectWiredInputDialog* s) { s->cancelButton()->click(); }, std::nullopt},
        {"click outside", 3, [this](SelectWiredInputDialog*) { clickOutside(); }, std::nullopt},
        {"escape", 3, [this](SelectWiredInputDialog*) { pressEscape(); }, std::nullopt},
    };
    // SCOPED_TRACE tags every failure inside the loop body with the case's name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto got = askInput(withInputs(c.inputs), c.act);
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(*got, c.result);
    }
}

// The sheet is built directly over a copy of the module and opened without ask, so no answer is
// awaited; dismiss closes it at the end.
TEST_F(SecuritySheetsTest, InputRowsShowTheirPositionPlusOne) {
    auto* sheet = new SelectWiredInputDialog(window.get(), *withInputs(2));
    sheet->open();
    // Rows are found by object name. A named input shows its name; an unnamed one shows "Input"
    // and its position plus one, so position 1 gives "Input 2".
    const auto titles = sheet->findChildren<QLabel*>(QStringLiteral("wired-input-title"));
    ASSERT_EQ(titles.size(), 2);
    EXPECT_EQ(titles[0]->text(), "Door");
    EXPECT_EQ(titles[1]->text(), "Input 2");
    sheet->dismiss();
}

// Rows 0 to 2 tap a row; -1 stands for dismissing by a click outside. The kinds table below maps
// each of these to the expected answer.
TEST_F(SecuritySheetsTest, TheTypeSheetGivesTheKindOrNone) {
    for (int row : {0, 1, 2, -1}) {
        auto result = std::make_shared<std::optional<std::optional<SSSensorType>>>();
        spawn([](std::shared_ptr<std::optional<std::optional<SSSensorType>>> out) -> QCoro::Task<void> {
            QCoro::Task<std::optional<SSSensorType>> asking = SensorTypeDialog::ask();
            *out = co_await std::move(asking);
        }(result));
        auto* sheet = top<SensorTypeDialog>();
        ASSERT_TRUE(sheet);
        if (row < 0)
            clickOutside();
        else
            QTest::mouseClick(sheet->rows()[static_cast<size_t>(row)], Qt::LeftButton);
        // Unlike askInput, a timeout here fails the test at once.
        ASSERT_TRUE(waitUntil([&] { return result->has_value(); }));
        const std::optional<SSSensorType> kinds[] = {SSSensorType::Wired, SSSensorType::RF,
                                                     SSSensorType::RF_Remote, std::nullopt};
        // For row -1 the index becomes 3, which picks the nullopt entry.
        EXPECT_EQ(**result, kinds[row < 0 ? 3 : row]);
    }
}

// Each raw entry goes through fromMap into a card. Type 0 shows "Input" with c plus one, and Input
// 1 when c is absent, with no code line. Type 1 shows only the zone, plus "Code: c" when c is
// present. Type 10 shows the command taken from "a", or Undefined when "a" is absent.
TEST_F(SecuritySheetsTest, CardLines) {
    struct Case {
        const char* entry;
        const char* name;
        const char* detail;
        const char* code;
    };
    const Case cases[] = {
        {R"({"c":2,"z":2,"t":0,"n":"Gate"})", "Gate", "Input 3 • Zone: Perimeter", ""},
        {R"({"t":0,"n":"Gate"})", "Gate", "Input 1 • Zone: Undefined", ""},
        {R"({"c":42,"t":1,"z":8,"n":""})", "", "Zone: Panic 24h", "Code: 42"},
        {R"({"t":1,"z":8,"n":"NoCode"})", "NoCode", "Zone: Panic 24h", ""},
        {R"({"c":9,"t":10,"n":"Fob"})", "Fob", "Command: Undefined", "Code: 9"},
        {R"({"c":9,"t":10,"a":2,"n":"Fob"})", "Fob", "Command: Disarm", "Code: 9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        RFSensorCard card(SSSensor::fromMap(J(c.entry)), {}, {}, false);
        EXPECT_EQ(card.nameText(), c.name);
        EXPECT_EQ(card.detailText(), c.detail);
        EXPECT_EQ(card.codeText(), c.code);
    }
    // The name is reset after parsing to reach the "Unnamed" fallback; an empty name string shows
    // as empty, as the third case shows.
    SSSensor unnamed = SSSensor::fromMap(J(R"({"c":1,"t":1,"z":2})"));
    unnamed.name.reset();
    EXPECT_EQ(RFSensorCard(unnamed, {}, {}, false).nameText(), "Unnamed");
}

// Type 10 is edited as a command, with no zone cards and three action cards. The wired entry is
// edited as a sensor, with seven zone cards and a siren switch.
TEST_F(SecuritySheetsTest, TheEditorShowsTheEntryAndStopsNamesAt16) {
    RFSensorEditV remote(SSSensor::fromMap(J(R"({"c":9,"t":10})")));
    EXPECT_EQ(remote.title(), "Edit Command");
    EXPECT_TRUE(remote.zoneCards().empty());
    ASSERT_EQ(remote.actionCards().size(), 3u);
    EXPECT_EQ(remote.actionCards()[0]->title(), "Arm Away");
    remote.nameField()->clear();
    // Seventeen characters are typed and the field keeps only 16.
    QTest::keyClicks(remote.nameField(), QStringLiteral("12345678901234567"));
    EXPECT_EQ(remote.nameField()->text().size(), 16);
    // Saving while no action card is selected leaves the result empty.
    remote.onSave();
    EXPECT_FALSE(remote.result()->has_value());  // no command chosen

    RFSensorEditV wired(SSSensor::fromMap(J(R"({"c":0,"t":0,"z":8,"n":"Gate","si":0})")));
    EXPECT_EQ(wired.title(), "Edit Sensor");
    EXPECT_EQ(wired.headerCodeLine()->text(), "Input 1");
    EXPECT_FALSE(wired.sirenSwitch()->isChecked());
    ASSERT_EQ(wired.zoneCards().size(), 7u);
    // Zone 8 in the entry selects the fifth zone card, at index 4.
    EXPECT_TRUE(wired.zoneCards()[4]->isSelected());  // panic24h
    QTest::mouseClick(wired.sirenSwitch(), Qt::LeftButton);
    // The siren starts off because of "si":0, and one click flips the form's value to true.
    EXPECT_TRUE(wired.form().siren);
    wired.nameField()->clear();
    // An empty name blocks the save and puts its message under the field.
    wired.onSave();
    EXPECT_EQ(wired.nameError()->text(), "Name cannot be empty");
    EXPECT_FALSE(wired.result()->has_value());
}

}  // namespace
