// The rules screen (cards, empty, at the limit), the rule editor (new and full), the action kind
// chooser, each action editor new and with its errors, and the pickers with items, empty, loading and
// failed.
#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "Gallery.h"
#include "automation/IFTTDetailsV.h"
#include "automation/IFTTHomeV.h"
#include "automation/IFTT_thenSelectTypeV.h"
#include "automation/RuleActionPickers.h"
#include "automation/RuleEditorLogic.h"
#include "automation/ScheduleM.h"
#include "automation/ThenEditors.h"
#include "models/SceneM.h"
#include "models/security/SSState.h"
#include "records/IRCodeM.h"
#include "schedules/DraftLookup.h"
#include "schedules/DraftWatch.h"
#include "utils/Json.h"

namespace {

// Parses a JSON text and builds an IFTTM from the resulting map.
IFTTM rule(const char* json) { return IFTTM::fromMap(Json::parse(json)); }

// The third rule has a whitespace-only name, an empty first condition group and no actions.
const char* const kRules[] = {
    R"({"i":1,"n":"Porch light at motion","e":1,"ifs":[[{"t":1,"i":0,"v":1},{"t":50,"st":64800,"et":82800,"dw":127}],[{"t":2,"i":1,"v":1}]],
        "thens":[{"t":1,"i":1,"s":1,"dur":120},{"t":2,"dyn":1}]})",
    R"({"i":2,"n":"Night alarm with a long name that does not fit on one line","e":0,"ifs":[[{"t":70,"i":0,"i2":0,"v":4}]],
        "thens":[{"t":3,"ph":"0912 345 6789","message":"Alarm"},{"t":4,"ph":"+49 30 1234","dur":20},{"t":20,"del":60}]})",
    R"({"i":5,"n":"  ","ifs":[[],[{"t":40,"i":0,"v":0}]],"thens":[]})",
};

// The module has two inputs, four outputs, two schedules, two scenes and the three rules from
// kRules. It is rebuilt on every call.
ModuleVmPtr module() {
    auto m = std::make_shared<ModuleVM>();
    m->mid = QStringLiteral("A1B2C3");
    m->name = QStringLiteral("Garden");
    m->v = QStringLiteral("4.98+192");
    m->remote_transport = 1;
    m->config_flags =
        ConfigFlags(ConfigFlags::kSecuritySystem | ConfigFlags::kIrTransmit | ConfigFlags::kSimHardware);
    for (int64_t id : {0, 1}) {
        ModuleDIn d;
        d.id = id;
        m->dins.push_back(d);
    }
    m->douts = std::vector<ModuleDOut>{};
    const char* names[] = {"Porch lamp", "", "Garden pump", "Gate"};
    for (int64_t id = 0; id < 4; ++id) {
        ModuleDOut d;
        d.id = id;
        // An empty name string leaves the output unnamed, because the first character is the
        // terminating zero. This makes output 1 the unnamed one.
        if (*names[id]) d.name = QString::fromUtf8(names[id]);
        m->douts->push_back(d);
    }
    std::vector<ScheduleM> scheds;
    for (int64_t id : {0, 1}) {
        ScheduleM s;
        s.id = id;
        // Only schedule 1 and scene 2 get a name. Schedule 0 and scene 4 keep none.
        if (id == 1) s.name = QStringLiteral("Evening watering");
        scheds.push_back(s);
    }
    m->scheds = std::make_shared<const std::vector<ScheduleM>>(scheds);
    std::vector<SceneM> scenes;
    for (int64_t id : {2, 4}) {
        SceneM s;
        s.id = id;
        if (id == 2) s.name = QStringLiteral("Movie night");
        scenes.push_back(s);
    }
    m->scenes = std::make_shared<const std::vector<SceneM>>(scenes);
    std::vector<IFTTM> rules;
    for (const char* r : kRules) rules.push_back(rule(r));
    m->ifts = std::make_shared<const std::vector<IFTTM>>(rules);
    return m;
}

ModuleVmPtr withRules(std::vector<IFTTM> rules) {
    // The model is copied from a fresh module() before ifts is replaced, so everything except the
    // rules matches module().
    auto m = std::make_shared<ModuleVM>(*module());
    m->ifts = std::make_shared<const std::vector<IFTTM>>(std::move(rules));
    return m;
}

// Builds 12 rules, cycling through kRules by i % 3. For example, i = 1 takes kRules[1] and i = 3
// takes kRules[0]. Each copy is renumbered to i and renamed "Rule i", and i = 4, 8 and 12 are
// disabled.
ModuleVmPtr atLimit() {
    std::vector<IFTTM> rules;
    for (int i = 1; i <= 12; ++i) {
        IFTTM r = rule(kRules[i % 3]);
        r.i = i;
        r.name = QStringLiteral("Rule %1").arg(i);
        r.e = i % 4 == 0 ? 0 : 1;
        rules.push_back(r);
    }
    return withRules(rules);
}

IFTTM fullRule() {
    return rule(R"({"i":3,"n":"Porch","e":1,"rp":300,
        "ifs":[[{"t":1,"i":0,"v":1},{"t":50,"st":64800,"et":82800,"dw":127}],[{"t":40,"i":0,"v":0,"to":30}]],
        "thens":[{"t":1,"i":2,"s":1},{"t":20,"del":60},{"t":1,"i":2,"s":0},{"t":5,"ph":"+1 (555) 123-4567","dyn":1}]})");
}

// Clicks Save on the first ThenEditorPage found in the window, and does nothing if there is none.
void clickSave(QWidget* window) {
    if (auto* page = window->findChild<ThenEditorPage*>()) page->saveButton()->click();
}

// ThenBase::fromMap picks the concrete type from the JSON. static_pointer_cast does no check, so A
// must match that type.
template <class A>
std::shared_ptr<A> action(const char* json) {
    auto a = std::shared_ptr<ThenBase>(ThenBase::fromMap(Json::parse(json)));
    return std::static_pointer_cast<A>(a);
}

// Every picker entry uses the full-rule editor as its backdrop, and open runs on the window after
// it is built.
void picker(const QString& name, std::function<void(QWidget*)> open) {
    Gallery::add({name, {480, 720}, [] { return new IFTTDetailsV(fullRule(), module()); }, std::move(open)});
}

// The picker is parented to the window and opened at once. The callers then fill it with rows, a
// loading state or a failure.
RuleListPicker* newPicker(QWidget* window, const QString& title, const QString& empty) {
    auto* p = new RuleListPicker(window, title, empty);
    p->open();
    return p;
}

GalleryRegistrar ruleEditorShots([] {
    Gallery::add({QStringLiteral("rules-screen"), {480, 800}, [] { return new IFTTHomeV(module()); }});
    Gallery::add(
        {QStringLiteral("rules-screen-empty"), {480, 800}, [] { return new IFTTHomeV(withRules({})); }});
    Gallery::add({QStringLiteral("rules-screen-limit"), {480, 800}, [] { return new IFTTHomeV(atLimit()); }});
    Gallery::add({QStringLiteral("rules-screen-unreadable"), {480, 800}, [] {
                      auto m = std::make_shared<ModuleVM>(*module());
                      // Only the copy's unreadable count is set to 2. Its rules are still the ones
                      // from kRules.
                      m->ifts_unreadable.count = 2;
                      return new IFTTHomeV(m);
                  }});
    Gallery::add({QStringLiteral("rules-editor-new"), {480, 900}, [] {
                      // A new rule has no conditions or actions, only an id and e = 1.
                      IFTTM fresh;
                      fresh.i = 3;
                      fresh.e = 1;
                      return new IFTTDetailsV(fresh, module());
                  }});
    Gallery::add({QStringLiteral("rules-editor-full"), {480, 1300}, [] {
                      return new IFTTDetailsV(fullRule(), module());
                  }});
    // The rule was deleted on the module while the editor was open: the draft stays, a bar says so.
    Gallery::add({QStringLiteral("rules-editor-deleted-on-module"),
                  {480, 900},
                  [] { return new IFTTDetailsV(fullRule(), withRules({fullRule()})); },
                  [](QWidget* w) {
                      // The page was built against a module that holds this rule. Comparing it
                      // with a module that has no rules makes the draft's rule missing.
                      if (auto* page = w->findChild<IFTTDetailsV*>())
                          page->draftWatch()->compareWith(withRules({}));
                  }});
    // The action being edited changed on the module: the step editor keeps the draft and says so.
    Gallery::add(
        {QStringLiteral("rules-switch-changed-on-module"),
         {480, 900},
         [] {
             const ModuleVmPtr stored = withRules({fullRule()});
             // The page edits a clone of the rule's first action. The watch looks up the stored
             // rule by its i and tracks only that rule's first action as a map, or nullopt when
             // the rule has no actions.
             auto* page = new IFTT_thenSwitchV(std::static_pointer_cast<ThenSwitch>(std::shared_ptr<ThenBase>(
                                                   fullRule().thens.front()->clone())),
                                               stored);
             page->setWatch(new DraftWatch(
                 *stored, draft_lookup::step(*stored, &ModuleVM::ifts, &IFTTM::i, fullRule().i, std::nullopt,
                                             [](const IFTTM& r) -> std::optional<Json> {
                                                 if (r.thens.empty()) return std::nullopt;
                                                 return r.thens.front()->toMap();
                                             })));
             return page;
         },
         [](QWidget* w) {
             // Only the first action is replaced. Comparing with a module that holds this changed
             // rule makes the watched action differ from the draft.
             IFTTM changed = fullRule();
             changed.thens.front() = ThenPtr(ThenBase::fromMap(Json::parse(R"({"t":1,"i":2,"s":0})")));
             if (auto* page = w->findChild<ThenEditorPage*>())
                 page->draftWatch()->compareWith(withRules({changed}));
         }});
    Gallery::add(
        {QStringLiteral("rules-chooser"), {480, 1100}, [] { return new IFTT_thenSelectTypeV(module()); }});

    Gallery::add({QStringLiteral("rules-switch-new"), {480, 900}, [] {
                      return new IFTT_thenSwitchV(std::make_shared<ThenSwitch>(), module());
                  }});
    Gallery::add({QStringLiteral("rules-switch-filled"), {480, 900}, [] {
                      return new IFTT_thenSwitchV(
                          action<ThenSwitch>(R"({"t":1,"i":1,"s":2,"dur":10,"del":5})"), module());
                  }});
    // Each error entry clicks Save on an empty or incomplete action, so the editor shows its
    // validation messages.
    Gallery::add({QStringLiteral("rules-switch-error"),
                  {480, 900},
                  [] { return new IFTT_thenSwitchV(std::make_shared<ThenSwitch>(), module()); },
                  clickSave});
    Gallery::add({QStringLiteral("rules-notify-new"), {480, 700}, [] {
                      return new IFTT_thenNotifyV(std::make_shared<ThenNotify>());
                  }});
    Gallery::add({QStringLiteral("rules-notify-error"),
                  {480, 700},
                  [] { return new IFTT_thenNotifyV(std::make_shared<ThenNotify>()); },
                  clickSave});
    Gallery::add({QStringLiteral("rules-notify-auto"), {480, 700}, [] {
                      return new IFTT_thenNotifyV(action<ThenNotify>(R"({"t":2,"dyn":1})"));
                  }});
    Gallery::add({QStringLiteral("rules-sms-new"), {480, 800}, [] {
                      return new IFTT_thenSmsV(std::make_shared<ThenSms>());
                  }});
    Gallery::add({QStringLiteral("rules-sms-error"),
                  {480, 800},
                  [] { return new IFTT_thenSmsV(action<ThenSms>(R"({"t":3,"ph":"0912 345 6789"})")); },
                  clickSave});
    Gallery::add({QStringLiteral("rules-sms-phone-error"),
                  {480, 800},
                  [] { return new IFTT_thenSmsV(std::make_shared<ThenSms>()); },
                  clickSave});
    Gallery::add({QStringLiteral("rules-cloudsms-new"), {480, 700}, [] {
                      return new IFTT_thenSmsV(std::make_shared<ThenCloudSms>());
                  }});
    Gallery::add({QStringLiteral("rules-cloudsms-error"),
                  {480, 700},
                  [] { return new IFTT_thenSmsV(action<ThenSms>(R"({"t":5,"ph":"+0123","dyn":1})")); },
                  clickSave});
    Gallery::add({QStringLiteral("rules-call-new"), {480, 900}, [] {
                      return new IFTT_thenCallV(std::make_shared<ThenCall>());
                  }});
    Gallery::add({QStringLiteral("rules-call-missed"), {480, 900}, [] {
                      return new IFTT_thenCallV(action<ThenCall>(R"({"t":4,"ph":"+49 30 1234","dur":30})"));
                  }});
    Gallery::add({QStringLiteral("rules-call-error"),
                  {480, 900},
                  [] { return new IFTT_thenCallV(action<ThenCall>(R"({"t":4,"ph":"","dur":3601})")); },
                  [](QWidget* window) {
                      // The first save runs with an empty phone and a duration of 3601. The phone
                      // is then filled in and Save is clicked again, so the capture shows what is
                      // left after only the phone is fixed.
                      clickSave(window);
                      if (auto* page = window->findChild<IFTT_thenCallV*>()) {
                          page->phoneField()->setText(QStringLiteral("+49 30 1234"));
                          page->saveButton()->click();
                      }
                  }});

    // The empty-list text is translated once and captured by value in the pickers that use it.
    const QString nothing = QCoreApplication::translate("RuleActionPickers", "Nothing available.");
    picker(QStringLiteral("rules-picker-schedules"), [nothing](QWidget* w) {
        auto* p = newPicker(w, QCoreApplication::translate("RuleActionPickers", "Select Schedule"), nothing);
        // Two schedule rows: the first is labelled by scheduleLabel for id 0, which has no name;
        // the second uses the schedule's own name.
        p->setRows({{QStringLiteral("schedule"), rule_edit::scheduleLabel(0, std::nullopt), {}, true, false},
                    {QStringLiteral("schedule"), QStringLiteral("Evening watering"), {}, true, false}});
    });
    picker(QStringLiteral("rules-picker-scenes-empty"), [nothing](QWidget* w) {
        newPicker(w, QCoreApplication::translate("RuleActionPickers", "Select Scenario"), nothing);
    });
    picker(QStringLiteral("rules-picker-security"), [](QWidget* w) {
        auto* p =
            newPicker(w, QCoreApplication::translate("RuleActionPickers", "Command to security system"), {});
        std::vector<RuleListPicker::Row> rows;
        // One row per security state. The off state gets a different icon, and the last field is
        // true only for stay.
        for (const SSState& m : {SSState::off, SSState::away, SSState::stay, SSState::night})
            rows.push_back({m == SSState::off ? QStringLiteral("lock_open") : QStringLiteral("security"),
                            m.localizedLabel(),
                            {},
                            true,
                            m == SSState::stay});
        p->setRows(rows);
    });
    // The title and empty texts are wrapped in lambdas so each picker entry translates them when
    // it opens.
    const auto irTitle = [] { return QCoreApplication::translate("RuleActionPickers", "Select IR code"); };
    const auto irEmpty = [] {
        return QCoreApplication::translate("RuleActionPickers",
                                           "No IR codes stored. Learn codes from IR remotes first.");
    };
    picker(QStringLiteral("rules-picker-ir-loading"),
           [=](QWidget* w) { newPicker(w, irTitle(), irEmpty())->setLoading(); });
    picker(QStringLiteral("rules-picker-ir-failed"), [=](QWidget* w) {
        newPicker(w, irTitle(), irEmpty())->setFailure(QStringLiteral("Connection error"));
    });
    picker(QStringLiteral("rules-picker-ir-empty"),
           [=](QWidget* w) { newPicker(w, irTitle(), irEmpty())->setRows({}); });
    picker(QStringLiteral("rules-picker-ir-codes"), [=](QWidget* w) {
        auto* p = newPicker(w, irTitle(), irEmpty());
        std::vector<RuleListPicker::Row> rows;
        // Three IR codes. The fourth field of each row is true only for codes that have an id, so
        // it is false for the third code. The fifth field is true only for id 5.
        for (const char* c : {R"({"id":4,"hash":77,"n":"TV power"})", R"({"id":5,"hash":4660,"p":"NEC"})",
                              R"({"hash":9,"n":"Not stored yet"})"}) {
            const IRCodeM code = IRCodeM::fromMap(Json::parse(c));
            rows.push_back({QStringLiteral("settings_remote"), code.displayName(), code.detailLine(),
                            code.id.has_value(), code.id == 5});
        }
        p->setRows(rows);
    });
});

}  // namespace
