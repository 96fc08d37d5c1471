// The new support request form against the fake backend: validators, consent, the payload as the
// backend receives it, failures and retries, and the way to the new conversation.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "SupportFixture.h"
#include "models/SupportRecords.h"
#include "support/NewSupportTicketV.h"
#include "support/SupportControls.h"
#include "support/SupportTicketV.h"
#include "testkit/TestLog.h"
#include "wids/CScaffold.h"

namespace {

class NewSupportTicketVTest : public SupportFixture {
protected:
    void SetUp() override {
        SupportFixture::SetUp();
        backend.onRestCall(QStringLiteral("/support/diagnostics"), [this](const FakeBackend::RestCall&) {
            return FakeBackend::RestReply{createStatus, createReply, {}};
        });
    }
    NewSupportTicketV* open(const Json& config) {
        auto* form = push(new NewSupportTicketV(SupportConfiguration::fromJson(config)));
        QSignalSpy devices(form, &NewSupportTicketV::devicesLoaded);
        EXPECT_TRUE(waitUntil([&] { return devices.count() > 0; }));
        return form;
    }
    static void fill(NewSupportTicketV* form, const QString& subject, const QString& description,
                     bool consent) {
        form->subjectField()->setText(subject);
        form->descriptionField()->setPlainText(description);
        if (form->consentTile()->checkBox()->isChecked() != consent) form->consentTile()->checkBox()->click();
    }
    // Presses the button and waits for the submission to end; false when none ran.
    static bool press(NewSupportTicketV* form) {
        QSignalSpy done(form, &NewSupportTicketV::submitted);
        QTest::mouseClick(form->createButton(), Qt::LeftButton);
        return waitUntil([&] { return done.count() > 0; }, 3000);
    }
    // Whether the HTTP client logged a successful answer to a POST of this backend path.
    static bool answerLogged(const QString& path) {
        for (const QString& line : loggedContaining(QStringLiteral("] POST ")))
            if (line.contains(QStringLiteral(":[200] POST ")) && line.contains(path + QStringLiteral(" - ")))
                return true;
        return false;
    }
    std::vector<Json> posted() const {
        std::vector<Json> out;
        for (const auto& c : callsTo(QStringLiteral("/support/diagnostics"))) out.push_back(c.body);
        return out;
    }

    int createStatus = 200;
    Json createReply =
        Json{{"state", "report_created"}, {"ticketId", "5d0c2f6e-1a1b-4c3d-8e9f-001122334455"}};
};

TEST_F(NewSupportTicketVTest, ConsentAndDescriptionGateTheUpload) {
    NewSupportTicketV* form = open(configuration);
    fill(form, QString(), QStringLiteral("  ab  "), false);
    EXPECT_FALSE(form->createButton()->isEnabled());
    form->submit();
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->isBusy());
    EXPECT_TRUE(form->descriptionError()->isHidden());  // nothing validated without consent

    form->consentTile()->checkBox()->click();
    EXPECT_TRUE(form->createButton()->isEnabled());
    EXPECT_FALSE(press(form));
    EXPECT_EQ(form->descriptionError()->text(), QStringLiteral("Please enter a description"));
    EXPECT_FALSE(form->descriptionError()->isHidden());
    EXPECT_TRUE(posted().empty());

    // three letters pass; a blank subject is left out of the payload
    form->descriptionField()->setPlainText(QStringLiteral(" abc "));
    createStatus = 500;
    createReply = Json{{"message", "busy"}};
    ASSERT_TRUE(press(form));
    ASSERT_EQ(posted().size(), 1u);
    EXPECT_TRUE(form->descriptionError()->isHidden());
    EXPECT_FALSE(posted()[0].contains("subject"));
    EXPECT_EQ(posted()[0]["description"], "abc");
}

TEST_F(NewSupportTicketVTest, TheBackendReceivesThePayloadInItsKeyOrder) {
    struct Case {
        const char* what;
        Json config;
        Json categoryKey;
        const char* priority;
    };
    const std::vector<Case> cases{
        {"first category preselected", configuration, "connectivity", "high"},
        {"no categories", Json{{"categories", Json::array()}}, nullptr, "normal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        createStatus = 500;
        createReply = Json{{"message", "busy"}};
        const size_t before = posted().size();
        NewSupportTicketV* form = open(c.config);
        EXPECT_EQ(form->categoryBox() != nullptr, !c.config["categories"].empty());
        fill(form, QStringLiteral(" Offline at night "), QStringLiteral("It drops every evening."), true);
        ASSERT_TRUE(press(form));
        ASSERT_EQ(posted().size(), before + 1);
        const Json body = posted().back();
        EXPECT_EQ(keysOf(body),
                  (std::vector<std::string>{"mode", "subject", "description", "categoryKey", "moduleId",
                                            "priority", "channel", "idempotencyKey", "app", "connectivity",
                                            "logs", "packetSummaries", "clientSnapshot"}));
        EXPECT_EQ(body["mode"], "identified");
        EXPECT_EQ(body["subject"], "Offline at night");
        EXPECT_EQ(body["categoryKey"], c.categoryKey);
        EXPECT_EQ(body["moduleId"], nullptr);
        EXPECT_EQ(body["priority"], c.priority);
        EXPECT_EQ(body["channel"], "kvrx");
        EXPECT_EQ(body["idempotencyKey"], form->idempotencyKey().toStdString());
        EXPECT_EQ(keysOf(body["app"]),
                  (std::vector<std::string>{"platform", "version", "build", "locale", "environment"}));
        EXPECT_EQ(body["app"]["platform"], "windows");
        EXPECT_EQ(body["app"]["locale"], "en");
        EXPECT_EQ(body["connectivity"], (Json{{"cloudAuthenticated", true}}));
        EXPECT_TRUE(body["clientSnapshot"].is_object());
        nav->pop();
        QCoreApplication::processEvents();
    }
}

TEST_F(NewSupportTicketVTest, AReplyWithoutTicketFailsAsBadStateAndKeepsTheForm) {
    NewSupportTicketV* form = open(configuration);
    fill(form, QStringLiteral("Subject"), QStringLiteral("Description"), true);
    createReply = Json{{"state", "report_created"}};
    ASSERT_TRUE(press(form));
    EXPECT_EQ(noticeTexts(AppNoticeType::error),
              std::vector<QString>{QStringLiteral("Bad state: Support request was not linked")});
    EXPECT_EQ(nav->top(), form);
    EXPECT_FALSE(form->isBusy());
    EXPECT_FALSE(form->findChild<CScaffold*>()->isLoading());
    EXPECT_EQ(form->descriptionField()->toPlainText(), QStringLiteral("Description"));
}

TEST_F(NewSupportTicketVTest, ARetryResendsTheSamePayloadUnlessTheInputsChanged) {
    NewSupportTicketV* form = open(configuration);
    fill(form, QStringLiteral("Subject"), QStringLiteral("First text"), true);
    createStatus = 503;
    createReply = Json{{"message", "try later"}};
    ASSERT_TRUE(press(form));
    ASSERT_TRUE(press(form));
    ASSERT_EQ(posted().size(), 2u);
    EXPECT_EQ(posted()[1], posted()[0]);  // unchanged inputs: the kept payload again
    EXPECT_EQ(noticeTexts(AppNoticeType::error).front(), QStringLiteral("try later"));

    // an edited description builds a new payload under a new key
    form->descriptionField()->setPlainText(QStringLiteral("Second text"));
    ASSERT_TRUE(press(form));
    ASSERT_EQ(posted().size(), 3u);
    EXPECT_NE(posted()[2]["idempotencyKey"], posted()[0]["idempotencyKey"]);
    EXPECT_EQ(posted()[2]["description"], "Second text");
    EXPECT_EQ(posted()[2]["idempotencyKey"], form->idempotencyKey().toStdString());

    // another type of help counts as a change too
    const std::string third = posted()[2]["idempotencyKey"];
    form->categoryBox()->setCurrentIndex(1);
    ASSERT_TRUE(press(form));
    EXPECT_NE(posted()[3]["idempotencyKey"], third);
    EXPECT_EQ(posted()[3]["categoryKey"], "general");
    EXPECT_EQ(posted()[3]["priority"], "low");

    // success: the conversation of the new request takes the form's place
    createStatus = 200;
    createReply = Json{{"state", "report_created"}, {"ticketId", "5d0c2f6e-1a1b-4c3d-8e9f-001122334455"}};
    detail = Json{{"ticket", ticket("5d0c2f6e-1a1b-4c3d-8e9f-001122334455", "new", "none")}};
    const int depth = nav->depth();
    ASSERT_TRUE(press(form));
    QCoreApplication::processEvents();
    auto* conversation = qobject_cast<SupportTicketV*>(nav->top());
    ASSERT_TRUE(conversation);
    EXPECT_EQ(nav->depth(), depth);
    EXPECT_EQ(noticeTexts(AppNoticeType::info),
              std::vector<QString>{QStringLiteral("Support request created")});
    ASSERT_TRUE(waitUntil([conversation] { return !conversation->isLoading(); }));
    EXPECT_TRUE(find(conversation->content(), QStringLiteral("support-created-banner")));
}

TEST_F(NewSupportTicketVTest, AFormClosedDuringTheUploadStaysSilent) {
    const ScopedLogThreshold debug(LogLevel::Debug);  // the client's line for each answer
    NewSupportTicketV* form = open(configuration);
    fill(form, QStringLiteral("Subject"), QStringLiteral("Description"), true);
    const int depth = nav->depth();
    form->submit();
    EXPECT_TRUE(form->isBusy());
    QPointer<NewSupportTicketV> closed(form);
    nav->pop();
    // the page goes as it does once the main loop runs
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(closed);
    ASSERT_TRUE(waitUntil([this] { return !posted().empty(); }));
    // the request may still be created; nothing opens and nothing is said. The client logs the
    // answer, and the upload's end runs on from there without another turn of the event loop.
    ASSERT_TRUE(waitUntil([] { return answerLogged("/support/diagnostics"); }));
    EXPECT_EQ(nav->depth(), depth - 1);
    EXPECT_TRUE(notices.shown.empty());
}

}  // namespace

namespace {

TEST_F(NewSupportTicketVTest, TheAccountsDevicesCanBeNamedInTheRequest) {
    backend.rpcHandlers["module.list_for_user"] = [](const Json&) {
        return Json::array({Json{{"module", Json{{"mid", "A1B2"}}}, {"deviceName", "Greenhouse"}},
                            Json{{"module", Json{{"mid", "C3D4"}, {"name", " c3d4 "}}}}});
    };
    NewSupportTicketV* form = open(configuration);
    QStringList items;
    for (int i = 0; i < form->deviceBox()->count(); ++i) items << form->deviceBox()->itemText(i);
    // ordered by name (else id); a name that is only the module id again is not shown twice
    EXPECT_EQ(items, (QStringList{QStringLiteral("No device selected"),
                                  QChar(0x2066) + QStringLiteral("C3D4") + QChar(0x2069),
                                  QStringLiteral("Greenhouse · ") + QChar(0x2066) + QStringLiteral("A1B2") +
                                      QChar(0x2069)}));
    EXPECT_FALSE(form->moduleId());

    form->deviceBox()->setCurrentIndex(2);
    Q_EMIT form->deviceBox()->activated(2);
    EXPECT_EQ(form->moduleId(), QStringLiteral("A1B2"));
    fill(form, QString(), QStringLiteral("Offline at night"), true);
    ASSERT_TRUE(press(form));
    ASSERT_EQ(posted().size(), 1u);
    EXPECT_EQ(posted()[0]["moduleId"], "A1B2");
}

}  // namespace
