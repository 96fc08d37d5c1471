// The new support request form against the fake backend: validators, consent, the payload as the
// backend receives it, failures and retries, and the way to the new conversation.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <map>

#include "SupportFixture.h"
#include "api/HttpClient.h"
#include "db/IDb.h"
#include "models/SupportRecords.h"
#include "startup/Startup.h"
#include "support/NewSupportTicketV.h"
#include "support/SupportControls.h"
#include "support/SupportSnapshot.h"
#include "support/SupportTicketV.h"
#include "testkit/HeldWorkers.h"
#include "testkit/TestLog.h"
#include "utils/Worker.h"
#include "wids/CScaffold.h"
#include "wids/Glyph.h"

namespace {

// Counts a widget's timer ticks and paints: what shows that it moves.
class Motion final : public QObject {
public:
    explicit Motion(QWidget* widget) { widget->installEventFilter(this); }
    int ticks = 0;
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Timer) ++ticks;
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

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
    // Presses the button and waits for the submission to end.
    static bool press(NewSupportTicketV* form) {
        QSignalSpy done(form, &NewSupportTicketV::submitted);
        QTest::mouseClick(form->createButton(), Qt::LeftButton);
        return waitUntil([&] { return done.count() > 0; }, 10000);
    }
    // Lets the payload's sources be read to their end after a submission: what the hub observes is
    // read in a turn after the click's, so a zero timer started now fires after it, by which time the
    // payload's build is handed to the worker.
    static void handedToTheWorker() { runTask(pauseFor(0)); }
    // Stores `count` module configurations of about 2 KB each, each with a password.
    static void storeModules(int count) {
        IDb& db = Registry::I().get<IDb>();
        for (int i = 0; i < count; ++i) {
            const std::string mid = "M" + std::to_string(1000 + i);
            runTask(db.setData(
                QStringLiteral("configs"),
                Json{{"mid", mid}, {"nodeName", std::string(2000, 'n')}, {"password", "STOREDPW" + mid}},
                QString::fromStdString(mid)));
        }
    }
    // Whether the upload has begun: its request is under way, or the backend has it.
    bool uploadBegun() const {
        for (auto* reply : Registry::I().get<HttpClient>().nam().findChildren<QNetworkReply*>())
            if (reply->url().path().endsWith(QStringLiteral("/support/diagnostics"))) return true;
        return !posted().empty();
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
    // The description is checked as the button is pressed: no submission starts.
    QSignalSpy done(form, &NewSupportTicketV::submitted);
    QTest::mouseClick(form->createButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->isBusy());
    EXPECT_EQ(done.count(), 0);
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

// While the payload is built (held here: no worker is free) the page stays alive: its progress
// overlay turns and paints, and nothing is sent before the payload is there.
TEST_F(NewSupportTicketVTest, TheOverlayMovesWhileThePayloadIsBuilt) {
    storeModules(400);
    NewSupportTicketV* form = open(configuration);
    fill(form, QStringLiteral("Subject"), QStringLiteral("Description"), true);
    HeldWorkers held(workerPool());
    QTest::mouseClick(form->createButton(), Qt::LeftButton);
    ASSERT_TRUE(form->isBusy());
    auto* veil = form->findChild<QWidget*>(QStringLiteral("loadingVeil"));
    ASSERT_TRUE(veil && veil->isVisible());
    auto* spinner = veil->findChild<CircularProgress*>();
    ASSERT_TRUE(spinner);
    const Motion motion(spinner);
    ASSERT_TRUE(waitUntil([&] { return motion.ticks >= 3 && motion.paints >= 2; }));
    EXPECT_TRUE(form->isBusy());
    EXPECT_FALSE(uploadBegun());

    QSignalSpy done(form, &NewSupportTicketV::submitted);
    held.release();
    ASSERT_TRUE(waitUntil([&] { return done.count() > 0; }));
    ASSERT_EQ(posted().size(), 1u);
    EXPECT_EQ(posted()[0]["clientSnapshot"]["deviceCount"], 400);
    EXPECT_EQ(posted()[0].dump().find("STOREDPW"), std::string::npos);
}

// A payload that is ready after its form closed is still sent for that form's request, and touches
// nothing of the form the user opened next, whose own request goes on beside it.
TEST_F(NewSupportTicketVTest, APayloadReadyAfterItsFormClosedActsOnlyForThatRequest) {
    const ScopedLogThreshold debug(LogLevel::Debug);  // the client's line for each answer
    HeldWorkers held(workerPool());
    NewSupportTicketV* first = open(configuration);
    fill(first, QStringLiteral("First"), QStringLiteral("First text"), true);
    const std::string firstKey = first->idempotencyKey().toStdString();
    first->submit();
    ASSERT_TRUE(first->isBusy());
    QPointer<NewSupportTicketV> closed(first);
    nav->pop();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(closed);

    NewSupportTicketV* second = open(configuration);
    fill(second, QStringLiteral("Second"), QStringLiteral("Second text"), true);
    const std::string secondKey = second->idempotencyKey().toStdString();
    ASSERT_NE(secondKey, firstKey);
    detail = Json{{"ticket", ticket("5d0c2f6e-1a1b-4c3d-8e9f-001122334455", "new", "none")}};
    second->submit();
    held.release();
    ASSERT_TRUE(waitUntil([] { return answersLogged(QStringLiteral("/support/diagnostics")) == 2; }));
    QCoreApplication::processEvents();

    ASSERT_EQ(posted().size(), 2u);
    std::map<std::string, std::string> descriptionByKey;
    for (const Json& body : posted()) descriptionByKey[body["idempotencyKey"]] = body["description"];
    EXPECT_EQ(descriptionByKey[firstKey], "First text");
    EXPECT_EQ(descriptionByKey[secondKey], "Second text");
    // Only the open form answers: one notice, and its conversation takes its place.
    EXPECT_EQ(noticeTexts(AppNoticeType::info),
              std::vector<QString>{QStringLiteral("Support request created")});
    EXPECT_TRUE(qobject_cast<SupportTicketV*>(nav->top()));
}

// A payload built for one account session is not sent for the next one.
TEST_F(NewSupportTicketVTest, APayloadReadyAfterTheAccountChangedIsNotSent) {
    NewSupportTicketV* form = open(configuration);
    fill(form, QStringLiteral("Subject"), QStringLiteral("Description"), true);
    HeldWorkers held(workerPool());
    form->submit();
    ASSERT_TRUE(form->isBusy());
    auth->setCurrentUser(std::nullopt);
    signIn(QStringLiteral("u2"), QStringLiteral("tok2"));
    QSignalSpy done(form, &NewSupportTicketV::submitted);
    held.release();
    ASSERT_TRUE(waitUntil([&] { return done.count() > 0; }));
    EXPECT_TRUE(posted().empty());
    EXPECT_FALSE(form->isBusy());
    EXPECT_EQ(noticeTexts(AppNoticeType::error),
              std::vector<QString>{QStringLiteral("Bad state: Account session changed")});
    EXPECT_EQ(loggedContaining(QStringLiteral("support diagnostics dropped")).size(), 1);
}

// The body is encoded on a worker after the payload passed its own session check; an account
// change while it is encoded (held here) keeps it from leaving under either account.
TEST_F(NewSupportTicketVTest, AnUploadEncodedAcrossAnAccountChangeIsNotSent) {
    NewSupportTicketV* form = open(configuration);
    fill(form, QStringLiteral("Subject"), QStringLiteral("Description"), true);
    HeldWorkers held(workerPool());
    form->submit();
    handedToTheWorker();
    held.passQueued();                  // the payload is built; the encode waits
    QCoreApplication::processEvents();  // its end: checked, kept, handed over to be encoded
    ASSERT_TRUE(form->isBusy());
    ASSERT_TRUE(loggedContaining(QStringLiteral("support diagnostics dropped")).isEmpty());
    auth->setCurrentUser(std::nullopt);
    signIn(QStringLiteral("u2"), QStringLiteral("tok2"));
    QSignalSpy done(form, &NewSupportTicketV::submitted);
    held.release();
    ASSERT_TRUE(waitUntil([&] { return done.count() > 0; }));
    EXPECT_TRUE(callsTo(QStringLiteral("/support/diagnostics")).empty());
    EXPECT_FALSE(form->isBusy());
    EXPECT_EQ(noticeTexts(AppNoticeType::error),
              std::vector<QString>{QStringLiteral("Bad state: Account session changed")});
    EXPECT_EQ(loggedContaining(QStringLiteral("support upload dropped")).size(), 1);
}

// Quitting while the upload is prepared on a worker (its payload built, or its body encoded): the
// window goes, then the program stops its workers and ends its services as main does, and the held
// work is let go only afterwards, with the event loop still turning. Nothing is sent or shown, and
// the upload never resumes into the ended services.
class NewSupportTicketVQuitTest : public NewSupportTicketVTest, public ::testing::WithParamInterface<bool> {};

TEST_P(NewSupportTicketVQuitTest, QuittingWhileTheUploadIsPreparedDropsIt) {
    const bool encoding = GetParam();
    auto workers = std::make_unique<WorkerPool>();  // the program's pool for this run
    NewSupportTicketV* form = open(configuration);
    fill(form, QStringLiteral("Subject"), QStringLiteral("Description"), true);
    {
        HeldWorkers held(workers->threads());
        form->submit();
        handedToTheWorker();
        if (encoding) {
            held.passQueued();
            QCoreApplication::processEvents();
        }
        ASSERT_TRUE(form->isBusy());
        QPointer<NewSupportTicketV> closed(form);
        NavContext::setHost(nullptr);
        window.reset();
        ASSERT_FALSE(closed);

        shutdownApplication(*workers);
        held.release();
    }
    QCoreApplication::processEvents();  // a late turn, as the application's end may give
    workers.reset();                    // main's end: what still runs is waited for
    QCoreApplication::processEvents();
    EXPECT_TRUE(callsTo(QStringLiteral("/support/diagnostics")).empty());
    EXPECT_TRUE(notices.shown.empty());
    EXPECT_TRUE(loggedContaining(QStringLiteral("dropped: it belongs to an earlier")).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Stages, NewSupportTicketVQuitTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "BodyEncoding" : "PayloadBuild");
                         });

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
