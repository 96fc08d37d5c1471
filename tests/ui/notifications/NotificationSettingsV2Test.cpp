// The notification settings page and its rule editor against the fake backend and a fake module on
// the local network: banners, chips and credit as the sources answer, and what the editor lets
// through to a save.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "commands/CommunicationService.h"
#include "dialogs/OverlayDialog.h"
#include "inbox/NotifSettingsFixture.h"
#include "inbox/NotificationSettingsState.h"
#include "l10n/LanguageResolver.h"
#include "notifications/DirectRuleEditorSheet.h"
#include "notifications/NotificationSettingsV2.h"
#include "schedules/DraftWatch.h"
#include "theme/AppTheme.h"
#include "wids/AppCard.h"
#include "wids/AppNavigator.h"
#include "wids/CScaffold.h"
#include "wids/FormFields.h"

namespace {

using State = NotificationSourceState;

class NotificationSettingsV2Test : public NotifSettingsFixture {
protected:
    void SetUp() override {
        NotifSettingsFixture::SetUp();
        applyLanguage(QStringLiteral("en"));
        AppTheme::apply(false);
        server.rpcHandlers["notif.getall"] = [this](const Json&) { return cloud; };
        server.rpcHandlers["notif.set"] = [this](const Json& req) {
            sets.push_back(req["params"]);
            return Json::object();
        };
        server.rpcHandlers["credit.get"] = [this](const Json&) { return creditReply; };
        module.script.handlers["dnotif.get"] = [this](const Json&) { return direct; };
        module.script.handlers["dnotif.patch"] = [this](const Json& req) {
            patches.push_back(req["params"]);
            return Json{{"t", req["params"]["t"]}, {"ms", req["params"]["ms"]}};
        };
        window = std::make_unique<QWidget>();
        window->resize(480, 860);
        window->show();
        NavContext::setHost(window.get());
    }
    void TearDown() override {
        if (auto* d = OverlayDialog::top()) d->dismiss();
        page = nullptr;
        NavContext::setHost(nullptr);
        window.reset();
        QCoreApplication::processEvents();
        NotifSettingsFixture::TearDown();
    }
    // Opens the page and waits until both sources answered.
    void open(int64_t flags = kAllCaps) {
        page = new NotificationSettingsV2(moduleWith(flags), nullptr, window.get());
        page->resize(window->size());
        page->show();
        ASSERT_TRUE(waitUntil(
            [&] {
                return page->state()->cloudState() != State::loading &&
                       page->state()->directState() != State::loading;
            },
            8000));
    }
    QStringList chips(const QString& code) const {
        AlertRuleCard* c = page->card(code);
        return c ? c->chipTexts() : QStringList{"<no card>"};
    }
    QString bannerText(const QString& source) const {
        auto* banner =
            page->content()->findChild<QWidget*>(QStringLiteral("notif-settings-banner-") + source);
        if (!banner) return QStringLiteral("<no banner>");
        return banner->findChild<QLabel*>(QStringLiteral("notif-settings-banner-text"))->text();
    }
    QString creditText() const {
        auto* l = page->content()->findChild<QLabel*>(QStringLiteral("notif-settings-credit-text"));
        return l ? l->text() : QStringLiteral("<no credit>");
    }
    DirectRuleEditorSheet* openEditor(const QString& code) {
        page->showAlertRuleEditor(code);
        return qobject_cast<DirectRuleEditorSheet*>(OverlayDialog::top());
    }

    std::unique_ptr<QWidget> window;
    NotificationSettingsV2* page = nullptr;
    Json cloud = Json::parse(R"([{"type":"SS_TRG","methods":["push"]}])");
    Json direct = Json::parse(R"({"susers":[{"ph":"989121112233","n":"Sara"},{"ph":"+98 912 444 5566"}],
                                  "dnotifs":[{"t":"SS_TRG","ms":[{"m":"dsms","u":["989121112233"]}]}]})");
    Json creditReply = Json{{"credit", 0}};
    std::vector<Json> sets;
    std::vector<Json> patches;
};

TEST_F(NotificationSettingsV2Test, BackendDownAtOpening) {
    connectLocal();
    open();
    EXPECT_EQ(creditText(), QStringLiteral("<no credit>"));
    EXPECT_EQ(bannerText("cloud"), QStringLiteral("Cloud notifications: Unavailable"));
    ASSERT_TRUE(page->retryButton("cloud"));
    EXPECT_EQ(bannerText("direct"), QStringLiteral("<no banner>"));  // the module answers locally
    EXPECT_EQ(chips("SS_TRG"), (QStringList{"SMS (SIM)", "Cloud: Unavailable"}));
    EXPECT_EQ(chips("SCH_RUN"), QStringList{"—"});  // direct channels only: no cloud chip
    EXPECT_EQ(chips("IFT_RUN"), QStringList{"Cloud: Unavailable"});

    // The backend comes back: the cloud list loads again (and the direct rules with it).
    connectBackend();
    ASSERT_TRUE(waitUntil(
        [&] {
            return page->state()->cloudState() == State::loaded &&
                   page->state()->directState() == State::loaded;
        },
        8000));
    EXPECT_EQ(bannerText("cloud"), QStringLiteral("<no banner>"));
    EXPECT_EQ(chips("SS_TRG"), (QStringList{"Push Notification", "SMS (SIM)"}));
}

// A module slow to answer locally is read once more through the relay: the rules load and no
// failure is shown for the local time-out that the relay made good.
TEST_F(NotificationSettingsV2Test, ASlowModuleLoadsThroughTheRelayWithoutANotice) {
    Clock::setFake(Clock::now());  // the local limit runs on the test clock
    connectLocal();
    connectBackend();
    ASSERT_FALSE(HasFatalFailure());
    std::vector<Json> relayed;
    server.relay = [&](const QString&, const Json& payload) -> Json {
        if (payload.value("method", std::string()) == "dnotif.get") {
            relayed.push_back(payload);
            return {{"params", direct}};
        }
        return {{"params", Json::object()}};
    };
    // The module leaves the rules' read unanswered: once it has it, the local limit passes.
    const auto isRead = [](const Json& request) {
        return request.value("method", std::string()) == "dnotif.get";
    };
    module.hold = isRead;
    QObject slowModule;
    passWhenReceived(&module, &FakeModule::rpcReceived, &slowModule, isRead,
                     CommunicationService::kLocalLimit);
    notices.shown.clear();
    open();
    EXPECT_EQ(page->state()->directState(), State::loaded);
    EXPECT_EQ(relayed.size(), 1u);
    EXPECT_EQ(chips("SS_TRG"), (QStringList{"Push Notification", "SMS (SIM)"}));
    QCoreApplication::processEvents();
    EXPECT_EQ(notices.shown, QStringList{});
    EXPECT_EQ(dialogs.shown, QStringList{});
}

TEST_F(NotificationSettingsV2Test, CreditOwnerOnlyAndRulesWithNothingOn) {
    module.script.handlers["dnotif.get"] = [](const Json&) {
        return Json{{"error", {{"code", 403}, {"message", "owner only"}}}};
    };
    cloud = Json::array();
    connectBackend();
    connectLocal();
    open();
    ASSERT_TRUE(waitUntil([&] { return page->state()->credit().has_value(); }));
    EXPECT_EQ(creditText(), QStringLiteral("Current Balance: 0 Toman"));
    EXPECT_EQ(bannerText("direct"),
              QStringLiteral("Direct SIM notifications: Only the device owner can manage this setting."));
    EXPECT_FALSE(page->retryButton("direct"));
    EXPECT_EQ(chips("SS_ARM"), QStringList{"SIM: Owner only"});
    EXPECT_EQ(chips("SCH_RCV"), QStringList{"—"});  // cloud only, loaded, nothing on
}

TEST_F(NotificationSettingsV2Test, AModuleWithoutSimAndChipsKeptWhileTheCloudIsGone) {
    connectBackend();
    open(ConfigFlags::kSecuritySystem | ConfigFlags::kSchedules);
    EXPECT_EQ(bannerText("direct"), QStringLiteral("<no banner>"));
    EXPECT_FALSE(page->card("SCH_RUN"));
    EXPECT_TRUE(page->card("SCH_RCV"));
    EXPECT_EQ(chips("SS_TRG"), QStringList{"Push Notification"});

    runTask(hub->closeBackend());
    ASSERT_TRUE(waitUntil([&] { return page->state()->cloudState() == State::unreachable; }));
    // The last good cloud list still shows, with the source marked.
    EXPECT_EQ(chips("SS_TRG"), (QStringList{"Push Notification", "Cloud: Unavailable"}));
    for (const QString& c : chips("SS_TRG")) EXPECT_FALSE(c.startsWith(QStringLiteral("SIM")));
}

TEST_F(NotificationSettingsV2Test, TheEditorSavesChosenUsersAndChecksTheCallDuration) {
    connectBackend();
    connectLocal();
    open();
    DirectRuleEditorSheet* sheet = openEditor("SS_TRG");
    ASSERT_TRUE(sheet);
    // One chip per user with digits; the stored recipient is selected.
    const auto smsChips = sheet->chips("dsms");
    ASSERT_EQ(smsChips.size(), 2u);
    EXPECT_EQ(smsChips[0]->text(), QStringLiteral("Sara (989121112233)"));
    EXPECT_EQ(smsChips[1]->text(), QStringLiteral("989124445566"));  // the module's phone, as digits
    EXPECT_TRUE(smsChips[0]->isChecked());
    EXPECT_TRUE(sheet->chips("dcal").empty());  // call is off

    sheet->channelSwitch("dcal")->click();
    ASSERT_EQ(sheet->chips("dcal").size(), 2u);
    sheet->saveButton()->click();  // call on without a user
    ASSERT_FALSE(notices.shown.isEmpty());
    EXPECT_EQ(notices.shown.back(), QStringLiteral("Select at least one SIM user for direct channels."));
    sheet->chips("dcal")[1]->click();

    struct Case {
        const char* typed;
        bool accepted;
    };
    for (const Case c : {Case{"65536", false}, Case{"65535", true}}) {
        sheet->durationField()->setText(QString::fromLatin1(c.typed));
        const auto before = patches.size();
        sheet->saveButton()->click();
        if (!c.accepted) {
            EXPECT_EQ(notices.shown.back(),
                      QStringLiteral("Call duration must be between 0 and 65535 seconds."));
            EXPECT_EQ(OverlayDialog::top(), sheet);
            continue;
        }
        ASSERT_TRUE(waitUntil([&] { return patches.size() > before; }, 8000));
        Json patch = patches.back();
        patch.erase("_ac");  // the command path's actor mark
        EXPECT_EQ(patch, Json::parse(R"({"t":"SS_TRG","ms":[
            {"m":"dsms","u":["989121112233"]},{"m":"dcal","u":["989124445566"],"du":65535}]})"));
        ASSERT_TRUE(waitUntil([&] { return OverlayDialog::top() == nullptr; }));  // saved: closed
    }
    EXPECT_TRUE(sets.empty());
    EXPECT_EQ(chips("SS_TRG"), (QStringList{"Push Notification", "SMS (SIM)", "Call (SIM)"}));
}

// Firmware without its own rule requests keeps the rules in its local settings, written back as one
// list. A call rule the module gained for another event while the page was open stays when this
// event's rule is saved. Where this event's own rule changed on the module, the first save writes
// nothing and the sheet's bar says so; the next one writes the user's rule into the module's list.
TEST_F(NotificationSettingsV2Test, LocalSettingsRulesAreWrittenIntoTheModulesNewestList) {
    Json lconfig = Json::parse(R"({"susers":[{"ph":"989121112233","n":"Sara"}],
        "dnotifs":[{"t":"SS_TRG","ms":[{"m":"dsms","u":["989121112233"]}]}]})");
    std::vector<Json> written;
    module.script.handlers["dnotif.get"] = [](const Json&) {
        return Json{{"error", {{"code", 404}, {"msg", "Method not found"}}}};
    };
    module.script.handlers["lconfig.get"] = [&lconfig](const Json&) { return lconfig; };
    module.script.handlers["lconfig.set"] = [&](const Json& req) {
        written.push_back(req["params"]["dnotifs"]);
        lconfig["dnotifs"] = req["params"]["dnotifs"];
        return Json{{"success", true}};
    };
    connectBackend();
    connectLocal();
    open();
    ASSERT_EQ(page->state()->directProtocol(), DirectNotifProtocol::legacyLocal);
    const auto methods = [](const Json& rules, const char* type) {
        QStringList out;
        for (const Json& r : rules)
            if (r.value("t", "") == type)
                for (const Json& m : r["ms"]) out << QString::fromStdString(m.value("m", ""));
        return out;
    };
    const auto save = [](DirectRuleEditorSheet* sheet) {
        QSignalSpy answered(sheet, &DirectRuleEditorSheet::saveAnswered);
        sheet->saveButton()->click();
        EXPECT_TRUE(answered.wait(8000));
        return !answered.isEmpty() && answered.first().first().toBool();
    };

    const Json armCall = Json::parse(R"({"t":"SS_ARM","ms":[{"m":"dcal","u":["989121112233"],"du":20}]})");
    lconfig["dnotifs"].push_back(armCall);  // on the module meanwhile
    DirectRuleEditorSheet* sheet = openEditor("SS_TRG");
    ASSERT_TRUE(sheet);
    sheet->channelSwitch("dcal")->click();
    ASSERT_FALSE(sheet->chips("dcal").empty());
    sheet->chips("dcal")[0]->click();
    ASSERT_TRUE(save(sheet));
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0][0], armCall);
    EXPECT_EQ(methods(written[0], "SS_TRG"), (QStringList{"dsms", "dcal"}));
    ASSERT_TRUE(waitUntil([&] { return OverlayDialog::top() == nullptr; }));

    sheet = openEditor("SS_TRG");
    ASSERT_TRUE(sheet);
    sheet->channelSwitch("dsms")->click();      // the SMS off
    lconfig["dnotifs"][1]["ms"][1]["du"] = 45;  // this rule's call changed on the module
    EXPECT_FALSE(save(sheet));
    EXPECT_EQ(written.size(), 1u);
    EXPECT_EQ(sheet->draftWatch()->state(), DraftWatch::State::changed);
    EXPECT_EQ(sheet->draftWatch()->textLabel()->text(), QStringLiteral("Changed on the module"));
    EXPECT_EQ(OverlayDialog::top(), sheet);
    EXPECT_FALSE(sheet->channelSwitch("dsms")->isChecked());

    ASSERT_TRUE(save(sheet));
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[1][0], armCall);
    EXPECT_EQ(methods(written[1], "SS_TRG"), QStringList{"dcal"});
}

TEST_F(NotificationSettingsV2Test, TheEditorWithoutSimUsers) {
    direct = Json::parse(R"({"susers":[],"dnotifs":[]})");
    connectBackend();
    connectLocal();
    open();
    DirectRuleEditorSheet* sheet = openEditor("SS_ARM");
    ASSERT_TRUE(sheet);
    sheet->channelSwitch("dsms")->click();
    EXPECT_FALSE(sheet->channelSwitch("dsms")->isChecked());
    ASSERT_FALSE(notices.shown.isEmpty());
    EXPECT_EQ(notices.shown.back(), QStringLiteral("Add phone numbers that are allowed to call the device."));
    sheet->channelSwitch("sms")->click();
    sheet->cancelButton()->click();
    EXPECT_EQ(OverlayDialog::top(), nullptr);
    EXPECT_TRUE(patches.empty());
    EXPECT_TRUE(sets.empty());
}

TEST_F(NotificationSettingsV2Test, AnEditorWithNothingEditable) {
    open();  // neither the backend nor the module can be reached
    DirectRuleEditorSheet* sheet = openEditor("SS_TRG");
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(sheet->saveButton()->isEnabled());
    for (const char* id : {"push", "sms", "call", "dsms", "dcal"})
        EXPECT_FALSE(sheet->channelSwitch(id)->isEnabled()) << id;
    EXPECT_EQ(sheet->channelSubtitle("push")->text(),
              QStringLiteral("Instant alerts to your phone\nUnavailable. Check the connection and retry."));
    sheet->channelSwitch("push")->click();
    EXPECT_FALSE(sheet->channelSwitch("push")->isChecked());
}

// The rule sheet owns its draft: the settings reloading under it (the page rebuilt from new answers)
// changes neither its switches nor the field being typed in, and a refused save keeps the sheet open
// with the draft.
TEST_F(NotificationSettingsV2Test, TheRuleSheetKeepsItsDraftAcrossReloadsAndAFailedSave) {
    connectBackend();
    connectLocal();
    open();
    DirectRuleEditorSheet* sheet = openEditor("SS_TRG");
    ASSERT_TRUE(sheet);
    sheet->channelSwitch("dcal")->click();
    ASSERT_FALSE(sheet->chips("dcal").empty());
    sheet->chips("dcal")[0]->click();
    QLineEdit* field = sheet->durationField();
    ASSERT_TRUE(field);
    field->setFocus();
    field->setText(QStringLiteral("12"));
    field->setCursorPosition(1);

    // The module and the backend answer again with other rules; the page follows them.
    direct = Json::parse(R"({"susers":[{"ph":"989121112233","n":"Sara"}],"dnotifs":[]})");
    cloud = Json::array();
    int changes = 0;
    QObject::connect(page->state(), &NotificationSettingsState::changed, sheet, [&] { ++changes; });
    runTask(page->state()->loadData());
    ASSERT_GT(changes, 0);
    QCoreApplication::processEvents();
    // The stored rule changed under the sheet: said so, not applied.
    ASSERT_TRUE(sheet->draftWatch());
    EXPECT_EQ(sheet->draftWatch()->state(), DraftWatch::State::changed);
    EXPECT_EQ(sheet->draftWatch()->textLabel()->text(), QStringLiteral("Changed on the module"));
    EXPECT_EQ(OverlayDialog::top(), sheet);
    EXPECT_EQ(sheet->durationField(), field);
    EXPECT_EQ(field->text(), QStringLiteral("12"));
    EXPECT_EQ(field->cursorPosition(), 1);
    EXPECT_TRUE(sheet->channelSwitch("dcal")->isChecked());
    ASSERT_FALSE(sheet->chips("dcal").empty());
    EXPECT_TRUE(sheet->chips("dcal")[0]->isChecked());

    // A refused save: the sheet stays with what was chosen and typed.
    module.script.handlers["dnotif.patch"] = [](const Json&) {
        return Json{{"error", {{"code", 5}, {"message", "busy"}}}};
    };
    QSignalSpy answered(sheet, &DirectRuleEditorSheet::saveAnswered);
    sheet->saveButton()->click();
    ASSERT_TRUE(answered.wait(8000));
    EXPECT_FALSE(answered.first().first().toBool());
    EXPECT_EQ(OverlayDialog::top(), sheet);
    EXPECT_EQ(field->text(), QStringLiteral("12"));
    EXPECT_TRUE(sheet->channelSwitch("dcal")->isChecked());
    EXPECT_TRUE(sheet->saveButton()->isEnabled());
}

// Reload puts the rule as the module now keeps it into the sheet; a packet that leaves the rule alone
// shows nothing.
TEST_F(NotificationSettingsV2Test, TheRuleSheetReloadsTheStoredRule) {
    const auto directWith = [](int du) {
        Json d = Json::parse(R"({"susers":[{"ph":"989121112233","n":"Sara"},{"ph":"+98 912 444 5566"}],
            "dnotifs":[{"t":"SS_TRG","ms":[{"m":"dsms","u":["989121112233"]},{"m":"dcal","u":["989124445566"]}]}]})");
        d["dnotifs"][0]["ms"][1]["du"] = du;
        return d;
    };
    direct = directWith(30);
    connectBackend();
    connectLocal();
    open();
    DirectRuleEditorSheet* sheet = openEditor("SS_TRG");
    ASSERT_TRUE(sheet);
    DraftWatch* watch = sheet->draftWatch();
    ASSERT_TRUE(watch);
    EXPECT_FALSE(watch->isVisibleTo(sheet));
    QLineEdit* field = sheet->durationField();
    EXPECT_EQ(field->text(), QStringLiteral("30"));
    sheet->channelSwitch("dsms")->click();  // off in the draft
    ASSERT_FALSE(sheet->channelSwitch("dsms")->isChecked());

    // Loaded again unchanged: nothing to say.
    runTask(page->state()->loadData());
    EXPECT_EQ(watch->state(), DraftWatch::State::same);

    direct = directWith(45);
    runTask(page->state()->loadData());
    ASSERT_EQ(watch->state(), DraftWatch::State::changed);
    EXPECT_TRUE(watch->isVisibleTo(sheet));
    EXPECT_FALSE(sheet->channelSwitch("dsms")->isChecked());
    EXPECT_EQ(field->text(), QStringLiteral("30"));
    watch->reloadButton()->click();
    EXPECT_EQ(watch->state(), DraftWatch::State::same);
    EXPECT_TRUE(sheet->channelSwitch("dsms")->isChecked());
    ASSERT_FALSE(sheet->chips("dsms").empty());
    EXPECT_TRUE(sheet->chips("dsms")[0]->isChecked());
    ASSERT_GE(sheet->chips("dcal").size(), 2u);
    EXPECT_TRUE(sheet->chips("dcal")[1]->isChecked());
    EXPECT_EQ(field->text(), QStringLiteral("45"));

    // One change (the SMS off): the reloaded length goes out.
    sheet->channelSwitch("dsms")->click();
    const auto before = patches.size();
    sheet->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return patches.size() > before; }, 8000));
    Json patch = patches.back();
    patch.erase("_ac");
    EXPECT_EQ(patch, Json::parse(R"({"t":"SS_TRG","ms":[{"m":"dcal","u":["989124445566"],"du":45}]})"));
    ASSERT_TRUE(waitUntil([&] { return OverlayDialog::top() == nullptr; }));
}

// The call duration as the sheet saves it: a cleared field, one that does not read as a number and 0
// all save 0, "keep connected", which the patch carries as no "du"; an untouched field sends the stored
// length and a typed one its own.
TEST_F(NotificationSettingsV2Test, TheCallDurationSavesZeroWhenClearedOrUnreadable) {
    direct = Json::parse(R"({"susers":[{"ph":"989121112233","n":"Sara"},{"ph":"+98 912 444 5566"}],
        "dnotifs":[{"t":"SS_TRG","ms":[{"m":"dsms","u":["989121112233"]},
                                       {"m":"dcal","u":["989124445566"],"du":30}]}]})");
    connectBackend();
    connectLocal();
    open();
    const Json keepConnected = Json::parse(R"([{"m":"dcal","u":["989124445566"]}])");
    struct Case {
        const char* what;
        std::optional<QString> text;  // none: left as it opened
        Json ms;
    };
    const Case cases[] = {
        {"untouched", std::nullopt, Json::parse(R"([{"m":"dcal","u":["989124445566"],"du":30}])")},
        {"cleared", QString(), keepConnected},
        {"unreadable", QStringLiteral("abc"), keepConnected},
        {"zero", QStringLiteral("0"), keepConnected},
        {"typed in Persian digits", QStringLiteral("۶۰"),
         Json::parse(R"([{"m":"dcal","u":["989124445566"],"du":60}])")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        runTask(page->state()->loadData());  // the rule as the module keeps it
        DirectRuleEditorSheet* sheet = openEditor("SS_TRG");
        ASSERT_TRUE(sheet);
        ASSERT_EQ(sheet->durationField()->text(), QStringLiteral("30"));
        sheet->channelSwitch("dsms")->click();  // one change besides the field, so a patch goes out
        if (c.text) sheet->durationField()->setText(*c.text);
        const auto before = patches.size();
        sheet->saveButton()->click();
        ASSERT_TRUE(waitUntil([&] { return patches.size() > before; }, 8000));
        EXPECT_EQ(patches.back()["ms"], c.ms) << patches.back().dump();
        ASSERT_TRUE(waitUntil([&] { return OverlayDialog::top() == nullptr; }));
    }
}

}  // namespace

// A save that the backend takes and the module refuses: the part that went through is the user's own
// change, so the sheet does not call it "Changed on the module"; a change the module made meanwhile
// still shows the bar. The failure is told once, by the save path, and the sheet keeps its draft.
TEST_F(NotificationSettingsV2Test, AHalfFailedSaveTellsOnlyWhatTheModuleChanged) {
    server.rpcHandlers["notif.set"] = [this](const Json& req) {
        const Json& p = req["params"];
        sets.push_back(p);
        for (Json& type : cloud) {
            if (type["type"] != p["type"]) continue;
            Json methods = Json::array();
            for (const Json& m : type["methods"])
                if (m != p["method"]) methods.push_back(m);
            if (p["value"] == true) methods.push_back(p["method"]);
            type["methods"] = std::move(methods);
        }
        return Json::object();
    };
    struct Case {
        const char* what;
        Json moduleMeanwhile;  // the module's SIM rules when it refuses the patch (null: as they were)
        DraftWatch::State after;
    };
    const Case cases[] = {
        {"only the refusal", Json(), DraftWatch::State::same},
        {"the module changed its SMS recipients meanwhile",
         Json::parse(R"([{"t":"SS_TRG","ms":[{"m":"dsms","u":["989124445566"]}]}])"),
         DraftWatch::State::changed},
    };
    connectBackend();
    connectLocal();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Json initialDirect = direct;
        cloud = Json::parse(R"([{"type":"SS_TRG","methods":["push"]}])");
        module.script.handlers["dnotif.patch"] = [this, meanwhile = c.moduleMeanwhile](const Json&) {
            if (!meanwhile.is_null()) direct["dnotifs"] = meanwhile;
            return Json{{"error", {{"code", 5}, {"message", "busy"}}}};
        };
        dialogs.shown.clear();
        open();
        DirectRuleEditorSheet* sheet = openEditor("SS_TRG");
        ASSERT_TRUE(sheet);
        // Push off (the backend's part) and the call on for Sara (the module's part).
        sheet->channelSwitch("push")->click();
        sheet->channelSwitch("dcal")->click();
        ASSERT_FALSE(sheet->chips("dcal").empty());
        sheet->chips("dcal")[0]->click();
        sheet->durationField()->setText(QStringLiteral("20"));
        QSignalSpy answered(sheet, &DirectRuleEditorSheet::saveAnswered);
        sheet->saveButton()->click();
        ASSERT_TRUE(answered.wait(8000));
        EXPECT_FALSE(answered.first().first().toBool());
        ASSERT_FALSE(sets.empty());
        EXPECT_EQ(sets.back()["method"], "push");
        EXPECT_FALSE(
            page->state()->cloudMethodIdsByType(QStringLiteral("SS_TRG")).contains(QStringLiteral("push")));

        EXPECT_EQ(sheet->draftWatch()->state(), c.after);
        EXPECT_EQ(sheet->draftWatch()->isVisibleTo(sheet), c.after != DraftWatch::State::same);
        EXPECT_EQ(dialogs.shown.count(QStringLiteral("Some changes may have been applied. Settings were "
                                                     "reloaded; review them before trying again.")),
                  1)
            << dialogs.shown.join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(OverlayDialog::top(), sheet);
        EXPECT_FALSE(sheet->channelSwitch("push")->isChecked());
        EXPECT_TRUE(sheet->channelSwitch("dcal")->isChecked());
        EXPECT_EQ(sheet->durationField()->text(), QStringLiteral("20"));
        sheet->dismiss();
        QCoreApplication::processEvents();
        delete page;
        page = nullptr;
        direct = initialDirect;
    }
}

// After a rule is saved in its sheet (the page loading meanwhile and rebuilding its cards) the
// keyboard is back on the page, not on its back arrow: Escape and Alt+Left go back without a click.
TEST_F(NotificationSettingsV2Test, TheBackKeysWorkAfterARuleIsSaved) {
    connectBackend();
    connectLocal();
    auto* nav = new AppNavigator(window.get());
    nav->setGeometry(window->rect());
    nav->show();
    nav->setRoot(new QWidget);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    for (const auto& [key, mods] : {std::pair{Qt::Key_Escape, Qt::KeyboardModifiers(Qt::NoModifier)},
                                    std::pair{Qt::Key_Left, Qt::KeyboardModifiers(Qt::AltModifier)}}) {
        SCOPED_TRACE(key);
        page = new NotificationSettingsV2(moduleWith(kAllCaps), nullptr);
        nav->push(page);
        ASSERT_TRUE(waitUntil(
            [&] {
                return page->state()->cloudState() != State::loading &&
                       page->state()->directState() != State::loading && page->card("SCH_RUN");
            },
            8000));
        // "Run schedule", the SMS on for Sara, Save: all with the mouse.
        auto* card = page->card("SCH_RUN")->findChild<AppCard*>();
        QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
        ASSERT_TRUE(waitUntil([&] { return OverlayDialog::top() != nullptr; }));
        auto* sheet = qobject_cast<DirectRuleEditorSheet*>(OverlayDialog::top());
        ASSERT_TRUE(sheet);
        QTest::mouseClick(sheet->channelSwitch("dsms"), Qt::LeftButton);
        ASSERT_FALSE(sheet->chips("dsms").empty());
        QTest::mouseClick(sheet->chips("dsms")[0], Qt::LeftButton);
        const auto before = patches.size();
        QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return patches.size() > before && !OverlayDialog::top(); }, 8000));
        ASSERT_TRUE(waitUntil([&] { return !page->scaffold()->isLoading(); }));
        EXPECT_EQ(chips("SCH_RUN"), QStringList{"SMS (SIM)"});

        QWidget* focused = QApplication::focusWidget();
        ASSERT_TRUE(focused);
        EXPECT_TRUE(page->isAncestorOf(focused));
        EXPECT_FALSE(page->scaffold()->appBar()->isAncestorOf(focused));
        QTest::keyClick(window->windowHandle(), key, mods);
        EXPECT_TRUE(waitUntil([&] { return nav->depth() == 1; }));
        while (nav->depth() > 1) nav->pop();
    }
    page = nullptr;
}
