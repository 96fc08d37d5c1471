/*
 * Checks how automation actions are read from JSON maps, written back, and turned into screen and
 * debug texts. ThenBase::fromMap picks the action kind from the map and returns the matching
 * subclass. Each case compares toMap with the wanted map, then reads that output again to show the
 * written form is stable. A fixture holding a FakeModuleView supplies output, schedule, scene and
 * mode names, so each naming fallback of to_string_for_ui can be checked.
 */
#include <gtest/gtest.h>

#include "FakeModuleView.h"
#include "automation/ThenBase.h"
#include "utils/Json.h"

namespace {

std::unique_ptr<ThenBase> read(const char* text) { return ThenBase::fromMap(J(text)); }

// Long keys (type, id, state, delay, duration, phone, codeId, irCodeId) and numbers given as
// strings are read, but writing uses only short keys, in one fixed order: t, i, s, dur, del.
// Absent required fields are written as null and absent optional ones are left out. Fields a kind
// does not keep, such as a scene's delay, are dropped.
TEST(Actions, ReadAliasesWriteShortKeysInOrder) {
    struct Case {
        const char* in;
        ThenType type;
        const char* out;
    };
    // For notifications only a dyn of 1 is kept, and then the message is dropped; a dyn of "0" or
    // true is left out, and 42 is written as the text "42". Cloud SMS always writes dyn 1 and
    // never its message.
    const Case cases[] = {
        {R"({"type":1,"id":"3","state":1,"delay":5})", ThenType::SWITCH, R"({"t":1,"i":3,"s":1,"del":5})"},
        {R"({"del":4,"dur":30,"s":2,"i":0,"t":1})", ThenType::SWITCH,
         R"({"t":1,"i":0,"s":2,"dur":30,"del":4})"},
        {R"({"t":1,"duration":" 10 ","i":null,"id":1})", ThenType::SWITCH,
         R"({"t":1,"i":1,"s":null,"dur":10})"},
        {R"({"t":1})", ThenType::SWITCH, R"({"t":1,"i":null,"s":null})"},
        {R"({"t":2,"message":"Hi","dyn":1})", ThenType::NOTIFY, R"({"t":2,"dyn":1})"},
        {R"({"t":2})", ThenType::NOTIFY, R"({"t":2,"message":null})"},
        {R"({"t":2,"message":42,"dyn":"0"})", ThenType::NOTIFY, R"({"t":2,"message":"42"})"},
        {R"({"t":2,"message":"x","dyn":true})", ThenType::NOTIFY, R"({"t":2,"message":"x"})"},
        {R"({"t":3,"phone":"+1 555 123 4567","message":"Alarm"})", ThenType::SMS,
         R"({"t":3,"ph":"+1 555 123 4567","message":"Alarm"})"},
        {R"({"t":3,"dyn":"1","ph":"+1"})", ThenType::SMS, R"({"t":3,"ph":"+1","dyn":1})"},
        {R"({"t":3})", ThenType::SMS, R"({"t":3,"ph":null,"message":null})"},
        {R"({"t":5,"ph":"+1 555 123 4567","message":"x"})", ThenType::CLOUD_SMS,
         R"({"t":5,"ph":"+1 555 123 4567","dyn":1})"},
        {R"({"t":"5"})", ThenType::CLOUD_SMS, R"({"t":5,"ph":null,"dyn":1})"},
        {R"({"t":4,"ph":"+1","duration":"20"})", ThenType::CALL, R"({"t":4,"ph":"+1","dur":20})"},
        {R"({"t":4,"dur":"x"})", ThenType::CALL, R"({"t":4,"ph":null,"dur":0})"},
        {R"({"t":10,"id":2})", ThenType::SCHED, R"({"t":10,"i":2})"},
        {R"({"t":11,"i":1,"del":5})", ThenType::SCENE, R"({"t":11,"i":1})"},  // delay dropped
        {R"({"t":12,"state":2})", ThenType::SECURITY_STATE, R"({"t":12,"s":2})"},
        {R"({"t":13,"codeId":4})", ThenType::IR_SEND, R"({"t":13,"irid":4})"},
        {R"({"t":13,"irCodeId":"7"})", ThenType::IR_SEND, R"({"t":13,"irid":7})"},
        {R"({"t":20})", ThenType::DELAY, R"({"t":20,"del":0})"},
        {R"({"type":"20","delay":"60"})", ThenType::DELAY, R"({"t":20,"del":60})"},
    };
    for (const auto& c : cases) {
        const auto a = read(c.in);
        EXPECT_EQ(a->getType(), c.type) << c.in;
        EXPECT_EQ(T(a->toMap()), T(J(c.out))) << c.in;
        // Reading the written map again must give the same map, so toMap output is a fixed point
        // of fromMap.
        EXPECT_EQ(T(ThenBase::fromMap(a->toMap())->toMap()), T(J(c.out))) << c.in;
    }
}

// Kinds 0 and 6, a map with no kind and a kind that is no number must all throw JsonTypeError; a
// read that returns counts as a failure.
TEST(Actions, KindOutsideTheTableFails) {
    for (const char* in : {R"({"t":0})", R"({"t":6})", R"({})", R"({"type":"x"})"}) {
        try {
            read(in);
            ADD_FAILURE() << in;
        } catch (const JsonTypeError& e) {
            EXPECT_TRUE(std::string(e.what()).starts_with("invalid type = ")) << e.what();
        }
    }
}

class ActionTexts : public ::testing::Test {
protected:
    // Output names: id 3 has no name and shows as 4; id 4 shows Pump; id 5 has an empty name and
    // shows 6; an id with no entry, such as 8, shows as Output 9.
    ActionTexts() {
        m.outputs[3] = {std::nullopt};
        m.outputs[4] = {QString("Pump")};
        m.outputs[5] = {QString("")};
        m.schedules.push_back(ScheduleM{.id = 1, .name = QString("Morning")});
        m.schedules.push_back(ScheduleM{.id = 4});
        // Scenes differ from outputs: an empty name is shown as is, leaving nothing after Run
        // scenario, while a missing name gives Scenario 4 and an unlisted id 9 gives Scenario 10.
        m.scenes[1] = {QString("Movie")};
        m.scenes[2] = {QString("")};
        m.scenes[3] = {std::nullopt};
        m.modeLabels = {{1, "Off"}, {2, "Away"}};
    }
    QString text(const char* in) const { return read(in)->to_string_for_ui(m); }
    FakeModuleView m;
};

TEST_F(ActionTexts, InEnglish) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"type":1,"id":"3","state":1,"delay":5})", "Turn output 4 On after 5 seconds delay"},
        {R"({"t":1,"i":4,"s":2,"dur":10})", "Toggle output Pump for 10 seconds"},
        {R"({"t":1,"i":5,"s":0,"dur":10,"del":2})", "Turn output 6 Off for 10 seconds after 2 seconds delay"},
        {R"({"t":1,"i":8,"s":1})", "Turn output Output 9 On"},
        {R"({"t":1})", "Turn output Output On"},
        {R"({"t":2,"dyn":1})", "Auto message"},
        {R"({"t":2,"message":"Hi"})", "Send notification"},
        {R"({"t":3,"ph":" +1 555 "})", "Send SMS to \u2066+1 555\u2069"},
        {R"({"t":3,"ph":"+1","dyn":1})", "Send SMS to \u2066+1\u2069 (Auto message)"},
        {R"({"t":3,"ph":""})", "Send SMS to -"},
        {R"({"t":5,"ph":"+1 555 123 4567"})", "Cloud SMS: \u2066+1 555 123 4567\u2069 (Auto message)"},
        {R"({"t":5})", "Cloud SMS: - (Auto message)"},
        {R"({"t":4,"ph":"  "})", "Call - (Keep connected)"},
        {R"({"t":4,"ph":"+1","dur":20})", "Call \u2066+1\u2069 (Missed call alert)"},
        {R"({"t":10,"i":2})", "Run schedule Schedule 3"},
        {R"({"t":10,"i":1})", "Run schedule Morning"},
        {R"({"t":10,"i":4})", "Run schedule 5"},
        {R"({"t":10})", "Run schedule ?"},
        {R"({"t":11,"i":1})", "Run scenario Movie"},
        {R"({"t":11,"i":2})", "Run scenario "},
        {R"({"t":11,"i":3})", "Run scenario Scenario 4"},
        {R"({"t":11,"i":9})", "Run scenario Scenario 10"},
        {R"({"t":11})", "Run scenario ?"},
        {R"({"t":12,"s":2})", "Security: Away"},
        {R"({"t":12,"s":9})", "Security: ?"},
        {R"({"t":12})", "Security: ?"},
        {R"({"t":13,"codeId":4})", "Send IR code #4"},
        {R"({"t":13})", "Send IR code #?"},
        {R"({"t":20})", "Wait for 0 seconds"},
        {R"({"t":20,"del":90})", "Wait for 90 seconds"},
    };
    // Phone numbers are trimmed and wrapped in the Unicode isolate marks U+2066 and U+2069; an
    // empty or blank number shows as -. A call with a duration reads Missed call alert.
    for (const auto& [in, want] : cases) EXPECT_EQ(text(in), QString::fromUtf8(want)) << in;
}

// The label lives only on the object: a non-blank one replaces #4 in the screen text, the written
// map keeps just t and irid, and a blank label falls back to the id.
TEST_F(ActionTexts, IrLabelIsShownButNeverWritten) {
    ThenIRSend a;
    a.irid = 4;
    a.label = QString("TV power");
    EXPECT_EQ(a.to_string_for_ui(m), "Send IR code TV power");
    EXPECT_EQ(T(a.toMap()), R"({"t":13,"irid":4})");
    a.label = QString("  ");
    EXPECT_EQ(a.to_string_for_ui(m), "Send IR code #4");
}

TEST(Actions, DebugTexts) {
    EXPECT_EQ(read(R"({"type":1,"id":"3","state":1,"delay":5})")->toString(),
              "ThenSwitch(id: 3, state: 1, duration: null, delay: 5)");
    EXPECT_EQ(read(R"({"t":2,"message":"Hi"})")->toString(), "ThenNotify(message: Hi)");
    EXPECT_EQ(read(R"({"t":10})")->toString(), "ThenSched(id: null)");
    EXPECT_EQ(read(R"({"t":11,"i":2})")->toString(), "ThenScene(id: 2)");
    EXPECT_EQ(read(R"({"t":20,"del":3})")->toString(), "ThenDelay(seconds: 3)");
}

}  // namespace
