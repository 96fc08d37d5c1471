// The support conversation against the fake backend: reading, the commands with their keys and
// revisions, the narrow and wide layouts, attachments saved under clean names, and the emoji picker.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <functional>

#include "ScopedTempFolder.h"
#include "SupportFixture.h"
#include "api/HttpClient.h"
#include "platform/Clock.h"
#include "support/NewSupportTicketV.h"
#include "support/SupportControls.h"
#include "support/SupportTicketV.h"
#include "testkit/FileBytes.h"
#include "testkit/HeldWorkers.h"
#include "utils/Worker.h"
#include "wids/TapArea.h"

namespace {

// Ticket id used for every loaded detail; requests are checked to carry it as `ticketId`, and the
// subject label is expected to read "Subject " followed by it.
constexpr const char* kId = "5d0c2f6e-1a1b-4c3d-8e9f-001122334455";

// Builds one message entry. Id and sequence are separate so a case can list messages out of
// sequence order and check that the view goes by sequence, not by position.
Json message(int id, int sequence, const char* author, const char* body) {
    return Json{{"id", id},
                {"sequence", sequence},
                {"authorType", author},
                {"body", body},
                {"createdAt", "2026-03-04T10:20:00Z"}};
}

// Each test starts from `detail`, the ticket the fake backend returns. It is open, waiting for the
// customer, at revision 7, with one customer message and one agent reply. A test edits `detail`
// before `open()` or before a reload to change what the next `support.tickets.get` returns.
class SupportTicketVTest : public SupportFixture {
protected:
    // `lastReadMessageSequence` starts at 2, the highest sequence in the two messages, so opening
    // the default ticket sends no read request.
    void SetUp() override {
        SupportFixture::SetUp();
        detail = Json{{"ticket", ticket(kId, "open", "waiting_for_customer", 7)},
                      {"messages", Json::array({message(1, 1, "external_customer", "It drops."),
                                                message(2, 2, "agent", "Which module?")})},
                      {"attachments", Json::array()},
                      {"lastReadMessageSequence", 2}};
    }
    // Puts the system clock back before the base teardown, since some tests switch to a fake clock
    // and it would otherwise leak into later tests.
    void TearDown() override {
        Clock::useSystem();
        SupportFixture::TearDown();
    }
    // Pushes a fresh ticket view and waits until its first load has ended, whether it succeeded or
    // failed. `EXPECT_TRUE` is used instead of `ASSERT_TRUE` because gtest's fatal assertions only
    // compile in functions returning void.
    SupportTicketV* open() {
        auto* v = push(new SupportTicketV(QString::fromLatin1(kId), false));
        EXPECT_TRUE(waitUntil([v] { return !v->isLoading(); }));
        return v;
    }
    // Runs a command and waits for its end.
    static void run(SupportTicketV* v, const std::function<void()>& command) {
        // The spy is attached before the command runs, so a `commandDone` emitted synchronously
        // inside the command is still counted.
        QSignalSpy done(v, &SupportTicketV::commandDone);
        command();
        // A failed wait ends only this helper; the calling test goes on and reports its own
        // failures.
        ASSERT_TRUE(waitUntil([&] { return done.count() > 0; }));
    }
    // Saves every download into `folder` under the name proposed, counting the dialogs in `asked`.
    static void saveInto(const QTemporaryDir& folder, int& asked) {
        // Replaces the save dialog. The stub answers with the proposed file name placed in
        // `folder`, so "/x/y/manual.pdf" becomes "<folder>/manual.pdf". The references to `folder`
        // and `asked` must stay alive for as long as a download can still reach the dialog.
        SupportFileSaver::setPickerForTests([&folder, &asked](const QString& path) -> std::optional<QString> {
            ++asked;
            return QDir(folder.path()).filePath(QFileInfo(path).fileName());
        });
    }
    // A picture attachment of the second message, which the backend serves as `png`.
    Json servedPicture(int id, const QByteArray& png) {
        // Serves `png` for this attachment id. The returned entry has messageId 2, so the picture
        // belongs to the agent's message, and its byteSize equals the served length, so a length
        // check on the download passes.
        backend.onRestBytes(QStringLiteral("/support/attachments/%1").arg(id),
                            [png](const FakeBackend::RestCall&) {
                                return FakeBackend::RestBytes{200, png, "image/png"};
                            });
        return Json{{"id", id},
                    {"messageId", 2},
                    {"filename", "photo.png"},
                    {"mimeType", "image/png"},
                    {"byteSize", png.size()}};
    }
    // Looks the button up by object name anywhere under the view's content widget.
    static QPushButton* button(SupportTicketV* v, const char* name) {
        return find<QPushButton>(v->content(), QString::fromLatin1(name));
    }
    // Whether the screen shows a widget of this name.
    static bool shows(SupportTicketV* v, const char* name) {
        // `isVisibleTo(v)` judges visibility relative to the view, so the answer does not depend
        // on the top-level window being shown. A widget that exists but is hidden counts as not
        // shown.
        const QWidget* w = find(v->content(), QString::fromLatin1(name));
        return w && w->isVisibleTo(v);
    }
};

TEST_F(SupportTicketVTest, OpeningMarksReadUpToTheNewestMessageOnlyWhenBehind) {
    struct Case {
        const char* what;
        Json messages;
        int lastRead;
        std::optional<int> readSequence;
    };
    // The first case has no messages, so there is nothing to mark. In the second, lastRead 5
    // already equals the highest sequence. In the third, the list order is 5 then 3 and lastRead
    // is 4, so the expected read is 5, the maximum sequence, not the last entry listed.
    const std::vector<Case> cases{
        {"no messages", Json::array(), 0, std::nullopt},
        {"read up to the newest", Json::array({message(1, 3, "agent", "a"), message(2, 5, "agent", "b")}), 5,
         std::nullopt},
        {"one behind", Json::array({message(1, 5, "agent", "a"), message(2, 3, "agent", "b")}), 4, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        detail["messages"] = c.messages;
        detail["lastReadMessageSequence"] = c.lastRead;
        // Read requests pile up across iterations, so only the ones added by this opening are
        // counted.
        const size_t before = requests("support.tickets.read").size();
        SupportTicketV* v = open();
        const auto reads = requests("support.tickets.read");
        // Exactly one read request for a case that is behind, and none otherwise.
        ASSERT_EQ(reads.size(), before + (c.readSequence ? 1 : 0));
        if (c.readSequence) {
            const Json& p = reads.back()["params"];
            EXPECT_EQ(p["ticketId"], kId);
            EXPECT_EQ(p["messageSequence"], *c.readSequence);
            // The idempotency key is only checked for its prefix; the rest of it is not fixed
            // here.
            EXPECT_TRUE(QString::fromStdString(p["idempotencyKey"]).startsWith(QStringLiteral("kvrx-read-")));
        }
        // Pops the view and lets pending events run, so the next iteration opens a new view
        // against the new `detail`.
        nav->pop();
        QCoreApplication::processEvents();
        (void)v;
    }

    // a failing read leaves the conversation on screen, without error view or notice
    detail["lastReadMessageSequence"] = 0;
    // With lastRead 0 and a message at sequence 1 the view is behind, so it does send a read, and
    // the backend fails that read with 500.
    detail["messages"] = Json::array({message(1, 1, "agent", "Hello")});
    backend.rpcErrors["support.tickets.read"] = Json{{"code", 500}, {"message", "down"}};
    SupportTicketV* v = open();
    // The detail stays loaded and the one message body is listed, so the read failure is absorbed
    // silently.
    EXPECT_TRUE(v->detail());
    EXPECT_EQ(labelTexts(v->content(), QStringLiteral("support-message-body")), QStringList{"Hello"});
    EXPECT_FALSE(find(v->content(), QStringLiteral("support-error-state")));
    EXPECT_TRUE(notices.shown.empty());
}

TEST_F(SupportTicketVTest, WithoutADetailAFailedLoadShowsRetry) {
    // The ticket itself fails to load. The view then has no detail and shows the error state,
    // still without a notice.
    backend.rpcErrors["support.tickets.get"] = Json{{"code", 500}, {"message", "down"}};
    SupportTicketV* v = open();
    EXPECT_TRUE(find(v->content(), QStringLiteral("support-error-state")));
    EXPECT_TRUE(notices.shown.empty());
    // Errors are cleared before the retry so the second `support.tickets.get` succeeds.
    backend.rpcErrors.clear();
    // The spy is attached before the click; the wait then covers a `loaded` emitted from the
    // retry.
    QSignalSpy loaded(v, &SupportTicketV::loaded);
    QTest::mouseClick(button(v, "support-retry"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return loaded.count() > 0; }));
    EXPECT_EQ(labelTexts(v->content(), QStringLiteral("support-ticket-subject")),
              QStringList{QStringLiteral("Subject ") + kId});
}

TEST_F(SupportTicketVTest, AReplyKeepsItsKeyOnlyForItsOwnText) {
    // The two failed sends fall in one notice window on the test clock, however slow the machine.
    Clock::setFake(QDateTime::currentDateTimeUtc());
    SupportTicketV* v = open();
    // Text that is only spaces and newlines keeps the send button disabled.
    v->replyField()->setPlainText(QStringLiteral("   \n "));
    EXPECT_FALSE(button(v, "support-send-reply")->isEnabled());

    // Every reply attempt fails with 500 until the errors are cleared further down.
    backend.rpcErrors["support.tickets.reply"] = Json{{"code", 500}, {"message", "Exception: later"}};
    // Padded text: the request body is sent trimmed as "Module A1", while the field keeps the
    // padding after the failures.
    v->replyField()->setPlainText(QStringLiteral("  Module A1  "));
    EXPECT_TRUE(button(v, "support-send-reply")->isEnabled());
    // Two sends of the same text, both failing. They must share one idempotency key so a retry
    // cannot post the reply twice.
    run(v, [v] { v->sendReply(); });
    run(v, [v] { v->sendReply(); });
    auto replies = requests("support.tickets.reply");
    ASSERT_EQ(replies.size(), 2u);
    const Json first = replies[0]["params"];
    // The order of the parameter keys is checked as well, not just which keys are present.
    EXPECT_EQ(keysOf(first), (std::vector<std::string>{"ticketId", "body", "channel", "idempotencyKey",
                                                       "expectedRevision"}));
    EXPECT_EQ(first["body"], "Module A1");
    // `expectedRevision` is the revision of the loaded ticket, 7.
    EXPECT_EQ(first["expectedRevision"], 7);
    EXPECT_EQ(replies[1]["params"]["idempotencyKey"], first["idempotencyKey"]);
    EXPECT_EQ(v->replyField()->toPlainText(), QStringLiteral("  Module A1  "));
    // Both failures give the same error text at the same fake instant, so the second notice is
    // dropped and only one remains.
    EXPECT_EQ(noticeTexts(AppNoticeType::error).size(), 1u);  // the same notice within 2 s is dropped

    // an edited text is another reply: a new key
    v->replyField()->setPlainText(QStringLiteral("Module A2"));
    run(v, [v] { v->sendReply(); });
    replies = requests("support.tickets.reply");
    EXPECT_NE(replies[2]["params"]["idempotencyKey"], first["idempotencyKey"]);

    // success clears the field, drops the key and reloads (here a newer revision)
    backend.rpcErrors.clear();
    // The next load will report revision 8, so a reply after the reload must carry 8 instead of 7.
    detail["ticket"]["revision"] = 8;
    const size_t gets = requests("support.tickets.get").size();
    // This send succeeds with "Module A2", which is still in the field after the failed attempt;
    // that is request 3. Success must trigger exactly one more `support.tickets.get`, empty the
    // field and release the reply key.
    run(v, [v] { v->sendReply(); });
    EXPECT_EQ(requests("support.tickets.get").size(), gets + 1);
    EXPECT_TRUE(v->replyField()->toPlainText().isEmpty());
    EXPECT_FALSE(v->replyKey().held());
    // Typing the same text again after a success is a new reply. Request 4 gets a key that differs
    // from request 3's and carries revision 8 from the reload. That gives 5 requests: two failed
    // A1, one failed A2, one successful A2 and the new one.
    v->replyField()->setPlainText(QStringLiteral("Module A2"));
    run(v, [v] { v->sendReply(); });
    replies = requests("support.tickets.reply");
    ASSERT_EQ(replies.size(), 5u);
    EXPECT_NE(replies[4]["params"]["idempotencyKey"], replies[3]["params"]["idempotencyKey"]);
    EXPECT_EQ(replies[4]["params"]["expectedRevision"], 8);
}

TEST_F(SupportTicketVTest, StatusAndWithdrawalCarryFreshKeysAndTheLoadedRevision) {
    // 900 pixels is above the 720 threshold checked below, so the wide layout with its
    // "support-mark-solved" button is in use.
    resizeWindow(900);
    SupportTicketV* v = open();
    // Both status requests fail with 409, which lets the key check compare two attempts of the
    // same action.
    backend.rpcErrors["support.tickets.status"] = Json{{"code", 409}, {"message", "stale"}};
    run(v, [v] { QTest::mouseClick(button(v, "support-mark-solved"), Qt::LeftButton); });
    run(v, [v] { QTest::mouseClick(button(v, "support-mark-solved"), Qt::LeftButton); });
    const auto status = requests("support.tickets.status");
    ASSERT_EQ(status.size(), 2u);
    EXPECT_EQ(status[0]["params"]["action"], "resolve");
    EXPECT_EQ(status[0]["params"]["expectedRevision"], 7);
    // Unlike a reply, each status attempt gets a new key, even when the action and revision are
    // the same.
    EXPECT_NE(status[0]["params"]["idempotencyKey"], status[1]["params"]["idempotencyKey"]);

    // only the user's own message has a delete button; "Cancel" sends nothing
    const auto deletes =
        v->content()->findChildren<QAbstractButton*>(QStringLiteral("support-message-delete"));
    ASSERT_EQ(deletes.size(), 1);
    QTest::mouseClick(deletes[0], Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return confirmation() != nullptr; }));
    // Cancelling the confirmation dialog must not produce any withdraw request.
    QTest::mouseClick(confirmation()->cancelButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(requests("support.tickets.messages.withdraw").empty());

    // Attached before the second delete click, so the withdraw's `commandDone` is counted.
    QSignalSpy done(v, &SupportTicketV::commandDone);
    QTest::mouseClick(v->content()->findChild<QAbstractButton*>(QStringLiteral("support-message-delete")),
                      Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return confirmation() != nullptr; }));
    EXPECT_EQ(confirmation()->confirmButton()->text(), QStringLiteral("Delete message"));
    QTest::mouseClick(confirmation()->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return done.count() > 0; }));
    const auto withdrawn = requests("support.tickets.messages.withdraw");
    ASSERT_EQ(withdrawn.size(), 1u);
    // The withdraw targets message 1 at the loaded revision 7, with a key under the
    // "kvrx-withdraw-" prefix.
    EXPECT_EQ(withdrawn[0]["params"]["messageId"], 1);
    EXPECT_EQ(withdrawn[0]["params"]["expectedRevision"], 7);
    EXPECT_TRUE(
        QString::fromStdString(withdrawn[0]["params"]["idempotencyKey"]).startsWith("kvrx-withdraw-"));
}

TEST_F(SupportTicketVTest, AResolvedRequestOffersReopenAndStillTakesReplies) {
    // A resolved ticket at revision 9. The status chip reads "Resolved", the reopen hint is shown,
    // and neither solved control is present.
    detail["ticket"] = ticket(kId, "resolved", "none", 9);
    SupportTicketV* v = open();
    EXPECT_EQ(v->content()->findChild<SupportStatusChip*>()->text(), QStringLiteral("Resolved"));
    EXPECT_TRUE(shows(v, "support-reopen-hint"));
    EXPECT_FALSE(shows(v, "support-solved-top-bar"));
    EXPECT_FALSE(shows(v, "support-mark-solved"));
    // Reopen goes through the same status command, with action "reopen".
    run(v, [v] { QTest::mouseClick(button(v, "support-reopen"), Qt::LeftButton); });
    EXPECT_EQ(requests("support.tickets.status").back()["params"]["action"], "reopen");
    v->replyField()->setPlainText(QStringLiteral("Back again"));
    // A resolved ticket still takes replies: typed text enables the send button.
    EXPECT_TRUE(button(v, "support-send-reply")->isEnabled());
}

TEST_F(SupportTicketVTest, TheNarrowSwitchFollowsTheWindowWidth) {
    SupportTicketV* v = open();
    struct Case {
        int width;
        bool narrow;
    };
    // Three widths: 719 is narrow, 720 is wide, and 719 again checks that the switch also goes
    // back. Only one of the phone and wide layouts exists at a time, and the solved control moves
    // between the top bar and the button.
    for (const Case& c : {Case{719, true}, Case{720, false}, Case{719, true}}) {
        SCOPED_TRACE(c.width);
        resizeWindow(c.width);
        EXPECT_EQ(v->isNarrow(), c.narrow);
        EXPECT_EQ(shows(v, "support-solved-top-bar"), c.narrow);
        EXPECT_EQ(shows(v, "support-mark-solved"), !c.narrow);
        EXPECT_EQ(find(v->content(), QStringLiteral("support-phone-layout")) != nullptr, c.narrow);
        EXPECT_EQ(find(v->content(), QStringLiteral("support-wide-layout")) != nullptr, !c.narrow);
    }
    // The window ends the loop at 719, so the narrow top-bar button is used, and it sends the same
    // "resolve" action.
    run(v, [v] { QTest::mouseClick(button(v, "support-mark-solved-top"), Qt::LeftButton); });
    EXPECT_EQ(requests("support.tickets.status").back()["params"]["action"], "resolve");
}

TEST_F(SupportTicketVTest, AReloadChangesTheConversationInPlaceAndNeverTouchesTheReply) {
    // Builds an attachment entry. Without a `messageId` it belongs to no message, as id 11 here
    // does.
    auto attachment = [](int id, std::optional<int> messageId, const char* name) {
        Json a{{"id", id}, {"filename", name}, {"mimeType", "application/pdf"}, {"byteSize", 2048}};
        if (messageId) a["messageId"] = *messageId;
        return a;
    };
    detail["messages"].push_back(message(3, 3, "external_customer", "Module A1."));
    detail["attachments"] =
        Json::array({attachment(10, 2, "log.pdf"), attachment(11, std::nullopt, "a.pdf")});
    SupportTicketV* v = open();
    QWidget* content = v->content();
    // Message bubbles are named "support-message-<id>". The widget pointers kept below are
    // compared after the reload to show that widgets are reused rather than rebuilt.
    auto bubble = [v](int id) { return find(v->content(), QStringLiteral("support-message-%1").arg(id)); };
    QWidget* second = bubble(2);
    QWidget* third = bubble(3);
    QWidget* kept = find(content, QStringLiteral("support-attachment-10"));
    QWidget* renamed = find(content, QStringLiteral("support-attachment-11"));
    ASSERT_TRUE(bubble(1) && second && third && kept && renamed);

    // the user is typing: a half-written reply with the caret inside it
    QPlainTextEdit* reply = v->replyField();
    reply->setFocus();
    QTest::keyClicks(reply, QStringLiteral("It is module B2"));
    QTextCursor caret = reply->textCursor();
    caret.setPosition(6);
    reply->setTextCursor(caret);

    // support answered, the first message went, the second was edited, an attachment renamed, the
    // request is now waiting on support and asks for a snapshot
    detail["messages"] =
        Json::array({message(2, 2, "agent", "Which module, exactly?"), message(4, 4, "agent", "Thanks."),
                     message(3, 3, "external_customer", "Module A1.")});
    detail["attachments"] =
        Json::array({attachment(10, 2, "log.pdf"), attachment(11, std::nullopt, "b.pdf")});
    detail["ticket"] = ticket(kId, "open", "waiting_for_support", 8);
    detail["deviceSnapshots"] =
        Json{{"pendingRequest", Json{{"requestId", "r"}, {"instructions", "Restart"}}}};
    QSignalSpy loaded(v, &SupportTicketV::loaded);
    v->reload();
    ASSERT_TRUE(waitUntil([&] { return loaded.count() > 0; }));
    // Lets layout run after `loaded` so the bubble positions compared below are current.
    QCoreApplication::processEvents();

    // The same content widget, with the same bubbles for messages 2 and 3; only message 1's bubble
    // is gone.
    EXPECT_EQ(v->content(), content);
    EXPECT_EQ(bubble(1), nullptr);
    EXPECT_EQ(bubble(2), second);
    EXPECT_EQ(bubble(3), third);
    ASSERT_TRUE(bubble(4));
    EXPECT_EQ(labelTexts(second, QStringLiteral("support-message-body")),
              QStringList{"Which module, exactly?"});
    // the new message sits at its place in the list
    EXPECT_LT(second->y(), bubble(4)->y());
    EXPECT_LT(bubble(4)->y(), third->y());
    // The unchanged attachment keeps its row and stays the single attachment inside message 2's
    // bubble. The renamed one gets a new row widget.
    EXPECT_EQ(find(content, QStringLiteral("support-attachment-10")), kept);
    EXPECT_EQ(second->findChildren<QWidget*>(QStringLiteral("support-message-attachment")).size(), 1);
    QWidget* newRow = find(content, QStringLiteral("support-attachment-11"));
    ASSERT_TRUE(newRow);
    EXPECT_NE(newRow, renamed);
    // "waiting_for_support" hides the waiting text, and the new pending snapshot request shows its
    // "Restart" instructions.
    EXPECT_FALSE(shows(v, "support-waiting-text"));
    EXPECT_EQ(labelTexts(content, QStringLiteral("support-snapshot-instructions")), QStringList{"Restart"});

    // Text, caret position and focus survive the reload. A typed "X" lands at position 6, giving
    // "It is Xmodule B2".
    EXPECT_EQ(reply->toPlainText(), QStringLiteral("It is module B2"));
    EXPECT_EQ(reply->textCursor().position(), 6);
    EXPECT_TRUE(reply->hasFocus());
    QTest::keyClicks(reply, QStringLiteral("X"));
    EXPECT_EQ(reply->toPlainText(), QStringLiteral("It is Xmodule B2"));
}

TEST_F(SupportTicketVTest, ASnapshotRequestIsAnsweredUnderOneKeyPerRequestId) {
    // A pending request with empty instructions; the view shows its default instruction text
    // instead.
    detail["deviceSnapshots"] = Json{{"selectedModuleId", "A1B2"},
                                     {"pendingRequest", Json{{"requestId", "req-1"}, {"instructions", ""}}}};
    // Captured by reference, so changing it to 200 further down makes later snapshot posts
    // succeed.
    int snapshotStatus = 500;
    backend.onRestCall(QStringLiteral("/support/diagnostics/snapshots"), [&](const FakeBackend::RestCall&) {
        return FakeBackend::RestReply{snapshotStatus, Json{{"message", "later"}}, {}};
    });
    SupportTicketV* v = open();
    EXPECT_EQ(labelTexts(v->content(), QStringLiteral("support-snapshot-instructions")),
              QStringList{"Complete the requested checks, then send the updated device information."});
    // One send by button click and one by direct call, both under request req-1 and both failing.
    run(v, [v] { QTest::mouseClick(button(v, "support-send-snapshot"), Qt::LeftButton); });
    run(v, [v] { v->sendRequestedSnapshot(); });
    auto sent = callsTo(QStringLiteral("/support/diagnostics/snapshots"));
    ASSERT_EQ(sent.size(), 2u);
    // Order of the body keys as posted, including the gathered device sections.
    EXPECT_EQ(keysOf(sent[0].body),
              (std::vector<std::string>{"ticketId", "requestId", "idempotencyKey", "app", "connectivity",
                                        "logs", "packetSummaries", "clientSnapshot"}));
    EXPECT_EQ(sent[0].body["requestId"], "req-1");
    // The key starts with the request id, and the failed retry reuses it exactly.
    EXPECT_TRUE(QString::fromStdString(sent[0].body["idempotencyKey"]).startsWith("kvrx-snapshot-req-1-"));
    EXPECT_EQ(sent[1].body["idempotencyKey"], sent[0].body["idempotencyKey"]);

    // support asks again with another request id: a new key
    detail["deviceSnapshots"]["pendingRequest"] =
        Json{{"requestId", "req-2"}, {"instructions", "Power-cycle it"}};
    snapshotStatus = 200;
    QSignalSpy loaded(v, &SupportTicketV::loaded);
    v->reload();
    ASSERT_TRUE(waitUntil([&] { return loaded.count() > 0; }));
    run(v, [v] { v->sendRequestedSnapshot(); });
    sent = callsTo(QStringLiteral("/support/diagnostics/snapshots"));
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_TRUE(QString::fromStdString(sent[2].body["idempotencyKey"]).startsWith("kvrx-snapshot-req-2-"));
    // Only the successful third send gives an info notice; the two failures gave errors. After
    // success the snapshot key is released.
    EXPECT_EQ(noticeTexts(AppNoticeType::info),
              std::vector<QString>{QStringLiteral("Updated device information sent")});
    EXPECT_FALSE(v->snapshotKey().held());
}

// The snapshot goes for the account session of the click: after a sign-out and another sign-in
// while it is prepared, it is sent under neither account.
TEST_F(SupportTicketVTest, ASnapshotPreparedAcrossAnAccountChangeIsNotSent) {
    detail["deviceSnapshots"] = Json{{"selectedModuleId", "A1B2"},
                                     {"pendingRequest", Json{{"requestId", "req-1"}, {"instructions", ""}}}};
    // The endpoint would answer with success, so if nothing is sent, only the session check can
    // explain it.
    answer(QStringLiteral("/support/diagnostics/snapshots"), Json::object());
    SupportTicketV* v = open();
    // Within one command the snapshot is started, the user is signed out, and a different user
    // with another token is signed in before the snapshot is posted.
    run(v, [&] {
        v->sendRequestedSnapshot();
        auth->setCurrentUser(std::nullopt);
        signIn(QStringLiteral("u2"), QStringLiteral("tok2"));
    });
    EXPECT_TRUE(callsTo(QStringLiteral("/support/diagnostics/snapshots")).empty());
    EXPECT_EQ(noticeTexts(AppNoticeType::error),
              std::vector<QString>{QStringLiteral("Bad state: Account session changed")});
    // The key is kept, so a later send for req-1 reuses it.
    EXPECT_TRUE(v->snapshotKey().held());  // the request is still to be answered
}

TEST_F(SupportTicketVTest, AttachmentsAreSavedUnderCleanNamesWhereTheUserChooses) {
    // 300 characters, which the saved name must cut to 120.
    const QString long300(300, QLatin1Char('L'));
    struct Case {
        Json filename;
        QString expected;
    };
    // Proposed names for hostile filenames. Path parts are dropped ("../../x" becomes "x" and
    // "/home/other/.bashrc" becomes ".bashrc"). An embedded NUL is removed; it survives into the
    // JSON only because the std::string is built with length 3. 300 L's become 120, and an empty
    // name becomes "attachment".
    const std::vector<Case> cases{
        {"../../x", QStringLiteral("x")},
        {"/home/other/.bashrc", QStringLiteral(".bashrc")},
        {Json(std::string("a\0b", 3)), QStringLiteral("ab")},
        {long300.toStdString(), QString(120, QLatin1Char('L'))},
        {"", QStringLiteral("attachment")},
    };
    // Each case gets different bytes, so each saved file shows which download it came from.
    const auto bytesOf = [](size_t i) {
        return QByteArray("%PDF bytes ") + QByteArray::number(static_cast<int>(i));
    };
    Json attachments = Json::array();
    for (size_t i = 0; i < cases.size(); ++i)
        attachments.push_back(Json{{"id", 100 + i},
                                   {"filename", cases[i].filename},
                                   {"mimeType", "application/pdf"},
                                   {"byteSize", bytesOf(i).size()}});
    detail["attachments"] = attachments;
    for (size_t i = 0; i < cases.size(); ++i)
        backend.onRestBytes(QStringLiteral("/support/attachments/%1").arg(100 + i),
                            [i, bytesOf](const FakeBackend::RestCall&) {
                                return FakeBackend::RestBytes{200, bytesOf(i)};
                            });
    QTemporaryDir folder;
    std::vector<QString> proposed;
    // Records every proposed path, then saves under its file name in `folder`.
    SupportFileSaver::setPickerForTests([&](const QString& path) -> std::optional<QString> {
        proposed.push_back(path);
        return QDir(folder.path()).filePath(QFileInfo(path).fileName());
    });
    SupportTicketV* v = open();
    // attachments without a message are listed in the attachments card only
    EXPECT_TRUE(v->content()->findChildren<QWidget*>(QStringLiteral("support-message-attachment")).isEmpty());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].expected.toStdString());
        auto* row = find<TapArea>(v->content(), QStringLiteral("support-attachment-%1").arg(100 + i));
        ASSERT_TRUE(row);
        run(v, [row] { QTest::mouseClick(row, Qt::LeftButton); });
        // One dialog per click, with the cleaned name proposed.
        ASSERT_EQ(proposed.size(), i + 1);
        EXPECT_EQ(QFileInfo(proposed[i]).fileName(), cases[i].expected);
        QFile saved(QDir(folder.path()).filePath(cases[i].expected));
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.readAll(), bytesOf(i));
    }
    // Hidden files are counted too because ".bashrc" is one. Five files, one per case, with
    // nothing extra left behind.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(),
              static_cast<int>(cases.size()));
    EXPECT_TRUE(noticeTexts(AppNoticeType::error).empty());

    // a cancelled dialog writes nothing
    SupportFileSaver::setPickerForTests([](const QString&) { return std::nullopt; });
    // "x" from the first case is removed first, so its absence afterwards shows that the cancelled
    // save wrote nothing.
    QFile::remove(QDir(folder.path()).filePath(QStringLiteral("x")));
    run(v, [v] {
        QTest::mouseClick(find<TapArea>(v->content(), QStringLiteral("support-attachment-100")),
                          Qt::LeftButton);
    });
    EXPECT_FALSE(QFile::exists(QDir(folder.path()).filePath(QStringLiteral("x"))));
}

TEST_F(SupportTicketVTest, AnAttachmentCutHalfWayShowsTheFailureAndSavesNothing) {
    detail["attachments"] = Json::array(
        {Json{{"id", 21}, {"filename", "log.pdf"}, {"mimeType", "application/pdf"}, {"byteSize", 4096}}});
    // The body is declared as 4096 bytes, but the connection delivers only 2048.
    backend.onRestBytes(QStringLiteral("/support/attachments/21"), [](const FakeBackend::RestCall&) {
        FakeBackend::RestBytes reply{200, QByteArray(4096, 'p'), "application/pdf"};
        reply.sentBytes = 2048;
        return reply;
    });
    QTemporaryDir folder;
    int asked = 0;
    saveInto(folder, asked);
    SupportTicketV* v = open();
    run(v, [v] {
        QTest::mouseClick(find<TapArea>(v->content(), QStringLiteral("support-attachment-21")),
                          Qt::LeftButton);
    });
    // One request and no retry. The failure is reported before the dialog is opened, so the user
    // is never asked where to save, and the screen is no longer busy.
    ASSERT_EQ(backend.restCalls().size(), 1u);
    EXPECT_EQ(noticeTexts(AppNoticeType::error).size(), 1u);
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_FALSE(v->isBusy());
}

// Over a real HTTP server: an attachment downloads whole whatever its size, and is saved only when it
// has the length its ticket lists, also when its own framing says it is whole (a body that ends short
// of that length, or a chunked answer whose connection closed at the end of a chunk).
TEST_F(SupportTicketVTest, AnAttachmentIsSavedOnlyWholeWhateverItsSize) {
    // 5 MiB + 123 bytes, which is 5,243,003 bytes. Every 1000th byte is a digit from the offset,
    // so a dropped or repeated block changes the content and fails the comparison.
    QByteArray big(5 * 1024 * 1024 + 123, 'm');
    for (qsizetype i = 0; i < big.size(); i += 1000) big[i] = static_cast<char>('0' + (i / 1000) % 10);
    struct Case {
        const char* name;
        qint64 byteSize;  // as the ticket lists it
        FakeBackend::RestBytes reply;
        bool saved;
    };
    // The five cases are: whole in one answer; the same body sent in 256 KiB chunks; chunked with
    // byteSize 0, so no length is listed to check; a complete 3 MiB answer that falls short of the
    // listed size; and a chunked answer cut after 3 chunks, 786,432 bytes, at a chunk boundary.
    // Only the first three may be saved.
    FakeBackend::RestBytes whole{200, big, "application/pdf"};
    FakeBackend::RestBytes chunked = whole;
    chunked.chunkBytes = 256 * 1024;
    FakeBackend::RestBytes shorter{200, big.left(3 * 1024 * 1024), "application/pdf"};
    FakeBackend::RestBytes chunkedCut = chunked;
    chunkedCut.sentBytes = 3 * chunked.chunkBytes;
    const Case cases[] = {
        {"several megabytes", big.size(), whole, true},
        {"several megabytes, chunked", big.size(), chunked, true},
        {"several megabytes, no size listed", 0, chunked, true},
        {"whole by its framing, shorter than listed", big.size(), shorter, false},
        {"chunked, closed at the end of a chunk", big.size(), chunkedCut, false},
    };
    Json attachments = Json::array();
    for (size_t i = 0; i < std::size(cases); ++i) {
        attachments.push_back(Json{{"id", 30 + i},
                                   {"filename", "manual.pdf"},
                                   {"mimeType", "application/pdf"},
                                   {"byteSize", cases[i].byteSize}});
        // Each case has its own attachment id from 30 up, all with the same filename, so every
        // save targets the same file.
        backend.onRestBytes(QStringLiteral("/support/attachments/%1").arg(30 + i),
                            [reply = cases[i].reply](const FakeBackend::RestCall&) { return reply; });
    }
    detail["attachments"] = attachments;
    QTemporaryDir folder;
    int asked = 0;
    saveInto(folder, asked);
    SupportTicketV* v = open();
    const QString target = QDir(folder.path()).filePath(QStringLiteral("manual.pdf"));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        // The target is removed, the notices are cleared and the notice state is reset before each
        // case. A repeated error text from the last case would otherwise be dropped as a
        // duplicate.
        QFile::remove(target);
        notices.shown.clear();
        AppNotice::resetForTests();
        const int askedBefore = asked;
        run(v, [v, i] {
            QTest::mouseClick(
                find<TapArea>(v->content(), QStringLiteral("support-attachment-%1").arg(30 + i)),
                Qt::LeftButton);
        });
        // The dialog is opened only for a download that came out whole.
        EXPECT_EQ(asked - askedBefore, c.saved ? 1 : 0);
        EXPECT_EQ(noticeTexts(AppNoticeType::error).size(), c.saved ? 0u : 1u);
        QFile file(target);
        if (c.saved) {
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            // `==` inside `EXPECT_TRUE` means a failure does not print the multi-megabyte arrays.
            EXPECT_TRUE(file.readAll() == big);
        } else {
            EXPECT_FALSE(file.exists());
        }
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), c.saved ? 1 : 0);
        EXPECT_FALSE(v->isBusy());
    }
}

// A picture shows whatever its size: it is read from the downloaded file, not from an answer the
// client caps.
TEST_F(SupportTicketVTest, APictureOfSeveralMegabytesShows) {
    // Pixels come from a linear congruential sequence with alpha forced opaque. Noise barely
    // compresses, so the PNG ends up larger than `HttpClient::kMaxReplyBytes`, as asserted below.
    QImage noise(1300, 1300, QImage::Format_RGB32);
    quint32 seed = 7;
    for (int y = 0; y < noise.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(noise.scanLine(y));
        for (int x = 0; x < noise.width(); ++x)
            line[x] = (seed = seed * 1664525u + 1013904223u) | 0xff000000u;
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(noise.save(&buffer, "PNG"));
    ASSERT_GT(png.size(), HttpClient::kMaxReplyBytes);
    detail["attachments"] = Json::array();
    // Attachment 8 lists the PNG size; attachment 9 lists 0, so no length is known for it. Both
    // serve the same bytes and must decode to the full 1300×1300 image.
    for (const int id : {8, 9})
        detail["attachments"].push_back(Json{{"id", id},
                                             {"messageId", 2},
                                             {"filename", "photo.png"},
                                             {"mimeType", "image/png"},
                                             {"byteSize", id == 8 ? png.size() : 0}});
    for (const int id : {8, 9})
        backend.onRestBytes(QStringLiteral("/support/attachments/%1").arg(id),
                            [png](const FakeBackend::RestCall&) {
                                return FakeBackend::RestBytes{200, png, "image/png"};
                            });
    SupportTicketV* v = open();
    for (const int id : {8, 9}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(
            waitUntil([v, id] { return v->images()->state(id) != SupportImageSource::State::pending; }));
        EXPECT_EQ(v->images()->state(id), SupportImageSource::State::ready);
        EXPECT_EQ(v->images()->image(id).size(), noise.size());
    }
}

// The picture is decoded on a worker, not in the window's turn: a download that has ended leaves it
// waiting while no worker is free, and it shows once one is.
TEST_F(SupportTicketVTest, APictureIsDecodedOnAWorker) {
    // The debug threshold lets `answerLogged` see the client's line for the attachment GET.
    const ScopedLogThreshold debug(LogLevel::Debug);  // the client's line for each answer
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "PNG"));
    detail["attachments"] = Json::array({servedPicture(8, png)});
    // Workers are held before the view opens, so the picture's decode cannot start.
    HeldWorkers held(workerPool());
    SupportTicketV* v = open();
    // The client logs the answer, and the download's end runs on from there without another turn.
    ASSERT_TRUE(waitUntil([] { return answerLogged(QStringLiteral("/support/attachments/8"), "GET"); }));
    QCoreApplication::processEvents();
    // The answer has arrived and the window has had its turn, but with no free worker the picture
    // stays pending.
    EXPECT_EQ(v->images()->state(8), SupportImageSource::State::pending);
    held.release();
    ASSERT_TRUE(waitUntil([v] { return v->images()->state(8) != SupportImageSource::State::pending; }));
    EXPECT_EQ(v->images()->state(8), SupportImageSource::State::ready);
    // After release the decode runs and yields the 40×30 picture.
    EXPECT_EQ(v->images()->image(8).size(), picture.size());
}

// The chosen file is written on a worker once the whole download is there and the user has picked
// where it goes: while no worker is free the screen stays busy and nothing is written yet.
TEST_F(SupportTicketVTest, TheSaveIsWrittenOnAWorkerWhileTheScreenStaysBusy) {
    // 3 MiB + 5 bytes with a letter every 777 bytes, so a shifted block would not compare equal.
    QByteArray bytes(3 * 1024 * 1024 + 5, 'b');
    for (qsizetype i = 0; i < bytes.size(); i += 777) bytes[i] = static_cast<char>('a' + (i / 777) % 26);
    detail["attachments"] = Json::array({Json{{"id", 40},
                                              {"filename", "manual.pdf"},
                                              {"mimeType", "application/pdf"},
                                              {"byteSize", bytes.size()}}});
    backend.onRestBytes(QStringLiteral("/support/attachments/40"), [bytes](const FakeBackend::RestCall&) {
        return FakeBackend::RestBytes{200, bytes, "application/pdf"};
    });
    QTemporaryDir folder;
    int asked = 0;
    saveInto(folder, asked);
    SupportTicketV* v = open();
    // Held only after `open()`, so the view's load is not blocked; only the save's write is.
    HeldWorkers held(workerPool());
    QSignalSpy done(v, &SupportTicketV::commandDone);
    QTest::mouseClick(find<TapArea>(v->content(), QStringLiteral("support-attachment-40")), Qt::LeftButton);
    // The dialog has been answered, so the download is whole and the target is chosen.
    ASSERT_TRUE(waitUntil([&] { return asked == 1; }));
    QCoreApplication::processEvents();
    // Busy with no `commandDone` and an empty folder: the write is waiting for a worker.
    EXPECT_TRUE(v->isBusy());
    EXPECT_EQ(done.count(), 0);
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());

    held.release();
    // After release the write finishes. There is exactly one file, byte for byte the same, and the
    // screen is free again.
    ASSERT_TRUE(waitUntil([&] { return done.count() > 0; }));
    QFile saved(QDir(folder.path()).filePath(QStringLiteral("manual.pdf")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll() == bytes);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    EXPECT_FALSE(v->isBusy());
    EXPECT_TRUE(noticeTexts(AppNoticeType::error).empty());
}

// A download is named in no folder at any moment, also while its save and the decode of a picture
// wait for a worker, so that a kill then leaves nothing of it in the temporary folder. The save and the
// picture still come out whole, and once they have, the program holds nothing there any more.
TEST_F(SupportTicketVTest, ADownloadLeavesNothingInTheTemporaryFolderAtAnyMoment) {
    const ScopedLogThreshold debug(LogLevel::Debug);  // the client's line for each answer
    QImage shot(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) shot.setPixel(x, y, qRgb(x * 4, y * 5, (x * y) % 256));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(shot.save(&buffer, "PNG"));
    QByteArray bytes(2 * 1024 * 1024 + 3, Qt::Uninitialized);
    // A byte pattern that changes throughout, so any misplaced range of the 2 MiB + 3 byte file
    // fails the comparison.
    for (qsizetype i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 13) ^ (i >> 9));
    detail["attachments"] = Json::array({Json{{"id", 50},
                                              {"filename", "manual.pdf"},
                                              {"mimeType", "application/pdf"},
                                              {"byteSize", bytes.size()}},
                                         servedPicture(51, png)});
    backend.onRestBytes(QStringLiteral("/support/attachments/50"), [bytes](const FakeBackend::RestCall&) {
        return FakeBackend::RestBytes{200, bytes, "application/pdf"};
    });
    QTemporaryDir folder;
    // Watches the temporary folder: `names()` lists entries there, and `filesHeldOpen()` counts
    // files the process holds open in it.
    const ScopedTempFolder temp;
    std::string namedWhenAsked = "not asked";
    int heldWhenAsked = 0;
    // Captures the temporary folder's state at the moment the dialog opens, then saves into
    // `folder`.
    SupportFileSaver::setPickerForTests([&](const QString& path) -> std::optional<QString> {
        namedWhenAsked = temp.names();
        heldWhenAsked = temp.filesHeldOpen();
        return QDir(folder.path()).filePath(QFileInfo(path).fileName());
    });
    // Held before opening, so the picture's decode and later the save's write both wait.
    HeldWorkers held(workerPool());
    SupportTicketV* v = open();
    // The picture has come and waits for a worker to decode it.
    ASSERT_TRUE(waitUntil([] { return answerLogged(QStringLiteral("/support/attachments/51"), "GET"); }));
    QCoreApplication::processEvents();
    // The downloaded picture is held open while it waits for the decode, yet has no name in the
    // folder.
    EXPECT_EQ(temp.names(), "");
    EXPECT_GT(temp.filesHeldOpen(), 0);
    // The attachment has come, the user picks where it goes, and its save waits for a worker too.
    QSignalSpy done(v, &SupportTicketV::commandDone);
    QTest::mouseClick(find<TapArea>(v->content(), QStringLiteral("support-attachment-50")), Qt::LeftButton);
    // Waits until the dialog has run at a moment when something was held open.
    ASSERT_TRUE(waitUntil([&] { return heldWhenAsked > 0; }));
    EXPECT_EQ(namedWhenAsked, "");
    QCoreApplication::processEvents();
    // At this point the decode is still pending and the save has not finished.
    EXPECT_EQ(v->images()->state(51), SupportImageSource::State::pending);
    EXPECT_EQ(done.count(), 0);
    EXPECT_EQ(temp.names(), "");
    EXPECT_GT(temp.filesHeldOpen(), heldWhenAsked);  // the waiting save holds a descriptor of its own

    // After release both the save and the decode complete, with no error notices.
    held.release();
    ASSERT_TRUE(waitUntil([&] { return done.count() > 0; }));
    ASSERT_TRUE(waitUntil([v] { return v->images()->state(51) != SupportImageSource::State::pending; }));
    EXPECT_TRUE(noticeTexts(AppNoticeType::error).empty());
    EXPECT_TRUE(fileBytes(QDir(folder.path()).filePath(QStringLiteral("manual.pdf"))) == bytes);
    ASSERT_EQ(v->images()->state(51), SupportImageSource::State::ready);
    // Converted to RGB32 before comparing, since the decoded image may come back in another
    // format.
    EXPECT_TRUE(v->images()->image(51).convertToFormat(QImage::Format_RGB32) == shot);
    EXPECT_EQ(temp.names(), "");
    // A wait, because the descriptors may be closed some time after the results arrive.
    EXPECT_TRUE(waitUntil([&] { return temp.filesHeldOpen() == 0; }));
}

// A save the disk refuses tells the system's reason, leaves no file and frees the screen.
TEST_F(SupportTicketVTest, ASaveThatFailsTellsWhyAndLeavesNoFile) {
    detail["attachments"] = Json::array(
        {Json{{"id", 41}, {"filename", "manual.pdf"}, {"mimeType", "application/pdf"}, {"byteSize", 9}}});
    backend.onRestBytes(QStringLiteral("/support/attachments/41"), [](const FakeBackend::RestCall&) {
        return FakeBackend::RestBytes{200, QByteArray("%PDF-1.4\n"), "application/pdf"};
    });
    QTemporaryDir folder;
    // The chosen path is inside a subfolder "gone" that does not exist, so opening it fails with
    // ENOENT.
    SupportFileSaver::setPickerForTests([&folder](const QString&) -> std::optional<QString> {
        return QDir(folder.path()).filePath(QStringLiteral("gone/manual.pdf"));
    });
    SupportTicketV* v = open();
    run(v, [v] {
        QTest::mouseClick(find<TapArea>(v->content(), QStringLiteral("support-attachment-41")),
                          Qt::LeftButton);
    });
    const std::vector<QString> errors = noticeTexts(AppNoticeType::error);
    ASSERT_EQ(errors.size(), 1u);
    // The notice includes the system's text for ENOENT, converted from the local 8-bit encoding.
    EXPECT_TRUE(errors[0].contains(QString::fromLocal8Bit(std::strerror(ENOENT)))) << errors[0].toStdString();
    // No entries at all, directories included, so the save did not create "gone" either.
    EXPECT_TRUE(
        QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_FALSE(v->isBusy());
}

TEST_F(SupportTicketVTest, AnImageThatFailsShowsItsFallbackUntilTheScreenOpensAgain) {
    detail["attachments"] = Json::array({Json{
        {"id", 7}, {"messageId", 2}, {"filename", "shot.png"}, {"mimeType", "image/png"}, {"byteSize", 13}}});
    // "not a picture" is 13 bytes, matching the listed byteSize, so the download passes the length
    // check and the decode is what fails.
    backend.onRestBytes(QStringLiteral("/support/attachments/7"), [](const FakeBackend::RestCall&) {
        return FakeBackend::RestBytes{200, QByteArray("not a picture"), "image/png"};
    });
    SupportTicketV* v = open();
    ASSERT_TRUE(waitUntil([v] { return v->images()->state(7) != SupportImageSource::State::pending; }));
    EXPECT_EQ(v->images()->state(7), SupportImageSource::State::failed);
    QCoreApplication::processEvents();
    EXPECT_TRUE(find(v->content(), QStringLiteral("support-attachment-fallback")));
    QSignalSpy loaded(v, &SupportTicketV::loaded);
    v->reload();
    ASSERT_TRUE(waitUntil([&] { return loaded.count() > 0; }));
    EXPECT_TRUE(find(v->content(), QStringLiteral("support-attachment-fallback")));
    // After the reload the fallback is still shown, and `started()` is still 1, so the failed
    // picture was not fetched again.
    EXPECT_EQ(v->images()->started(), 1);
}

TEST_F(SupportTicketVTest, TheEmojiPickerInsertsAtTheSelectionOrAtTheEnd) {
    SupportTicketV* v = open();
    QPlainTextEdit* reply = v->replyField();
    reply->setPlainText(QStringLiteral("hello"));
    // Chooses an emoji in the picker and waits for the field to change.
    auto pick = [&](const QString& emoji) {
        const QString before = reply->toPlainText();
        QTest::mouseClick(v->content()->findChild<SupportEmojiPickerButton*>(), Qt::LeftButton);
        ASSERT_TRUE(
            waitUntil([] { return qobject_cast<SupportEmojiDialog*>(OverlayDialog::top()) != nullptr; }));
        auto* dialog = qobject_cast<SupportEmojiDialog*>(OverlayDialog::top());
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("support-emoji-") + emoji),
                          Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return reply->toPlainText() != before; }));
        EXPECT_EQ(OverlayDialog::top(), nullptr);
    };
    const QString thumbs = supportEmoji().front();
    // never focused: appended
    pick(thumbs);
    EXPECT_EQ(reply->toPlainText(), QStringLiteral("hello") + thumbs);
    EXPECT_TRUE(button(v, "support-send-reply")->isEnabled());

    // a selection is replaced and the caret follows the emoji
    reply->setFocus();
    // Selects positions 1 to 3, "el", which the pick replaces.
    QTextCursor c = reply->textCursor();
    c.setPosition(1);
    c.setPosition(3, QTextCursor::KeepAnchor);
    reply->setTextCursor(c);
    const QString heart = supportEmoji()[23];
    pick(heart);
    EXPECT_EQ(reply->toPlainText(), QStringLiteral("h") + heart + QStringLiteral("lo") + thumbs);
    // The caret ends right after the inserted emoji, at 1 plus the emoji's length in UTF-16 units,
    // with no selection left.
    EXPECT_EQ(reply->textCursor().position(), 1 + heart.size());
    EXPECT_FALSE(reply->textCursor().hasSelection());

    // "Cancel" changes nothing
    QTest::mouseClick(v->content()->findChild<SupportEmojiPickerButton*>(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return OverlayDialog::top() != nullptr; }));
    QTest::mouseClick(OverlayDialog::top()->findChild<QPushButton*>(QStringLiteral("support-emoji-cancel")),
                      Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return OverlayDialog::top() == nullptr; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(reply->toPlainText(), QStringLiteral("h") + heart + QStringLiteral("lo") + thumbs);
}

// A reply being written keeps the conversation under Escape; without one, Escape goes back. The
// same holds for a new request with words typed.
TEST_F(SupportTicketVTest, EscapeKeepsAPageThatHoldsTheUsersWords) {
    // The window must be active for the key click to reach the focused field.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Sends Escape to the window and lets the resulting navigation run.
    const auto escape = [&] {
        QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
        QCoreApplication::processEvents();
    };
    // Each page with its field: opens the page and gives the field the words are typed into, and reads
    // that field back.
    struct Page {
        const char* name;
        std::function<QWidget*()> open;
        std::function<QString()> read;
    };
    // Set by each page's `open` to the field the words are typed into; read back through the
    // matching cast in `read`.
    QWidget* field = nullptr;
    const Page pages[] = {
        {"reply", [&]() -> QWidget* { return field = open()->replyField(); },
         [&] { return static_cast<QPlainTextEdit*>(field)->toPlainText(); }},
        {"new request",
         [&]() -> QWidget* {
             return field = push(new NewSupportTicketV(SupportConfiguration{}))->subjectField();
         },
         [&] { return static_cast<QLineEdit*>(field)->text(); }},
    };
    for (const Page& p : pages)
        for (const bool typed : {true, false}) {
            // Each page is tried with typed words and untouched. Typed words keep the page, so
            // depth stays 2 and the text is kept. An untouched page is left, bringing depth back
            // to 1.
            SCOPED_TRACE(std::string(p.name) + (typed ? ", typed" : ", untouched"));
            p.open()->setFocus();
            if (typed) QTest::keyClicks(field, QStringLiteral("Still broken"));
            escape();
            EXPECT_EQ(nav->depth(), typed ? 2 : 1);
            if (typed) EXPECT_EQ(p.read(), QStringLiteral("Still broken"));
            while (nav->depth() > 1) nav->pop();
            QCoreApplication::processEvents();
        }
}

}  // namespace
