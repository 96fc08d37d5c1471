// The pure part of the rules screen, the rule editor, the chooser and the action editors.
#include <gtest/gtest.h>

#include "automation/AutomationModuleView.h"
#include "automation/RuleEditorLogic.h"
#include "automation/ScheduleM.h"
#include "models/ModuleVM.h"
#include "models/ModuleVMAutomation.h"
#include "testkit/TestJson.h"
#include "utils/Json.h"

using namespace rule_edit;
using namespace std::chrono_literals;

namespace {

// Parses one rule from JSON text, for stored rules and table rows alike.
IFTTM rule(const char* text) { return IFTTM::fromMap(J(text)); }

// Builds default rules carrying only the given ids, in the given order, for the id search.
std::vector<IFTTM> rulesWithIds(std::vector<int64_t> ids) {
    std::vector<IFTTM> out;
    for (int64_t id : ids) {
        IFTTM r;
        r.i = id;
        out.push_back(r);
    }
    return out;
}

ThenPtr then(const char* text) { return ThenPtr(ThenBase::fromMap(J(text))); }

// Serialises the actions in list order as one JSON array text, the form the expected strings are
// compared in after N.
std::string written(const std::vector<ThenPtr>& actions) {
    Json out = Json::array();
    for (const ThenPtr& a : actions) out.push_back(a->toMap());
    return T(out);
}

// firstAvailableRuleId returns the lowest id from 1 that is not taken, filling gaps first: {}
// gives 1, {1, 2, 5} gives 3 and {2, 100} gives 1.
TEST(RuleEditorLogic, FirstFreeIdAndLimit) {
    std::vector<int64_t> all;
    for (int64_t i = 1; i <= 100; ++i) all.push_back(i);
    const struct {
        std::vector<int64_t> ids;
        int64_t expected;
    } cases[] = {
        {{}, 1}, {{1, 2, 5}, 3}, {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 13}, {{2, 100}, 1}, {all, 100}};
    for (const auto& c : cases) EXPECT_EQ(firstAvailableRuleId(rulesWithIds(c.ids)), c.expected);
    // 13 is above the limit: the screen refuses it.
    EXPECT_GT(firstAvailableRuleId(rulesWithIds({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})), kMaxRules);
}

// The first condition text comes from the first non-empty group, ifTotal counts conditions across
// all groups, and empty lists fall back to fixed texts.
TEST(RuleEditorLogic, CardTexts) {
    const AutomationModuleView& none = AutomationModuleView::none();
    const IFTTM timeOnly = rule(R"({"ifs":[[],[{"t":50,"st":3600,"et":7200}]],"thens":[]})");
    // Group 0 is empty, so the card shows group 1's time condition.
    EXPECT_EQ(firstIfText(timeOnly, none), timeOnly.ifs[1][0]->tostring_for_ui(none));
    EXPECT_EQ(ifTotal(timeOnly), 1);  // no "+n more" badge
    EXPECT_EQ(firstThenText(timeOnly, none), QStringLiteral("No actions"));

    const IFTTM three = rule(R"({"ifs":[[{"t":1,"i":0,"v":1},{"t":2,"i":1,"v":0}],[{"t":40,"i":0,"v":1}]],
                                 "thens":[{"t":20,"del":5},{"t":2,"dyn":1}]})");
    EXPECT_EQ(firstIfText(three, none), three.ifs[0][0]->tostring_for_ui(none));
    EXPECT_EQ(ifTotal(three), 3);
    // The badge counts conditions beyond the one shown: 3 − 1 gives "+2 more".
    EXPECT_EQ(moreBadge(ifTotal(three) - 1), QStringLiteral("+2 more"));
    EXPECT_EQ(firstThenText(three, none), three.thens[0]->to_string_for_ui(none));

    // Empty groups and no groups at all both read "No conditions".
    EXPECT_EQ(firstIfText(rule(R"({"ifs":[[],[]]})"), none), QStringLiteral("No conditions"));
    EXPECT_EQ(firstIfText(rule(R"({"ifs":[]})"), none), QStringLiteral("No conditions"));

    const struct {
        const char* json;
        const char* title;
    } titles[] = {{R"({"ifs":[],"n":"  "})", "Unnamed Automation"},
                  {R"({"ifs":[]})", "Unnamed Automation"},
                  {R"({"ifs":[],"n":" Porch "})", "Porch"}};
    // cardTitle trims the name; a blank or missing name gives "Unnamed Automation".
    for (const auto& c : titles) EXPECT_EQ(cardTitle(rule(c.json)), QString::fromUtf8(c.title)) << c.json;
}

// withEnabled returns a copy with only e set, 1 for true and 0 for false. Name, conditions,
// actions and rp come through as stored, and the condition is written in its full form with i2 and
// a decimal v.
TEST(RuleEditorLogic, SwitchSavesTheStoredRuleWithOnlyEnabledChanged) {
    const IFTTM stored =
        rule(R"({"i":4,"n":"Porch","ifs":[[{"t":1,"i":0,"v":1}]],"thens":[{"t":20,"del":5}],"rp":60})");
    EXPECT_EQ(
        T(withEnabled(stored, true).toMap()),
        N(R"({"i":4,"ifs":[[{"t":1,"i":0,"i2":null,"v":1.0}]],"thens":[{"t":20,"del":5}],"n":"Porch","e":1,"rp":60})"));
    EXPECT_EQ(withEnabled(stored, false).e, 0);
}

// moveAction takes (from, to) as a list reports a drop, where to is the slot in the old order
// before which the entry lands. Moving A to 2 puts it before C, giving BAC, and 3 puts it last.
// Dropping an entry on itself or just below it, or using an index outside 0..3 for to or 0..2 for
// from, changes nothing.
TEST(RuleEditorLogic, ReorderArithmetic) {
    // (old, new) as the list reports a drop, and the order that results from A B C.
    const struct {
        int from;
        int to;
        const char* order;
    } cases[] = {
        {0, 2, "BAC"},  // the first dropped below the second
        {0, 3, "BCA"}, {2, 0, "CAB"}, {1, 0, "BAC"},
        {1, 1, "ABC"}, {1, 2, "ABC"}, {3, 0, "ABC"},  // outside the list: nothing moves
        {0, 4, "ABC"},
    };
    for (const auto& c : cases) {
        std::vector<ThenPtr> list{then(R"({"t":10,"i":0})"), then(R"({"t":10,"i":1})"),
                                  then(R"({"t":10,"i":2})")};
        // Keeps the original entries so each entry in the moved list can be named by its old
        // position, A, B or C.
        const std::vector<ThenPtr> before = list;
        moveAction(list, c.from, c.to);
        std::string order;
        for (const ThenPtr& a : list)
            for (std::size_t k = 0; k < before.size(); ++k)
                if (a == before[k]) order += static_cast<char>('A' + k);
        EXPECT_EQ(order, c.order) << c.from << " -> " << c.to;
    }
    // reorderTarget turns a drop slot into the final index. Moving down from 0 to slot 2 lands at
    // index 1, because the entry's own slot is removed first; moving up from 2 to 0 stays 0.
    EXPECT_EQ(reorderTarget(0, 2), 1);
    EXPECT_EQ(reorderTarget(2, 0), 0);
}

// applyGroupResult takes the group index the editor opened (none for a new group) and the edited
// conditions. An emptied existing group is removed and an empty new one adds nothing. A non-empty
// result replaces the opened group in place or is appended.
TEST(RuleEditorLogic, ConditionEditorResults) {
    const auto group = [](const char* text) {
        std::vector<IfPtr> g;
        for (const Json& c : J(text)) g.push_back(IfBase::fromMap(c));
        return g;
    };
    const IFTTM start = rule(R"({"ifs":[[{"t":1,"i":0,"v":1}],[{"t":2,"i":1,"v":1}]]})");
    const struct {
        std::optional<std::size_t> opened;
        const char* result;
        std::size_t groups;
        const char* last;  // the last group's first condition kind as written
    } cases[] = {
        {0, "[]", 1, R"({"t":2,"i":1,"i2":null,"v":1.0})"},             // existing emptied: removed
        {std::nullopt, "[]", 2, R"({"t":2,"i":1,"i2":null,"v":1.0})"},  // new and empty: nothing added
        {1, R"([{"t":40,"i":0,"v":0}])", 2, R"({"t":40,"i":0,"i2":null,"v":0.0})"},  // replaced in place
        {std::nullopt, R"([{"t":40,"i":0,"v":1}])", 3, R"({"t":40,"i":0,"i2":null,"v":1.0})"},  // appended
    };
    // Each row starts again from the two-group rule and checks the group count and the first
    // condition of the last group.
    for (const auto& c : cases) {
        IFTTM r = start;
        applyGroupResult(r.ifs, c.opened, group(c.result));
        ASSERT_EQ(r.ifs.size(), c.groups) << c.result;
        EXPECT_EQ(T(r.ifs.back().front()->toMap()), N(c.last)) << c.result;
    }
}

TEST(RuleEditorLogic, ActionResultsKeepTheirPlaceOrAppend) {
    std::vector<ThenPtr> list{then(R"({"t":20,"del":5})"), then(R"({"t":10,"i":1})")};
    // The first action is replaced in place, then a new one is appended. A null result at index 1
    // leaves the list as it was, so the order is delay 90, schedule 1, scenario 4.
    applyActionResult(list, 0, then(R"({"t":20,"del":90})"));
    applyActionResult(list, std::nullopt, then(R"({"t":11,"i":4})"));
    applyActionResult(list, 1, nullptr);  // a cancelled editor
    EXPECT_EQ(written(list), N(R"([{"t":20,"del":90},{"t":10,"i":1},{"t":11,"i":4}])"));
}

// Sheet durations are cut to whole seconds, so 1500 ms gives 1. Anything under one second, 0
// included, gives none, for delays and repeat periods alike.
TEST(RuleEditorLogic, DurationsFromTheSheet) {
    const struct {
        std::chrono::milliseconds in;
        std::optional<int64_t> out;
    } cases[] = {{0ms, std::nullopt}, {900ms, std::nullopt}, {1000ms, 1}, {1500ms, 1}, {90s, 90},
                 {300s, 300}};
    for (const auto& c : cases) {
        EXPECT_EQ(delayFrom(c.in), c.out) << c.in.count();
        EXPECT_EQ(periodFrom(c.in), c.out) << c.in.count();
    }
    // A missing or zero repeat period both read "Disabled"; other values use the schedule duration
    // format.
    EXPECT_EQ(repeatPeriodLabel(std::nullopt), QStringLiteral("Disabled"));
    EXPECT_EQ(repeatPeriodLabel(0), QStringLiteral("Disabled"));
    EXPECT_EQ(repeatPeriodLabel(300), ScheduleM::duration_to_readable(300));
}

// finishForSave rejects a missing or empty name but accepts a single blank. On success it keeps rp
// for a module at 4.34+118, clears it for one at 4.33+117, and turns rp 0 into none, so the
// written rule has no "rp" key.
TEST(RuleEditorLogic, SaveChecksNameAndRepeatPeriod) {
    ModuleVM old;
    old.v = QStringLiteral("4.33+117");
    ModuleVM fresh;
    fresh.v = QStringLiteral("4.34+118");
    const struct {
        const char* json;
        const ModuleVM* module;
        bool error;
        std::optional<int64_t> rp;
    } cases[] = {
        {R"({"ifs":[],"rp":60})", &fresh, true, 60},
        {R"({"ifs":[],"n":"","rp":60})", &fresh, true, 60},
        {R"({"ifs":[],"n":" ","rp":60})", &fresh, false, 60},  // a blank is a name
        {R"({"ifs":[],"n":"a","rp":60})", &old, false, std::nullopt},
        {R"({"ifs":[],"n":"a","rp":0})", &fresh, false, std::nullopt},
    };
    for (const auto& c : cases) {
        IFTTM r = rule(c.json);
        const std::optional<QString> error = finishForSave(r, *c.module);
        EXPECT_EQ(error.has_value(), c.error) << c.json;
        if (error) EXPECT_EQ(*error, QStringLiteral("If-Then name cannot be empty"));
        if (!error) EXPECT_EQ(r.rp, c.rp) << c.json;
        if (!error && !c.rp) EXPECT_FALSE(r.toMap().contains("rp")) << c.json;
    }
}

// thenOptions lists action kinds by code in a fixed order, each with an enabled flag. Code 1
// appears only when the module has an output, 12 with the security flag from 4.35+119 (not
// 4.34+118), 13 with the IR flag, and 3 and 4 with the SIM flag. Code 5 appears from 4.98+192 and
// is enabled only when remote_transport is 2; 20, 10, 11 and 2 appear for every module here.
TEST(RuleEditorLogic, ChooserGates) {
    // Writes each option as its code, with "-off" for a disabled one, separated by spaces.
    const auto kinds = [](const ModuleVM& m) {
        std::string out;
        for (const ThenOption& o : thenOptions(m))
            out += std::to_string(o.kind.code()) + (o.enabled ? "" : "-off") + " ";
        return out;
    };
    const auto module = [](bool outputs, int64_t flags, const char* v, std::optional<int64_t> rt) {
        ModuleVM m;
        if (outputs) m.douts = std::vector<ModuleDOut>{ModuleDOut{}};
        m.config_flags = ConfigFlags(flags);
        m.v = QString::fromLatin1(v);
        m.remote_transport = rt;
        return m;
    };
    const struct {
        ModuleVM m;
        const char* expected;
    } cases[] = {
        {module(false, 0, "4.10+100", std::nullopt), "20 10 11 2 "},  // no "Devices"
        {module(true, 0, "4.10+100", std::nullopt), "1 20 10 11 2 "},
        {module(false, ConfigFlags::kSecuritySystem, "4.35+119", std::nullopt), "12 20 10 11 2 "},
        {module(false, ConfigFlags::kSecuritySystem, "4.34+118", std::nullopt), "20 10 11 2 "},
        {module(false, ConfigFlags::kIrTransmit, "4.10+100", std::nullopt), "20 10 11 13 2 "},
        {module(false, 0, "4.97+191", 2), "20 10 11 2 "},
        {module(false, 0, "4.98+192", 2), "20 10 11 2 5 "},
        {module(false, 0, "4.98+192", 1), "20 10 11 2 5-off "},
        {module(false, 0, "4.98+192", std::nullopt), "20 10 11 2 5-off "},
        {module(false, ConfigFlags::kSimHardware, "4.10+100", std::nullopt), "20 10 11 2 3 4 "},
    };
    for (const auto& c : cases) EXPECT_EQ(kinds(c.m), c.expected) << c.m.v->toStdString();
    // A blank action of every offered kind.
    for (ThenType k :
         {ThenType::SWITCH, ThenType::NOTIFY, ThenType::SMS, ThenType::CLOUD_SMS, ThenType::CALL,
          ThenType::SCHED, ThenType::SCENE, ThenType::SECURITY_STATE, ThenType::IR_SEND, ThenType::DELAY})
        EXPECT_EQ(blankAction(k)->getType(), k);
    EXPECT_EQ(T(blankAction(ThenType::CALL)->toMap()), N(R"({"t":4,"ph":null,"dur":0})"));
    EXPECT_EQ(T(blankAction(ThenType::DELAY)->toMap()), N(R"({"t":20,"del":0})"));
}

TEST(RuleEditorLogic, PickerLabels) {
    // Labels count from 1, so index 0 is "Schedule 1"; an empty or missing name falls back to that
    // label, and any other name is shown as is.
    EXPECT_EQ(scheduleLabel(0, std::nullopt), QStringLiteral("Schedule 1"));
    EXPECT_EQ(scheduleLabel(3, QStringLiteral("")), QStringLiteral("Schedule 4"));
    EXPECT_EQ(scheduleLabel(3, QStringLiteral("Lawn")), QStringLiteral("Lawn"));
    EXPECT_EQ(sceneLabel(4, QStringLiteral("")), QStringLiteral("Scenario 5"));
}

// filterPhoneText keeps digits, plus signs, parentheses, hyphens and spaces, turns Persian and
// Arabic-Indic digits into ASCII, and drops letters, # and *. filterDigits keeps only digits and
// stops at nine, so "+1 (555) 123-4567" gives 155512345.
TEST(RuleEditorLogic, DigitAndPhoneFilters) {
    const struct {
        const char* in;
        const char* phone;
        const char* digits;
    } cases[] = {
        {"+1 (555) 123-4567", "+1 (555) 123-4567", "155512345"},
        {"۰۹۱۲", "0912", "0912"},  // Persian and Arabic-Indic digits are kept, as ASCII
        {"٠١٢abc#*", "012", "012"},
        {"12a3", "123", "123"},
        {"12345678901", "12345678901", "123456789"},  // at most 9 digits in a digit field
    };
    for (const auto& c : cases) {
        EXPECT_EQ(filterPhoneText(QString::fromUtf8(c.in)), QString::fromUtf8(c.phone)) << c.in;
        EXPECT_EQ(filterDigits(QString::fromUtf8(c.in)), QString::fromUtf8(c.digits)) << c.in;
    }
    // readSeconds trims the text and reads Persian digits too; it gives none for empty text or the
    // ten-digit 1234567890.
    EXPECT_EQ(readSeconds(QStringLiteral(" 15 ")), 15);
    EXPECT_EQ(readSeconds(QString()), std::nullopt);
    EXPECT_EQ(readSeconds(QStringLiteral("1234567890")), std::nullopt);
    EXPECT_EQ(readSeconds(QString::fromUtf8("۱۲")), 12);
}

// A plain SMS needs only some digit, so "5" passes, while a text of only brackets, hyphens, plus
// signs and spaces asks for a number. Per these rows, a cloud SMS with a leading + needs a first
// digit other than 0 and two to 15 digits. A number starting with 0 must start 09 and hold 11
// digits, and a + anywhere but first is invalid.
TEST(RuleEditorLogic, PhoneChecksOfSmsAndCloudSms) {
    const QString enter = QStringLiteral("Please enter your phone number");
    const QString invalid = QStringLiteral("Invalid phone number");
    const struct {
        const char* phone;
        std::optional<QString> sms;
        std::optional<QString> cloud;
    } cases[] = {
        {"5", std::nullopt, invalid},
        {"0912 345 6789", std::nullopt, std::nullopt},
        {"+1 (555) 123-4567", std::nullopt, std::nullopt},
        {"+0123", std::nullopt, invalid},
        {"+5", std::nullopt, invalid},
        {"08123456789", std::nullopt, invalid},
        {"0912345678", std::nullopt, invalid},    // 10 digits
        {"091234567890", std::nullopt, invalid},  // 09 and 10 digits
        {"12+34", std::nullopt, invalid},
        {"+123456789012345", std::nullopt, std::nullopt},  // 15 digits
        {"+1234567890123456", std::nullopt, invalid},      // 16 digits
        {" ()-+ ", enter, enter},
        {"", enter, enter},
    };
    for (const auto& c : cases) {
        ThenSms sms;
        const EditorErrors e = saveSms(sms, {QString::fromUtf8(c.phone), QStringLiteral("Hi"), false});
        EXPECT_EQ(e.phone, c.sms) << c.phone;
        ThenCloudSms cloud;
        const EditorErrors ce = saveSms(cloud, {QString::fromUtf8(c.phone), QString(), true});
        EXPECT_EQ(ce.phone, c.cloud) << c.phone;
        if (!c.cloud)
            EXPECT_EQ(cloud.ph, QString::fromUtf8(c.phone).trimmed()) << c.phone;  // stored as typed
    }
}

// The switch takes its timings as numbers, an automatic notify writes dyn 1 and drops the old
// message, and the SMS trims phone and message. A call saved with its second input false writes
// dur 0 without reading its ring text "abc".
TEST(RuleEditorLogic, ActionsWrittenByTheEditors) {
    ThenSwitch sw;
    ASSERT_TRUE(saveSwitch(sw, {2, 2, QStringLiteral("10"), QStringLiteral("5")}).ok());
    ThenNotify notify;
    notify.message = QStringLiteral("old");
    ASSERT_TRUE(saveNotify(notify, {QString(), QString(), true}).ok());
    ThenSms sms;
    ASSERT_TRUE(saveSms(sms, {QStringLiteral(" 0912 345 6789 "), QStringLiteral(" Hi \n"), false}).ok());
    ThenCloudSms cloud;
    ASSERT_TRUE(saveSms(cloud, {QStringLiteral("+1 (555) 123-4567"), QString(), true}).ok());
    ThenCall call;
    ASSERT_TRUE(saveCall(call, {QStringLiteral("+49 30 1234"), false, QStringLiteral("abc")}).ok());
    const std::string all =
        T(Json::array({sw.toMap(), notify.toMap(), sms.toMap(), cloud.toMap(), call.toMap()}));
    EXPECT_EQ(
        all,
        N(R"([{"t":1,"i":2,"s":2,"dur":10,"del":5},{"t":2,"dyn":1},{"t":3,"ph":"0912 345 6789","message":"Hi"},
                         {"t":5,"ph":"+1 (555) 123-4567","dyn":1},{"t":4,"ph":"+49 30 1234","dur":0}])"));
}

// Output is checked before state, and a notice leaves the action as it was, with i 7 and del 3
// still set. On success a typed 0 duration is written as 0, a cleared delay removes "del", and "
// 12 " is trimmed to 12.
TEST(RuleEditorLogic, SwitchChecks) {
    const struct {
        std::optional<int64_t> output;
        std::optional<int64_t> state;
        const char* dur;
        const char* del;
        const char* notice;  // nullptr: saved
        const char* written;
    } cases[] = {
        {std::nullopt, std::nullopt, "", "", "Select an output", R"({"t":1,"i":7,"s":null,"del":3})"},
        {1, std::nullopt, "", "", "Select an action", R"({"t":1,"i":7,"s":null,"del":3})"},
        {1, 0, "0", "", nullptr, R"({"t":1,"i":1,"s":0,"dur":0})"},  // 0 kept, cleared delay removed
        {7, 1, "", " 12 ", nullptr, R"({"t":1,"i":7,"s":1,"del":12})"},
    };
    for (const auto& c : cases) {
        ThenSwitch a;
        a.i = 7;
        a.del = 3;
        const EditorErrors e =
            saveSwitch(a, {c.output, c.state, QString::fromUtf8(c.dur), QString::fromUtf8(c.del)});
        EXPECT_EQ(e.notice, c.notice ? std::optional<QString>(QString::fromUtf8(c.notice)) : std::nullopt);
        EXPECT_EQ(T(a.toMap()), N(c.written)) << c.written;
    }
}

// A notify message is required unless the automatic flag is set, and whitespace-only text counts
// as empty and keeps the old message. A saved message is trimmed at both ends but keeps its inner
// line breaks.
TEST(RuleEditorLogic, MessageChecks) {
    const QString fill = QStringLiteral("Please fill in the required fields");
    const struct {
        const char* message;
        bool dyn;
        std::optional<QString> error;
        const char* written;
    } cases[] = {
        {"", false, fill, R"({"t":2,"message":"old"})"},
        {"  \n ", false, fill, R"({"t":2,"message":"old"})"},
        {"\n Line one\nLine two \n", false, std::nullopt, R"({"t":2,"message":"Line one\nLine two"})"},
        {"", true, std::nullopt, R"({"t":2,"dyn":1})"},
    };
    for (const auto& c : cases) {
        ThenNotify n;
        n.message = QStringLiteral("old");
        EXPECT_EQ(saveNotify(n, {QString(), QString::fromUtf8(c.message), c.dyn}).message, c.error);
        EXPECT_EQ(T(n.toMap()), N(c.written));
    }
    // A plain SMS checks its number before its message.
    ThenSms sms;
    // With both fields empty only the phone error is set, so the message is checked only once the
    // phone passes.
    const EditorErrors both = saveSms(sms, {QString(), QString(), false});
    EXPECT_TRUE(both.phone && !both.message);
    EXPECT_EQ(saveSms(sms, {QStringLiteral("1"), QString(), false}).message, fill);
    // Switching the automatic message on drops an earlier text.
    sms.message = QStringLiteral("old");
    ASSERT_TRUE(saveSms(sms, {QStringLiteral("1"), QStringLiteral("old"), true}).ok());
    EXPECT_EQ(T(sms.toMap()), N(R"({"t":3,"ph":"1","dyn":1})"));
}

// When the second input is true, the ring text must read as 1 to 3600 s, so 0, 3601 and empty fail
// with "Enter a number". When it is false, the ring is not checked and dur is 0. An empty phone is
// reported ahead of any ring error.
TEST(RuleEditorLogic, CallChecks) {
    const QString number = QStringLiteral("Enter a number");
    const struct {
        const char* phone;
        bool missed;
        const char* ring;
        const char* field;  // the field with an error, or ""
        int64_t dur;
    } cases[] = {
        {"+1", true, "1", "", 1},         {"+1", true, "3600", "", 3600},
        {"+1", true, "0", "duration", 0}, {"+1", true, "3601", "duration", 0},
        {"+1", true, "", "duration", 0},  {"+1", false, "3601", "", 0},
        {"", true, "", "phone", 0},  // the number first
    };
    for (const auto& c : cases) {
        ThenCall call;
        const EditorErrors e =
            saveCall(call, {QString::fromUtf8(c.phone), c.missed, QString::fromUtf8(c.ring)});
        const std::string field = e.phone ? "phone" : e.duration ? "duration" : "";
        EXPECT_EQ(field, c.field) << c.ring;
        if (e.duration) EXPECT_EQ(*e.duration, number);
        if (e.ok()) EXPECT_EQ(call.dur, c.dur) << c.ring;
    }
}

// Log lines name only the action kind, plus the output index for a switch, and never include the
// phone number or message text.
TEST(RuleEditorLogic, LogLinesHoldNeitherNumbersNorTexts) {
    ThenSms sms;
    sms.ph = QStringLiteral("+15551234567");
    sms.message = QStringLiteral("secret text");
    ThenCall call;
    call.ph = QStringLiteral("0912 345 6789");
    ThenSwitch sw;
    sw.i = 2;
    EXPECT_EQ(actionLogLine(sms), QStringLiteral("then = SMS"));
    EXPECT_EQ(actionLogLine(call), QStringLiteral("then = CALL"));
    EXPECT_EQ(actionLogLine(sw), QStringLiteral("then = SWITCH output 2"));
}

}  // namespace
