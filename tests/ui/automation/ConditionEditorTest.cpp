// The condition editor on screen: cards and rows, pills and hold fields updating in place, the time
// range card and its time dialog, the security and code-list cards, Save's result and its notice.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>

#include "../UiFixture.h"
#include "automation/ConditionModuleFixtures.h"
#include "automation/ConditionWidgets.h"
#include "automation/IFT_ifV.h"
#include "dialogs/TimePickerDialog.h"
#include "link/Completer.h"
#include "rules/RuleCodeLists.h"
#include "wids/FormFields.h"

using namespace conditionfixtures;

namespace {

// Collects every notice text in the order shown, so tests can read the first and second validation
// message with shown.value(0) and shown.value(1).
struct Notices final : NoticeMessenger {
    void clearNotices() override {}
    void showNotice(const QString& text, AppNoticeType, int) override { shown << text; }
    QStringList shown;
};

// Code lists whose answers the test gives when it wants; counts the requests.
class HeldCodes final : public RuleCodeSource {
public:
    // Each call replaces rf with a new completer and suspends on it, so answerRf only ever answers
    // the latest RF request, and the loader waits until the test answers.
    QCoro::Task<CodeListReply<RFCodeM>> fetchRfCodes(ModuleVmPtr) override {
        ++rfRequests;
        auto pending = rf = std::make_shared<Completer<CodeListReply<RFCodeM>>>();
        co_return co_await *pending;
    }
    QCoro::Task<CodeListReply<IRCodeM>> fetchIrCodes(ModuleVmPtr) override {
        ++irRequests;
        auto pending = ir = std::make_shared<Completer<CodeListReply<IRCodeM>>>();
        co_return co_await *pending;
    }
    // Every JSON entry becomes an RFCodeM and is delivered with an empty second field, which the
    // tests treat as a reply without an error.
    void answerRf(const char* list) {
        std::vector<RFCodeM> codes;
        for (const Json& c : J(list)) codes.push_back(RFCodeM::fromMap(c));
        rf->complete({codes, {}});
    }
    void answerIr(const char* list) {
        std::vector<IRCodeM> codes;
        for (const Json& c : J(list)) codes.push_back(IRCodeM::fromMap(c));
        ir->complete({codes, {}});
    }
    int rfRequests = 0;
    int irRequests = 0;
    std::shared_ptr<Completer<CodeListReply<RFCodeM>>> rf;
    std::shared_ptr<Completer<CodeListReply<IRCodeM>>> ir;
};

class ConditionEditorTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        AppNotice::setMessenger(&notices);
        nav = new AppNavigator(window.get());
        nav->resize(window->size());
        nav->setRoot(new QWidget);
        nav->show();
    }
    // Also needed when a test opens the page and never answers, as CardsFollowTheModule does for
    // its first module.
    void TearDown() override {
        // Lists the test left unanswered end empty, so their loaders finish instead of waiting on.
        if (codes.rf && !codes.rf->isCompleted()) codes.rf->complete({});
        if (codes.ir && !codes.ir->isCompleted()) codes.ir->complete({});
        QCoreApplication::processEvents();
        AppNotice::setMessenger(nullptr);
        UiFixture::TearDown();
    }

    // The result is captured before the push, so a test can still read it after the navigator has
    // destroyed the page. Passing &codes makes the page load its lists from HeldCodes instead of a
    // module.
    IFT_ifV* open(const char* groupJson = "[]", ModuleVM m = fullModule()) {
        page = new IFT_ifV(group(groupJson), std::make_shared<const ModuleVM>(std::move(m)), &codes);
        result = page->result();
        nav->push(page);
        QCoreApplication::processEvents();
        return page;
    }
    template <class W = QWidget>
    W* child(const QString& name, QWidget* in = nullptr) {
        return (in ? in : static_cast<QWidget*>(page.data()))->findChild<W*>(name);
    }
    ConditionSectionCard* card(const char* name) {
        return child<ConditionSectionCard>(QString::fromLatin1(name));
    }
    // The row frames of a card, in order.
    QList<QFrame*> rows(const char* cardName, const char* rowName) {
        return card(cardName)->findChildren<QFrame*>(QString::fromLatin1(rowName));
    }
    // A card's subtitle without the marks that keep times left to right.
    static QString subtitle(ConditionSectionCard* c) {
        // The removed characters are the Unicode isolate and direction marks (U+2066, U+2069,
        // U+200E, U+200F), so comparisons can use plain strings such as "06:45 – 18:00".
        return c->subtitleLabel()
            ->text()
            .remove(QChar(0x2066))
            .remove(QChar(0x2069))
            .remove(QChar(0x200E))
            .remove(QChar(0x200F));
    }
    // Returns the first label that is neither empty nor "0", so a zero shown inside the row is not
    // taken for its name.
    static QString labelOf(QFrame* row) {
        for (QLabel* l : row->findChildren<QLabel*>())
            if (!l->text().isEmpty() && l->text() != QLatin1String("0")) return l->text();
        return {};
    }
    // Outside a running event loop, processEvents alone does not run deleteLater deletions. The
    // explicit DeferredDelete pass is what lets a closed page actually be destroyed and its
    // QPointer turn null.
    static void flush() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Returns "(none)" when Save produced no result, either because no result object exists or
    // because it is empty. That happens when validation stops the save and shows a notice.
    std::string save() {
        page->saveButton()->click();
        flush();
        return result && *result ? T(written(**result)) : std::string("(none)");
    }

    Notices notices;
    HeldCodes codes;
    AppNavigator* nav = nullptr;
    QPointer<IFT_ifV> page;
    std::shared_ptr<IFT_ifV::Result> result;
};

TEST_F(ConditionEditorTest, CardsFollowTheModule) {
    open();
    for (const char* name : {"inputCard", "outputCard", "sensorCard", "internetCard", "timeRangeCard",
                             "securityCard", "rfCard", "irCard"})
        EXPECT_TRUE(card(name)) << name;
    ModuleVM bare;
    bare.v = QStringLiteral("4.35+118");
    bare.config_flags = ConfigFlags(ConfigFlags::kSecuritySystem);
    // Opening again reassigns page. The bare module has only the security flag and a version
    // string, and it gets only the internet card.
    open("[]", bare);
    EXPECT_TRUE(card("internetCard"));
    for (const char* name :
         {"inputCard", "outputCard", "sensorCard", "timeRangeCard", "securityCard", "rfCard", "irCard"})
        EXPECT_FALSE(card(name)) << name;
    // The first open makes one RF and one IR request. The bare module adds none, so the total
    // stays 2.
    EXPECT_EQ(codes.rfRequests + codes.irRequests, 2);  // only the first module loads lists
}

// Rows count positions; the pills switch a row on and off in place, with the card's count.
TEST_F(ConditionEditorTest, InputRowsAndPills) {
    open();
    const auto inputs = rows("inputCard", "dioRow");
    ASSERT_EQ(inputs.size(), 3);
    EXPECT_EQ(labelOf(inputs[2]), QStringLiteral("Input 3"));
    auto* on = child<ConditionPill>(QStringLiteral("onPill"), inputs[2]);
    auto* off = child<ConditionPill>(QStringLiteral("offPill"), inputs[2]);
    auto* hold = child<HoldTimeField>(QString(), inputs[2]);
    ASSERT_TRUE(on && off && hold);
    // The hold field stays hidden until the row is switched on.
    EXPECT_FALSE(hold->isVisibleTo(page));

    on->click();
    EXPECT_TRUE(on->isSelected());
    EXPECT_TRUE(hold->isVisibleTo(page));
    // The card's count and its badge follow the number of rows that are on: one pill selected
    // gives a count of 1 and shows the badge, and deselecting it brings both back to 0 and hidden.
    EXPECT_EQ(card("inputCard")->count(), 1);
    EXPECT_TRUE(card("inputCard")->badge()->isVisibleTo(page));
    on->click();  // the selected pill switches the row off
    EXPECT_FALSE(on->isSelected());
    EXPECT_EQ(card("inputCard")->count(), 0);
    EXPECT_FALSE(card("inputCard")->badge()->isVisibleTo(page));
    on->click();
    off->click();  // the other pill switches the state
    EXPECT_TRUE(off->isSelected());
    EXPECT_FALSE(on->isSelected());

    // The hold field takes digits only, at most nine.
    hold->field()->setFocus();
    QTest::keyClicks(hold->field(), QStringLiteral("1a2-3"));
    EXPECT_EQ(hold->field()->text(), QStringLiteral("123"));
    hold->field()->clear();
    QTest::keyClicks(hold->field(), QStringLiteral("12345678901"));
    EXPECT_EQ(hold->field()->text(), QStringLiteral("123456789"));
    // The nine typed digits are saved unchanged as "to":123456789. The off pill's state is written
    // as v 0.0.
    EXPECT_EQ(save(), N(R"([{"t":1,"i":5,"i2":null,"v":0.0,"to":123456789}])"));
    EXPECT_FALSE(page);  // Save closed the page
}

TEST_F(ConditionEditorTest, SensorAndInternetRows) {
    // The loaded condition has "c":-1, which shows as "less than" on the second sensor row.
    open(R"([{"t":30,"i":3,"i2":1,"v":40,"c":-1}])");
    const auto sensors = rows("sensorCard", "sensorRow");
    ASSERT_EQ(sensors.size(), 2);
    EXPECT_EQ(labelOf(sensors[0]), QStringLiteral("Greenhouse"));
    EXPECT_EQ(labelOf(sensors[1]), QStringLiteral("Greenhouse"));
    auto* comparison = child<QPushButton>(QStringLiteral("comparisonPill"), sensors[1]);
    EXPECT_EQ(comparison->text(), QStringLiteral("less than"));
    auto* toggle = child<SwitchButton>(QStringLiteral("sensorSwitch"), sensors[1]);
    // Turning the switch off and back on leaves the pill at "greater than", and the save below
    // writes "c":1 instead of the loaded -1.
    toggle->click();
    toggle->click();
    EXPECT_EQ(comparison->text(), QStringLiteral("greater than"));
    EXPECT_EQ(card("sensorCard")->count(), 1);
    auto* threshold = child<QLineEdit>(QStringLiteral("thresholdField"), sensors[1]);
    // The loaded threshold of 40 is shown with one decimal place.
    EXPECT_EQ(threshold->text(), QStringLiteral("40.0"));

    auto* line = child<QLabel>(QStringLiteral("internetLine"));
    EXPECT_EQ(line->text(), QStringLiteral("When internet is ..."));
    child<ConditionPill>(QStringLiteral("connectedPill"))->click();
    EXPECT_EQ(line->text(), QStringLiteral("When internet is connected"));
    child<ConditionPill>(QStringLiteral("disconnectedPill"))->click();
    EXPECT_EQ(line->text(), QStringLiteral("When internet is disconnected"));
    EXPECT_EQ(card("internetCard")->count(), 1);

    // A comma decimal is not accepted as a number. The save is refused with a notice and produces
    // no result.
    threshold->setText(QStringLiteral("24,5"));
    EXPECT_EQ(save(), "(none)");
    EXPECT_EQ(notices.shown.value(0), QStringLiteral("Enter a number for each sensor threshold."));
    threshold->setText(QStringLiteral("-2.5"));
    // The internet row, left on "disconnected", is saved as its own entry after the sensor entry.
    EXPECT_EQ(save(), N(R"([{"t":30,"i":3,"i2":1,"v":-2.5,"c":1},{"t":40,"i":0,"i2":null,"v":0.0}])"));
}

TEST_F(ConditionEditorTest, TimeRangeCardAndTimeDialog) {
    open();
    ConditionSectionCard* tr = card("timeRangeCard");
    EXPECT_EQ(subtitle(tr), QStringLiteral("Restrict by clock and days"));
    child<SwitchButton>(QStringLiteral("enableSwitch"), tr)->click();
    // Switching the card on starts from 08:00–18:00 on every day and counts as one condition.
    EXPECT_EQ(subtitle(tr), QStringLiteral("08:00 – 18:00 · daily"));
    EXPECT_EQ(tr->count(), 1);
    // All days start selected, so clicking chips 2 to 6 deselects five of them. That leaves chips
    // 0 and 1, and the subtitle reads "2 days".
    for (int day = 2; day < 7; ++day) child<DayChip>(QStringLiteral("dayChip%1").arg(day), tr)->click();
    EXPECT_EQ(subtitle(tr), QStringLiteral("08:00 – 18:00 · 2 days"));
    EXPECT_FALSE(child<DayChip>(QStringLiteral("dayChip6"), tr)->isChecked());

    // The start time: typed in the dialog, confirmed with Enter; Escape changes nothing.
    child<QPushButton>(QStringLiteral("startTime"), tr)->click();
    QCoreApplication::processEvents();
    auto* dialog = top<TimePickerDialog>();
    ASSERT_TRUE(dialog);
    dialog->editor()->setTime(QTime(6, 45));
    QTest::keyClick(dialog->editor(), Qt::Key_Return);
    // The dialog closes on Return and the card updates afterwards, so the test waits instead of
    // checking at once.
    ASSERT_TRUE(waitUntil([&] { return subtitle(tr).startsWith(QStringLiteral("06:45")); }));
    // The button shows the time in the 12- or 24-hour form the system uses.
    EXPECT_TRUE(child<QLabel>(QStringLiteral("timeText"), child<QPushButton>(QStringLiteral("startTime"), tr))
                    ->text()
                    .contains(QStringLiteral("6:45")));
    child<QPushButton>(QStringLiteral("endTime"), tr)->click();
    QCoreApplication::processEvents();
    ASSERT_TRUE(top<TimePickerDialog>());
    top<TimePickerDialog>()->editor()->setTime(QTime(1, 0));
    // Escape discards the 01:00 typed into the end time, so the end stays at 18:00.
    pressEscape();
    QCoreApplication::processEvents();
    EXPECT_EQ(subtitle(tr), QStringLiteral("06:45 – 18:00 · 2 days"));

    child<SwitchButton>(QStringLiteral("invertSwitch"), tr)->click();
    EXPECT_EQ(subtitle(tr), QStringLiteral("06:45 – 18:00 · 2 days Inverted"));
    // Deselecting chips 0 and 1 leaves no day at all, which Save rejects with the notice checked
    // next.
    for (int day = 0; day < 2; ++day) child<DayChip>(QStringLiteral("dayChip%1").arg(day), tr)->click();
    EXPECT_EQ(save(), "(none)");
    EXPECT_EQ(notices.shown.value(0), QStringLiteral("Time range needs at least one day selected."));
    child<DayChip>(QStringLiteral("dayChip6"), tr)->click();
    // With only chip 6 selected, dw is 64, i.e. 1 << 6. The times are saved as seconds after
    // midnight: 06:45 gives 6·3600 + 45·60 = 24300, and 18:00 gives 64800.
    EXPECT_EQ(save(), N(R"([{"t":50,"st":24300,"et":64800,"dw":64,"inv":1}])"));
}

TEST_F(ConditionEditorTest, SecurityCardFirstErrorThenTheNext) {
    // The group loads a security condition and a code-list condition with no code, so Save has two
    // separate errors to report one after the other.
    open(R"([{"t":70,"i":0,"i2":0,"v":3.0,"to":0},{"t":60}])");
    ConditionSectionCard* sec = card("securityCard");
    auto* mode = child<QComboBox>(QStringLiteral("modeBox"), sec);
    EXPECT_EQ(mode->currentText(), QStringLiteral("Stay"));
    // The loaded mode counts as one condition. Switching the alarm on raises the count to 2 before
    // any alarm status is picked.
    EXPECT_EQ(sec->count(), 1);
    child<SwitchButton>(QStringLiteral("alarmSwitch"), sec)->click();
    EXPECT_EQ(sec->count(), 2);
    auto* alarm = child<QComboBox>(QStringLiteral("alarmBox"), sec);
    EXPECT_EQ(alarm->currentIndex(), -1);
    EXPECT_EQ(save(), "(none)");
    EXPECT_EQ(notices.shown.value(0), QStringLiteral("Pick an alarm status."));
    alarm->setFocus();
    QTest::keyClick(alarm, Qt::Key_Down);  // keyboard selection
    EXPECT_EQ(alarm->currentText(), QStringLiteral("Idle"));
    // Once the alarm error is resolved, the next save reports the next missing choice, the RF
    // code. It appears as the second notice.
    EXPECT_EQ(save(), "(none)");
    EXPECT_EQ(notices.shown.value(1), QStringLiteral("Pick an RF sensor or remote."));
}

// The RF card: a loaded choice missing from the fetched list stays chosen; a second start while
// loading is ignored; a pick of the extra entry keeps the choice.
TEST_F(ConditionEditorTest, RfCardLoadsAndKeepsTheChoice) {
    // The loaded condition uses rid 7, which the answer below does not contain.
    open(R"([{"t":60,"rid":7,"to":2000}])");
    ConditionSectionCard* rf = card("rfCard");
    EXPECT_EQ(codes.rfRequests, 1);
    EXPECT_TRUE(child<QWidget>(QStringLiteral("loadingLine"), rf)->isVisibleTo(page));
    page->loadRfCodes();  // Refresh while loading
    EXPECT_EQ(codes.rfRequests, 1);
    codes.answerRf(R"([{"c":11,"rid":1,"n":"Gate"},{"c":22,"n":"Door"}])");
    auto* box = child<QComboBox>(QStringLiteral("rfBox"), rf);
    ASSERT_TRUE(waitUntil([&] { return box->isVisibleTo(page); }));
    EXPECT_FALSE(child<QWidget>(QStringLiteral("loadingLine"), rf)->isVisibleTo(page));
    // The box lists the two fetched codes plus the kept "RF 7", and "RF 7" stays current.
    ASSERT_EQ(box->count(), 3);
    EXPECT_EQ(box->currentText(), QStringLiteral("RF 7"));
    // Activating index 2 leaves "RF 7" current. The save writes the loaded rid and its "to" of
    // 2000 unchanged.
    box->activated(2);
    EXPECT_EQ(box->currentText(), QStringLiteral("RF 7"));
    EXPECT_EQ(save(), N(R"([{"t":60,"rid":7,"to":2000}])"));
}

// An RF card without a proved local socket says so and sends nothing; the IR card shows its error
// whether it is on or off, and its hash line for a code known only by its hash.
TEST_F(ConditionEditorTest, CodeCardErrorsAndHashLine) {
    ModuleVM m = fullModule();
    // A connecting socket does not count as proved, so no RF request is made at open.
    m.local_status = WSReconnectStatus::connecting;
    open(R"([{"t":61,"irh":99}])", m);
    EXPECT_EQ(codes.rfRequests, 0);
    ConditionSectionCard* rf = card("rfCard");
    EXPECT_FALSE(child<QWidget>(QStringLiteral("errorRow"), rf)->isVisibleTo(page));  // card off
    child<SwitchButton>(QStringLiteral("enableSwitch"), rf)->click();
    auto* error = child<ElidedLine>(QString(), rf);
    EXPECT_TRUE(error->isVisibleTo(page));
    EXPECT_EQ(error->text(), QStringLiteral("Local connection required"));
    // Refresh is also refused without a proved socket, so rfRequests stays 0.
    child<QPushButton>(QStringLiteral("refreshButton"), rf)->click();
    EXPECT_EQ(codes.rfRequests, 0);

    ConditionSectionCard* ir = card("irCard");
    auto* irSwitch = child<SwitchButton>(QStringLiteral("enableSwitch"), ir);
    irSwitch->click();  // off: the error shows all the same
    EXPECT_FALSE(page->state().irEnabled);
    // An IR reply carrying no list and an error text is shown as "404", without its "Exception: "
    // prefix.
    codes.ir->complete({std::nullopt, QStringLiteral("Exception: 404")});
    auto* irError = child<ElidedLine>(QString(), ir);
    ASSERT_TRUE(waitUntil([&] { return irError->isVisibleTo(page); }));
    EXPECT_EQ(irError->text(), QStringLiteral("404"));
    irSwitch->click();
    child<QPushButton>(QStringLiteral("refreshButton"), ir)->click();
    // One IR request from opening and one from Refresh.
    EXPECT_EQ(codes.irRequests, 2);
    codes.answerIr(R"([{"id":4,"hash":77,"n":"TV"}])");
    auto* hashLine = child<QLabel>(QStringLiteral("hashLine"), ir);
    ASSERT_TRUE(waitUntil([&] { return hashLine->isVisibleTo(page); }));
    // The loaded irh 99 matches no fetched hash. It is shown as eight hex digits: 99 is 0x63,
    // giving 0x00000063.
    EXPECT_EQ(hashLine->text(), QStringLiteral("Hash 0x00000063"));
    auto* box = child<QComboBox>(QStringLiteral("irBox"), ir);
    EXPECT_EQ(box->currentIndex(), -1);
    // Picking a listed code hides the hash line, because the choice is now known by name.
    box->activated(0);
    EXPECT_FALSE(hashLine->isVisibleTo(page));
    EXPECT_EQ(save(), "(none)");  // the RF card is on without a code
    EXPECT_EQ(notices.shown.value(0), QStringLiteral("Pick an RF sensor or remote."));
    child<SwitchButton>(QStringLiteral("enableSwitch"), rf)->click();
    // With the RF card off, only the IR entry is saved. Its hash and id come from the picked "TV".
    EXPECT_EQ(save(), N(R"([{"t":61,"irh":77,"irid":4}])"));
}

// A load that ends after the page closed changes nothing; the back arrow gives no result.
TEST_F(ConditionEditorTest, ClosedPageIgnoresLateLoadsAndBackGivesNothing) {
    open();
    // Popping the page and flushing destroys it before either list is answered.
    nav->pop();
    flush();
    EXPECT_FALSE(page);
    // Answering after the page is gone must change nothing and must not touch the destroyed page.
    codes.answerRf("[]");
    codes.answerIr("[]");
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ASSERT_TRUE(result);
    // The result object outlives the page but stays empty, so leaving with the back arrow yields
    // no condition group.
    EXPECT_FALSE(*result);
}

TEST_F(ConditionEditorTest, NamesFromTheModuleArePlainText) {
    ModuleVM m = fullModule();
    // The name contains markup and a line break. The label must show the tags literally and turn
    // the line break into a space.
    m.sensors_v1->front().name = QStringLiteral("<b>Hot</b>\nhouse");
    open("[]", m);
    QLabel* name = nullptr;
    for (QLabel* l : rows("sensorCard", "sensorRow")[0]->findChildren<QLabel*>())
        if (l->text().contains(QStringLiteral("Hot"))) name = l;
    ASSERT_TRUE(name);
    EXPECT_EQ(name->textFormat(), Qt::PlainText);
    EXPECT_EQ(name->text(), QStringLiteral("<b>Hot</b> house"));
    ConditionSectionCard* ir = card("irCard");
    codes.ir->complete({std::nullopt, QStringLiteral("<img src=x>\nline two")});
    auto* irError = child<ElidedLine>(QString(), ir);
    ASSERT_TRUE(waitUntil([&] { return irError->isVisibleTo(page); }));
    EXPECT_EQ(irError->label()->textFormat(), Qt::PlainText);
    // The error text also has its line break removed, so it stays on one line.
    EXPECT_FALSE(irError->label()->text().contains(QLatin1Char('\n')));
}

}  // namespace
