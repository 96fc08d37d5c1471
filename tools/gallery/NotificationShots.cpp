// The notifications page (empty, loading, a list with further pages, loading more), the event
// history of one module (by day, a category pill, the filter sheet, nothing to show), the module's
// notification settings (loaded, sources unavailable, loading), the rule editor (editable, locked)
// and the older notification form (switches, unreadable record).
#include <QTimer>

#include "Gallery.h"
#include "inbox/NotificationSettingsState.h"
#include "models/InboxNotification.h"
#include "models/ModuleFlags.h"
#include "models/ModuleVM.h"
#include "notifications/DirectRuleEditorSheet.h"
#include "notifications/EventsV.h"
#include "notifications/NotificationSettingsV.h"
#include "notifications/NotificationSettingsV2.h"
#include "notifications/NotificationsV.h"
#include "platform/Clock.h"
#include "records/UtcTime.h"
#include "utils/Async.h"
#include "utils/Json.h"

namespace {

// createdAt is computed relative to utctime::now(), so the items keep the same relative ages
// whenever the gallery runs. Only read items get a readAt, equal to createdAt; unread items leave
// it unset.
InboxNotification item(const char* nid, const char* category, const char* title, const char* body,
                       int minutesAgo, bool read, std::optional<InboxDestination> dest = std::nullopt) {
    InboxNotification n;
    n.nid = QString::fromLatin1(nid);
    n.sourceKind = QStringLiteral("device_event");
    n.category = QString::fromLatin1(category);
    n.title = QString::fromUtf8(title);
    n.body = QString::fromUtf8(body);
    n.createdAt = utctime::now() - std::chrono::minutes(minutesAgo);
    if (read) n.readAt = n.createdAt;
    n.destination = std::move(dest);
    return n;
}

// The five items are 4 minutes, 95 minutes, 26 hours, 3 days and 9 days old. Only the first two
// are unread, which matches unread = 2. The first item alone has a destination. nextCursor is set
// so the list reports that more pages exist.
NotificationsV::Preview inbox(bool loadingMore) {
    NotificationsV::Preview p;
    p.items = {item("n1", "device", "Garden valve opened", "Zone 2 started watering on schedule.", 4, false,
                    DeviceEventsDestination{QStringLiteral("A1B2C3D4")}),
               item("n2", "support", "New reply from support",
                    "We looked at your snapshot and have a question.", 95, false),
               item("n3", "account", "Module shared with you", "Sara shared “Greenhouse” with your account.",
                    26 * 60, true),
               item("n4", "marketing", "Spring offers", "New sensors for the season.", 3 * 24 * 60, true),
               item("n5", "system", "Scheduled maintenance",
                    "The cloud will be unavailable briefly on Sunday.", 9 * 24 * 60, true)};
    p.unread = 2;
    p.nextCursor = QStringLiteral("c2");
    p.loadingMore = loadingMore;
    return p;
}

std::vector<HistoryEvent> history() {
    // at(m) is now minus m minutes, in seconds. For example, at(3) is now − 180, and at(26 * 60)
    // is now − 93600.
    const qint64 now = Clock::now().toSecsSinceEpoch();
    auto at = [now](qint64 minutesAgo) { return static_cast<int64_t>(now - minutesAgo * 60); };
    const Json list = Json::array({
        Json{{"type", "DOUT_CHANGE"},
             {"v1", 0},
             {"act", "on"},
             {"n", 3},
             {"sec", 10},
             {"a", "app"},
             {"p", "windows"},
             {"r", "local"},
             {"an", "Sara"},
             {"ap4", "09121234567"},
             {"ts", at(3)}},
        Json{{"type", "SS_TRG"}, {"msg2", "Back door"}, {"a", "system"}, {"ts", at(40)}},
        Json{{"type", "SCHED_RUN"}, {"msg2", "Morning watering"}, {"a", "schedule"}, {"ts", at(90)}},
        Json{{"type", "ESP_OFFLINE"}, {"ts_server", at(26 * 60)}},
        Json{{"type", "ESP_ONLINE"}, {"ts_server", at(25 * 60)}},
        Json{{"type", "SS_ARM"}, {"a", "remote"}, {"an", "Ali"}, {"ts", at(27 * 60)}},
        Json{{"type", "DIN_CHANGE"}, {"v1", 2}, {"v2", 1}, {"a", "input"}, {"ts", at(28 * 60)}},
        Json{{"type", "OBJECT_CHANGE"},
             {"entity", "schedule"},
             {"msg2", "Night"},
             {"op", "delete"},
             {"a", "web"},
             {"ts", at(50 * 60)}},
        Json{{"type", "IFTT_CLOUD_SMS_FAILED"}, {"ts", at(51 * 60)}},
    });
    // Each Json entry becomes one HistoryEvent through fromJson, keeping the list order.
    std::vector<HistoryEvent> out;
    for (const Json& m : list) out.push_back(HistoryEvent::fromJson(m));
    return out;
}

using SourceState = NotificationSourceState;

// This is the union of the five capability bits that settingsLook() turns on for its module.
const int64_t kAllCaps = ConfigFlags::kSimHardware | ConfigFlags::kSecuritySystem | ConfigFlags::kSchedules |
                         ConfigFlags::kIftt | ConfigFlags::kRemoteDirectNotifications;

// The rules of a module with every capability, as the settings state lists them, with these channels
// on and these source states.
NotificationSettingsV2::Look settingsLook(SourceState cloud, SourceState direct,
                                          std::optional<int64_t> credit,
                                          const std::map<QString, QStringList>& on) {
    // Only the mid and the capability flags are set. lookOf() then derives the rule list from the
    // opened state and this module.
    auto module = std::make_shared<ModuleVM>();
    module->mid = QStringLiteral("A1B2C3D4");
    module->config_flags = ConfigFlags(kAllCaps);
    NotificationSettingsState state(module);
    spawn(state.open());  // no road here: it settles at once without asking anyone
    NotificationSettingsV2::Look look = NotificationSettingsV2::lookOf(state, *module);
    // The source states and the credit are overridden after lookOf(), so one look can show any
    // combination of states without a real load.
    look.cloud = cloud;
    look.direct = direct;
    look.credit = credit;
    // Every rule starts with no channel enabled. Only the ids listed under that rule's type id are
    // then set to true. For example, on = {{"SS_ARM", {"push"}}} leaves every rule off except
    // "push" on SS_ARM.
    for (auto& rule : look.rules) {
        rule.type.enabled.clear();
        const auto it = on.find(rule.type.id);
        if (it != on.end())
            for (const QString& id : it->second) rule.type.enabled[id] = true;
    }
    return look;
}

RuleEditorInputs editorInputs(bool editable) {
    const auto look =
        settingsLook(SourceState::loaded, SourceState::loaded, 120, {{"SS_TRG", {"push", "dsms", "dcal"}}});
    RuleEditorInputs in;
    // The editor takes its event type and channels from whichever rule lookOf() put first.
    in.eventType = look.rules.front().type;
    in.channels = look.rules.front().channels;
    // In editable mode, every channel id is listed as editable. In locked mode, each channel
    // instead gets a reason text: direct SMS and direct call channels get the owner-only text, and
    // all other channels get the connection text.
    for (const NotificationChannel& c : in.channels) {
        if (editable)
            in.editable << c.id;
        else
            in.unavailableTexts[c.id] =
                c.type == NotificationChannelType::directSms || c.type == NotificationChannelType::directCall
                    ? NotificationSettingsState::tr("Only the device owner can manage this setting.")
                    : NotificationSettingsState::tr("Unavailable. Check the connection and retry.");
    }
    // SIM users are supplied only in editable mode. The recipient numbers below are set in both
    // modes.
    if (editable) {
        SimUserM sara;
        sara.ph = QStringLiteral("989121112233");
        sara.n = QStringLiteral("Sara");
        SimUserM ali;
        ali.ph = QStringLiteral("989124445566");
        in.simUsers = {sara, ali};
    }
    in.recipients[QStringLiteral("dsms")] = {QStringLiteral("989121112233")};
    in.recipients[QStringLiteral("dcal")] = {QStringLiteral("989124445566")};
    // The call duration is 30 for both editor entries.
    in.dcalDuration = 30;
    in.saveLabel = NotificationSettingsV2::tr("Save");
    in.cancelLabel = NotificationSettingsV2::tr("Cancel");
    return in;
}

// The record has two users and four notification entries. Three entries belong to u1 and one to
// u2.
Json legacyRecord() {
    return Json::parse(R"({"users":[{"id":"u1"},{"id":"u2"}],"notif":[
        {"uid":"u1","type":"SS_ALARM","ntype":"push"},{"uid":"u1","type":"SS_ALARM","ntype":"call"},
        {"uid":"u2","type":"SS_CHANGE","ntype":"sms"},{"uid":"u1","type":"SS_CHANGE","ntype":"push"}]})");
}

}  // namespace

static GalleryRegistrar notificationShots([] {
    // A default Preview holds no items, which gives the empty page.
    Gallery::add(
        {"notifications-empty", {480, 800}, [] { return new NotificationsV(NotificationsV::Preview{}); }});
    Gallery::add({"notifications-loading", {480, 800}, [] {
                      NotificationsV::Preview p;
                      // Only refreshing is set, with no items, so the page shows its loading
                      // state.
                      p.refreshing = true;
                      return new NotificationsV(p);
                  }});
    Gallery::add({"notifications-list", {480, 800}, [] { return new NotificationsV(inbox(false)); }});
    Gallery::add({"notifications-loading-more", {480, 800}, [] { return new NotificationsV(inbox(true)); }});
    // The same preview as the list entry, at a wider size.
    Gallery::add({"notifications-wide", {1000, 700}, [] { return new NotificationsV(inbox(false)); }});
    Gallery::add(
        {"events-days", {480, 800}, [] { return new EventsV(QStringLiteral("A1B2C3D4"), history()); }});
    Gallery::add({"events-security-pill", {480, 800}, [] {
                      auto* v = new EventsV(QStringLiteral("A1B2C3D4"), history());
                      // The security pill is selected after construction, on the full history.
                      v->selectPill(EventFilter::security);
                      return v;
                  }});
    Gallery::add({"events-filtered-none", {480, 800}, [] {
                      auto* v = new EventsV(QStringLiteral("A1B2C3D4"), history());
                      // The system pill is combined with a filter whose second field is
                      // "schedule", so nothing in the history is left to show.
                      v->selectPill(EventFilter::system);
                      v->applyFilters({std::nullopt, QStringLiteral("schedule"), std::nullopt});
                      return v;
                  }});
    // An empty history list is passed directly.
    Gallery::add({"events-empty", {480, 800}, [] { return new EventsV(QStringLiteral("A1B2C3D4"), {}); }});
    Gallery::add({"events-filter-sheet",
                  {480, 800},
                  [] { return new EventsV(QStringLiteral("A1B2C3D4"), history()); },
                  [](QWidget* w) { w->findChild<EventsV*>()->openFilterSheet(); }});
    Gallery::add({"notif-settings-loaded", {480, 900}, [] {
                      // Every capability is loaded and the credit is 120. Five channels are on for
                      // SS_TRG, and smaller sets are on for three other types.
                      return new NotificationSettingsV2(
                          settingsLook(SourceState::loaded, SourceState::loaded, 120,
                                       {{"SS_TRG", {"push", "sms", "call", "dsms", "dcal"}},
                                        {"SS_ARM", {"push"}},
                                        {"SCH_RUN", {"dcal"}},
                                        {"IFT_RUN", {"push", "sms"}}}));
                  }});
    Gallery::add({"notif-settings-unavailable", {480, 900}, [] {
                      // Cloud is unreachable and direct is forbidden, with no credit. Two channels
                      // are still marked on, so the capture shows enabled rules whose sources
                      // cannot be reached.
                      return new NotificationSettingsV2(settingsLook(SourceState::unreachable,
                                                                     SourceState::forbidden, std::nullopt,
                                                                     {{"SS_TRG", {"push", "dsms"}}}));
                  }});
    Gallery::add({"notif-settings-loading", {480, 900}, [] {
                      return new NotificationSettingsV2(
                          settingsLook(SourceState::loading, SourceState::loading, std::nullopt, {}));
                  }});
    Gallery::add({"notif-settings-wide", {1000, 760}, [] {
                      // The error and unsupported states are shown at a wide size, with a credit
                      // of 0.
                      return new NotificationSettingsV2(settingsLook(
                          SourceState::error, SourceState::unsupported, 0, {{"SS_DSM", {"sms"}}}));
                  }});
    Gallery::add({"notif-rule-editor",
                  {480, 900},
                  [] {
                      // The backdrop has no channels on. The sheet opened afterwards is parented
                      // to the capture window.
                      return new NotificationSettingsV2(
                          settingsLook(SourceState::loaded, SourceState::loaded, 120, {}));
                  },
                  [](QWidget* w) { (new DirectRuleEditorSheet(w, editorInputs(true)))->open(); }});
    Gallery::add({"notif-rule-editor-locked",
                  {480, 900},
                  [] {
                      // The backdrop uses the same unreachable and forbidden states that
                      // editorInputs(false) explains with its reason texts.
                      return new NotificationSettingsV2(
                          settingsLook(SourceState::unreachable, SourceState::forbidden, std::nullopt, {}));
                  },
                  [](QWidget* w) { (new DirectRuleEditorSheet(w, editorInputs(false)))->open(); }});
    Gallery::add({"notif-legacy-form", {480, 800}, [] {
                      // The legacy form is shown for user u1, who appears in the record.
                      return new NotificationSettingsV(QStringLiteral("A1B2C3D4"), QStringLiteral("u1"),
                                                       legacyRecord());
                  }});
    Gallery::add({"notif-legacy-error", {480, 800}, [] {
                      // u9 is not among the record's users.
                      return new NotificationSettingsV(QStringLiteral("A1B2C3D4"), QStringLiteral("u9"),
                                                       legacyRecord());
                  }});
});
