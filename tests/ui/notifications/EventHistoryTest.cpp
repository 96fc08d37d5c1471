// The reading, wording, ordering and grouping of a module's event history.
#include <gtest/gtest.h>

#include <QTimeZone>

#include "l10n/LanguageResolver.h"
#include "notifications/EventActorLabel.h"
#include "notifications/EventHistory.h"
#include "notifications/EventTimestamp.h"
#include "testkit/FreshState.h"
#include "utils/Errors.h"
#include "utils/Json.h"

namespace {

// Checks how a module's event history is read from JSON, given one time, worded as a sentence,
// labelled by who acted, and then counted, filtered, ordered and grouped into days. Each test
// builds events with ev, which parses JSON text and throws FormatError when a field has the wrong
// kind, and compares the results against tables of cases. ms turns an optional time into
// milliseconds, with -1 for none, so that a table can hold a missing time. The fixture applies
// English before and after each test, so that the Persian test cannot change the wording that
// later tests expect.
HistoryEvent ev(const char* text) { return HistoryEvent::fromJson(Json::parse(text)); }

qint64 ms(const std::optional<QDateTime>& t) { return t ? t->toMSecsSinceEpoch() : -1; }

class EventHistoryTest : public FreshStateTest {
protected:
    // The base set-up runs first; English is then applied, so that every expected English sentence
    // below holds.
    void SetUp() override {
        FreshStateTest::SetUp();
        applyLanguage(QStringLiteral("en"));
    }
    void TearDown() override {
        applyLanguage(QStringLiteral("en"));
        FreshStateTest::TearDown();
    }
};

TEST_F(EventHistoryTest, ParsesTimestampsOfEveryForm) {
    struct Case {
        const char* json;
        qint64 expectedMs;  // -1: none
    };
    // Ten-digit values read as seconds and thirteen-digit values as milliseconds. Numeric text is
    // trimmed, and a fraction is cut off (1700000000.9 gives 1700000000000). ISO text is read as
    // UTC. Zero, negatives, words, null, booleans, arrays and an overflowing 1e300 all give no
    // time.
    const Case cases[] = {
        {"1700000000", 1700000000000},
        {"1700000000123", 1700000000123},
        {"\" 1700000000 \"", 1700000000000},
        {"1700000000.9", 1700000000000},
        {"\"2024-05-01T10:00:00Z\"", 1714557600000},
        {"0", -1},
        {"-5", -1},
        {"\"soon\"", -1},
        {"null", -1},
        {"true", -1},
        {"[1]", -1},
        {"1e300", -1},
    };
    // A failing case prints its JSON text, so the row that failed can be found.
    for (const Case& c : cases)
        EXPECT_EQ(ms(parseEventTimestamp(Json::parse(c.json))), c.expectedMs) << c.json;
}

TEST_F(EventHistoryTest, ChoosesDeviceOrServerTime) {
    struct Case {
        const char* json;
        qint64 expectedMs;
    };
    // The device time is kept unless it looks unset or runs more than 300 s ahead of the server.
    // 1700000301 is 301 s ahead of 1700000000, so the server time wins. When only one time is
    // present it stands even if small, so ts 1000 gives 1000000 ms. With neither time the result
    // is the epoch.
    const Case cases[] = {
        // seconds and the same instant in milliseconds, server 10 s later: the device time
        {R"({"type":"SS_ARM","ts":1700000000,"ts_server":1700000010})", 1700000000000},
        {R"({"type":"SS_ARM","ts":1700000000000,"ts_server":1700000010})", 1700000000000},
        // a module clock never set: the server time
        {R"({"type":"SS_ARM","ts":1000,"ts_server":1700000010})", 1700000010000},
        // 300 s ahead is still shown, 301 s gives way
        {R"({"type":"SS_ARM","ts":1700000300,"ts_server":1700000000})", 1700000300000},
        {R"({"type":"SS_ARM","ts":1700000301,"ts_server":1700000000})", 1700000000000},
        // only one of them, or none
        {R"({"type":"SS_ARM","ts":1000})", 1000000},
        {R"({"type":"SS_ARM","ts_server":1700000000})", 1700000000000},
        {R"({"type":"SS_ARM"})", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ev(c.json).effectiveTimestamp().toMSecsSinceEpoch(), c.expectedMs) << c.json;
}

TEST_F(EventHistoryTest, WordsEachKind) {
    struct Case {
        const char* json;
        const char* sentence;
    };
    // Output numbers count from v1 plus one, so v1 0 is Output 1. msg2 replaces the number as the
    // name. The state comes from act, or else from v2. "×n" appears only when n is above 1, and
    // the seconds appear only next to that count. An unknown type is echoed, and a missing type
    // gives NA.
    const Case cases[] = {
        {R"({"type":"DOUT_CHANGE","v1":0})", "Output 1: Off"},
        {R"({"type":"DOUT_CHANGE","v1":0,"act":"on","n":3,"sec":10})", "Output 1: On ×3 · 10s"},
        {R"({"type":"DOUT_CHANGE","v1":0,"act":"on","n":1,"sec":10})", "Output 1: On"},
        {R"({"type":"DOUT_CHANGE","msg2":"Pump","v2":1,"n":2})", "Pump: On ×2"},
        {R"({"type":"DOUT_CHANGE","msg2":"Pump","act":"off","v2":1})", "Pump: Off"},
        {R"({"type":"DIN_CHANGE","v1":2,"v2":1})", "Input 2 became Active"},
        {R"({"type":"DIN_CHANGE"})", "Input 0 became Inactive"},
        {R"({"type":"ESP_BOOT","msg2":"power on"})", "Device booted - power on"},
        {R"({"type":"ESP_BOOT"})", "Device booted"},
        {R"({"type":"SCHED_RUN","v1":4})", "Schedule 4 executed"},
        {R"({"type":"SCHED_RECOVERY","msg2":"Lawn"})", "Schedule Lawn resumed after power loss"},
        {R"({"type":"IFTT_RUN","msg2":"Frost"})", "IFTTT task executed: Frost"},
        {R"({"type":"SCENE_RUN"})", "Scenes: "},
        {R"({"type":"OBJECT_CHANGE"})", "item: update"},
        {R"({"type":"OBJECT_CHANGE","entity":"schedule","msg2":"Night","op":"delete"})",
         "schedule Night: delete"},
        {R"({"type":"SS_TRG","msg2":"Hall"})", "Zone Hall triggered"},
        {R"({"type":"WHATEVER"})", "WHATEVER"},
        {R"({"v1":1})", "NA"},
        {R"({"type":"DEBUG"})", "DEBUG"},
        // the demo's short codes read as their kinds; an exact name wins
        {R"({"type":"ESP_ONL"})", "Device online"},
        {R"({"type":"ESP_OFL"})", "Device offline"},
        {R"({"type":"DO_CHG","v1":1,"v2":1})", "Output 2: On"},
        {R"({"type":"SCH_RUN","msg2":"Morning"})", "Schedule Morning executed"},
        {R"({"type":"SCH_RCV","v1":3})", "Schedule 3 resumed after power loss"},
        {R"({"type":"IFT_RUN"})", "IFTTT task executed"},
        {R"({"type":"SS_DSM"})", "Alarm disarmed"},
    };
    // Each sentence is compared as UTF-8 because the expected texts hold × and · characters.
    for (const Case& c : cases) EXPECT_EQ(ev(c.json).toEventStr(), QString::fromUtf8(c.sentence)) << c.json;
}

TEST_F(EventHistoryTest, RefusesFieldsOfTheWrongKind) {
    // Each case puts the wrong JSON kind in one field: text for a number, a fractional count, a
    // number or object for text, an array index, or an array as the whole event.
    for (const char* bad : {R"({"type":"SS_ARM","v1":"2"})", R"({"type":"SS_ARM","n":1.5})",
                            R"({"type":"SS_ARM","msg2":3})", R"({"type":"SS_ARM","msg":{}})",
                            R"({"type":"SS_ARM","ev":"x"})", R"({"type":"SS_ARM","index":[]})", "[1]"})
        EXPECT_THROW(ev(bad), FormatError) << bad;
    // Null fields count as absent, and a whole-number float such as 3.0 is accepted where an
    // integer is expected.
    EXPECT_NO_THROW(ev(R"({"type":"SS_ARM","v1":null,"msg2":null,"ev":2,"index":3.0})"));
}

TEST_F(EventHistoryTest, LabelsAndSummarisesActors) {
    // The name is trimmed and the phone is cut to its last four digits behind four dots. A phone
    // with fewer than four digits is dropped, and a blank name with a short phone gives an empty
    // label.
    EXPECT_EQ(eventActorLabel(QStringLiteral(" Sara "), QStringLiteral("+98 912 123 4567")),
              QStringLiteral("Sara · •••• 4567"));
    EXPECT_EQ(eventActorLabel(std::nullopt, QStringLiteral("4567")), QStringLiteral("•••• 4567"));
    EXPECT_EQ(eventActorLabel(QStringLiteral("Sara"), QStringLiteral("567")), QStringLiteral("Sara"));
    EXPECT_EQ(eventActorLabel(QStringLiteral("  "), QStringLiteral("12")), QString());
    EXPECT_EQ(eventActorFilterKey(QStringLiteral("sms"), std::nullopt, std::nullopt), QStringLiteral("sms"));
    // With no name or phone, the key falls back to the actor kind, and then to "Unknown".
    EXPECT_EQ(eventActorFilterKey(std::nullopt, std::nullopt, std::nullopt), QStringLiteral("Unknown"));
    // the same person filters under one key whatever the actor kind
    EXPECT_EQ(ev(R"({"a":"app","an":"Sara","ap4":"1234"})").actorFilterKey(),
              ev(R"({"a":"sms","an":"Sara","ap4":"001234"})").actorFilterKey());

    struct Case {
        const char* json;
        const char* summary;
    };
    // The summary joins the name, the actor as a phrase, and the connection. Unknown platforms and
    // connections are dropped. The local interface, schedules, inputs and automatic control leave
    // out the name. An unknown actor kind shows only the name, and an empty event shows nothing.
    const Case cases[] = {
        {R"({"a":"app","p":"ios","r":"remote","an":"Sara"})", "Sara · iOS app · Remote connection"},
        {R"({"a":"app","p":"linux"})", "App"},
        {R"({"a":"web","r":"x","an":"Ali"})", "Ali · Web app"},
        {R"({"a":"local","r":"local","an":"Sara"})", "Local web interface · Local connection"},
        {R"({"a":"remote","an":"Ali"})", "Ali · RF remote"},
        {R"({"a":"sms","ap4":"98765"})", "•••• 8765 · SMS"},
        {R"({"a":"schedule","an":"Ali"})", "Schedule"},
        {R"({"a":"input"})", "Physical input"},
        {R"({"a":"auto"})", "Automatic control"},
        {R"({"a":"robot","an":"Ali"})", "Ali"},
        {R"({})", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ev(c.json).actorSummary(), QString::fromUtf8(c.summary)) << c.json;
}

TEST_F(EventHistoryTest, CountsPillsAndFiltersByCategory) {
    const std::vector<HistoryEvent> events{
        ev(R"({"type":"ESP_ONLINE","ts":1700000000})"), ev(R"({"type":"ESP_OFFLINE","ts":1700000100})"),
        ev(R"({"type":"ESP_BOOT","ts":1700000200})"),   ev(R"({"type":"SS_TRG","ts":1700000300})"),
        ev(R"({"type":"SCENE_RUN","ts":1700000400})"),  ev(R"({"type":"OBJECT_CHANGE","ts":1700000500})"),
        ev(R"({"type":"ODD","ts":1700000600})")};
    // The pill counts need not add up to the total: four pills hold five of the seven events, so
    // two events fall in no pill.
    EXPECT_EQ(eventhistory::countFor(events, EventFilter::all), 7);
    EXPECT_EQ(eventhistory::countFor(events, EventFilter::system), 2);
    EXPECT_EQ(eventhistory::countFor(events, EventFilter::security), 1);
    EXPECT_EQ(eventhistory::countFor(events, EventFilter::schedule), 1);
    EXPECT_EQ(eventhistory::countFor(events, EventFilter::activity), 1);
    eventhistory::Selection sel;
    sel.pill = EventFilter::system;
    // The system view lists the offline event (ts +100) before the online one, because the newest
    // comes first.
    const eventhistory::View view = eventhistory::compute(events, sel);
    ASSERT_EQ(view.shown.size(), 2u);
    EXPECT_EQ(view.shown[0]->toEventStr(), QStringLiteral("Device offline"));
    EXPECT_EQ(view.shown[1]->toEventStr(), QStringLiteral("Device online"));
}

TEST_F(EventHistoryTest, OrdersNewestFirstAndLaterOfEqualTimesFirst) {
    const std::vector<HistoryEvent> events{
        ev(R"({"type":"SCHED_RUN","msg2":"first","ts":1700000000})"),
        ev(R"({"type":"SCHED_RUN","msg2":"none"})"),
        ev(R"({"type":"SCHED_RUN","msg2":"second","ts":1700000000})"),
        ev(R"({"type":"SCHED_RUN","msg2":"newest","ts":1700090000})"),
    };
    eventhistory::Selection sel;
    // A default Selection filters nothing, so all four events are shown.
    const eventhistory::View view = eventhistory::compute(events, sel);
    QStringList order;
    for (const HistoryEvent* e : view.shown) order << *e->msg2;
    // Equal times keep the later input first ("second" before "first"), and the event without a
    // time sorts last.
    EXPECT_EQ(order, (QStringList{"newest", "second", "first", "none"}));
    // The newest event is 90000 s (over a day) after the other two, so it has its own day. The two
    // equal-time events share the middle day, and the untimed event forms the third.
    ASSERT_EQ(view.days.size(), 3u);
    EXPECT_EQ(view.days[1].second.size(), 2u);
    // the event without a time falls on 1 January 1970
    EXPECT_EQ(view.days[2].first, eventhistory::dayLabel(QDateTime::fromMSecsSinceEpoch(0, Qt::UTC)));
}

TEST_F(EventHistoryTest, ClearsASelectionThatNoLongerOccurs) {
    std::vector<HistoryEvent> events{ev(R"({"type":"SS_ARM","an":"Sara","entity":"zone","op":"set"})"),
                                     ev(R"({"type":"SS_ARM","an":"Ali"})")};
    eventhistory::Selection sel;
    sel.actor = QStringLiteral("Sara");
    sel.entity = QStringLiteral("zone");
    sel.action = QStringLiteral("set");
    // compute takes the selection by reference; while every chosen value still occurs, the
    // selection is left as it was.
    EXPECT_EQ(eventhistory::compute(events, sel).shown.size(), 1u);
    EXPECT_EQ(sel.actor, QStringLiteral("Sara"));
    events.erase(events.begin());
    // Once the only event with that actor, entity and action is gone, compute clears all three
    // choices and shows what remains.
    const eventhistory::View view = eventhistory::compute(events, sel);
    EXPECT_FALSE(sel.actor);
    EXPECT_FALSE(sel.entity);
    EXPECT_FALSE(sel.action);
    EXPECT_EQ(view.shown.size(), 1u);
    // The remaining event has no entity field, so its type is offered as the entity option.
    EXPECT_EQ(view.entityOptions, QStringList{QStringLiteral("SS_ARM")});
}

TEST_F(EventHistoryTest, DayLabelStaysEnglishInPersian) {
    applyLanguage(QStringLiteral("fa"));
    // Noon local time keeps the date on 1 May in any time zone, so the label's day and weekday are
    // fixed.
    const QDateTime t(QDate(2024, 5, 1), QTime(12, 0), Qt::LocalTime);
    EXPECT_EQ(eventhistory::dayLabel(t), QStringLiteral("Wed 1 May"));
    // and the sentences follow the language
    EXPECT_NE(ev(R"({"type":"SS_ARM"})").toEventStr(), QStringLiteral("Alarm armed"));
}

}  // namespace
