// The support snapshot and diagnostic payload over the program's store, link and push history: no
// planted secret or RF code survives, and the documents keep the order the backend reads.
#include "account/AccountFixture.h"
#include "api/HttpClient.h"
#include "api/SessionBound.h"
#include "inbox/PushDiagnostics.h"
#include "link/Completer.h"
#include "link/PacketLogger.h"
#include "link/WsHub.h"
#include "models/LConfigM.h"
#include "support/SupportDeviceOptions.h"
#include "support/SupportDiagnosticPayload.h"
#include "support/SupportSnapshot.h"
#include "testkit/HeldWorkers.h"
#include "testkit/TestClock.h"
#include "testkit/TestUtil.h"
#include "utils/Async.h"
#include "utils/Errors.h"
#include "utils/Worker.h"

namespace {

// Lists the object's keys in the order its iterator yields them; the order test compares this list
// to the sequence the backend reads.
std::vector<std::string> keysOf(const Json& object) {
    std::vector<std::string> out;
    for (auto it = object.begin(); it != object.end(); ++it) out.push_back(it.key());
    return out;
}

// A push history that answers only when the test lets it, after the snapshot's bound.
class HeldPushHistory final : public PushHistorySource {
public:
    // The read is counted at once, but the answer only after release(). So reads == 1 with answers
    // == 0 means a read began and is still waiting. The local copy of the gate's shared pointer
    // keeps the completer alive for the whole suspension.
    QCoro::Task<Json> snapshot() override {
        ++reads;
        const std::shared_ptr<Completer<bool>> gate = _gate;
        co_await *gate;
        ++answers;
        co_return Json::array({Json{{"late", true}}});
    }
    // Completes the gate with true, which resumes a read suspended in snapshot().
    void release() { _gate->complete(true); }
    int reads = 0;
    int answers = 0;

private:
    std::shared_ptr<Completer<bool>> _gate = std::make_shared<Completer<bool>>();
};

// Keeps what the task gives, for a test that lets the event loop run meanwhile.
QCoro::Task<void> keepResult(QCoro::Task<Json> task, std::shared_ptr<std::optional<Json>> out) {
    *out = co_await std::move(task);
}

// SetUp registers the link and inbox services on top of the account fixture and keeps the
// registry's database for put(). TearDown puts the clock back to system time because the push
// history test switches it to a fake one.
class SupportSnapshotTest : public AccountFixture {
protected:
    void SetUp() override {
        AccountFixture::SetUp();
        auto& r = Registry::I();
        registerLink(r);
        registerInbox(r);  // the push diagnostics, as start-up registers them
        db = &r.get<IDb>();
    }
    void TearDown() override {
        AccountFixture::TearDown();
        Clock::useSystem();
    }
    // Runs the write to completion, so the record is in the store before any snapshot reads it.
    void put(const char* store, const QString& key, Json record) {
        runTask(db->setData(QString::fromLatin1(store), std::move(record), key));
    }
    // Builds the snapshot bundle synchronously through runTask, from the given device options and
    // selected module.
    Json snapshot(std::vector<SupportDeviceOption> options, std::optional<QString> selected) {
        return runTask(buildSupportSnapshotBundle(std::move(options), std::move(selected)));
    }
    // A new request's upload, or a conversation's snapshot upload, of `body` built under `session`.
    QCoro::Task<void> upload(bool snapshot, Json body, uint64_t session) {
        // Both branches hand the session id the body was built under to the RPC, which is what the
        // session test relies on to stop an upload after the account changed.
        if (snapshot) {
            QCoro::Task<SupportSnapshotReceipt> appending =
                rpc->v1_support_diagnostic_append(QStringLiteral("t-1"), QStringLiteral("r-1"),
                                                  QStringLiteral("k-1"), std::move(body), session);
            co_await std::move(appending);
        } else {
            QCoro::Task<SupportDiagnosticReceipt> creating =
                rpc->v1_support_diagnostic_create(std::make_shared<const Json>(std::move(body)), session);
            co_await std::move(creating);
        }
    }
    // Fixed inputs, with the description padded by spaces; the order test expects it back trimmed.
    // Logs and packets are taken from LogA and PacketLogger as they stand, so whatever a test
    // logged flows into the payload.
    Json payload(Json clientSnapshot) {
        SupportDiagnosticPayloadBuilder::Input in;
        in.build = "42";
        in.version = "1.2.3";
        in.locale = "en";
        in.description = " It stopped ";
        in.idempotencyKey = "kvrx-ticket-1-00";
        in.logs = LogA::getLogs();
        in.packets = PacketLogger::getLogs();
        in.moduleId = "A1";
        in.clientSnapshot = std::move(clientSnapshot);
        return SupportDiagnosticPayloadBuilder::build(in);
    }

    ScopedDataDir dataDir;
    IDb* db = nullptr;
};

TEST_F(SupportSnapshotTest, HoldsNoSecret) {
    LConfigM local;
    local.ssid = "HomeNet";
    local.password = "WIFIPASS4242";
    local.token = "CLOUDTOK5151";
    local.tokenm = "TOKM6161";
    local.mqp = "MQP7171";
    local.wp = "WEBPW8181";
    SimUserM user;
    user.ph = "989121112233";
    user.n = "Sam";
    local.susers = std::make_shared<std::vector<SimUserM>>(std::vector<SimUserM>{user});
    DirectNotifRuleM rule =
        DirectNotifRuleM::fromMap(Json::parse(R"({"t":"SS_TRG","ms":[{"m":"dsms","u":["989121112233"]}]})"));
    local.dnotifs = std::make_shared<std::vector<DirectNotifRuleM>>(std::vector<DirectNotifRuleM>{rule});
    // The config gets a mid and a type so it can be stored as a datas record keyed "A1-lconfig"
    // like the others.
    Json lconfig = local.toMap();
    lconfig["mid"] = "A1";
    lconfig["t"] = "lconfig";
    put("datas", "A1-lconfig", lconfig);
    // Sensor codes appear as "c" and as "code", and the same code sits in an RF remote. None of
    // 13579246 or 0x7a3f1c may appear in the output. The type 3 sensor with c 4 must come back
    // unchanged.
    put("configs", "A1", Json::parse(R"({"mid":"A1","nodeName":"Front gate",
        "sss":[{"t":1,"c":13579246,"n":"Door"},{"t":10,"code":"0x7a3f1c","n":"Fob"},{"t":3,"c":4,"n":"Hall wire"}],
        "rfs":[{"id":2,"c":13579246,"n":"Remote"}]})"));
    put("datas", "A1-ifts",
        Json::parse(R"({"mid":"A1","t":"ifts","items":[{"n":"Rule","if":[{"t":"60","code":13579246}],
        "then":[{"t":1,"v":1}]}]})"));
    put("states", "A1", Json::parse(R"({"mid":"A1","s":1})"));

    // Three log lines carry a value in different shapes: an Authorization header, a JSON body
    // field and a key=value pair. Each value must be absent afterwards.
    LogA::i(QStringLiteral("request Authorization: Bearer BEARER9191XYZ"));
    LogA::i(QStringLiteral(R"(POST /auth body={"password":"BODYPW2323"})"));
    LogA::i(QStringLiteral("login needs tempToken=TEMPTOK3434"));
    // The same code reaches the packet log in three forms: a local params field, a remote packet
    // wrapped in header and payload, and an rfs list in a config packet.
    PacketLogger::add(Json::parse(R"({"method":"NotifyRFCode","params":{"mid":"A1","code":13579246}})"),
                      "local");
    PacketLogger::add(
        Json::parse(R"({"header":{"mid":"A1"},"payload":{"method":"NotifyRFCode","params":{"c":13579246}}})"),
        "remote");
    PacketLogger::add(
        Json::parse(R"({"method":"NotifyConfig","params":{"mid":"A1","rfs":[{"c":13579246}]}})"), "local");
    // The values under _ac must go, while the method name "config.get" is expected to stay.
    PacketLogger::add(
        Json::parse(R"({"method":"config.get","_ac":{"p":"windows","ar":"ARVAL5555","sig":"SIGVAL6666"}})"),
        "local");
    // A shown WsHub entry for A1, which the device's appObservations is expected to hold as its
    // single entry.
    WsListEntry e;
    e.mid = "A1";
    e.ip = "10.0.0.9";
    e.show = true;
    e.firstSeen = e.lastUpdated = QDateTime::currentDateTimeUtc();
    Registry::I().get<WsHub>().devices().put(e);

    const Json snap = snapshot({SupportDeviceOption{"A1", "Front gate", true}}, QStringLiteral("A1"));
    const Json doc = payload(snap);
    const std::string text = doc.dump();
    // Searching the whole dumped text catches a value under any key, at any depth or inside any
    // string.
    for (const char* secret :
         {"WIFIPASS4242", "CLOUDTOK5151", "TOKM6161", "MQP7171", "WEBPW8181", "13579246", "0x7a3f1c",
          "BEARER9191XYZ", "BODYPW2323", "TEMPTOK3434", "ARVAL5555", "SIGVAL6666"}) {
        SCOPED_TRACE(secret);
        EXPECT_EQ(text.find(secret), std::string::npos);
    }
    // "A1" is searched with its quotes so that only a whole value matches, not the A1 inside
    // "A1-lconfig".
    for (const char* kept :
         {"\"A1\"", "Front gate", "Hall wire", "NotifyConfig", "config.get", "HomeNet", "Sam"})
        EXPECT_NE(text.find(kept), std::string::npos) << kept;
    const Json& device = snap["devices"][0];
    // The sensor of type 3 keeps its c of 4, so the stripping is not applied to every c field.
    EXPECT_EQ(device["records"]["configs"][0]["sss"][2], Json::parse(R"({"t":3,"c":4,"n":"Hall wire"})"));
    EXPECT_EQ(snap["deviceCount"], 1);
    EXPECT_EQ(device["appObservations"].size(), 1u);
}

// One stored config gives devices[0] something to order. The payload is then sent through the real
// create RPC under the current session, and the recorded request body is checked key by key.
TEST_F(SupportSnapshotTest, KeyOrdersAsTheBackendReadsThem) {
    backend.onRestCall("/support/diagnostics", [](const FakeBackend::RestCall&) {
        return FakeBackend::RestReply{200, Json{{"ticketId", "t-1"}}, {}};
    });
    put("configs", "B2", Json{{"mid", "B2"}});
    // No options and no selection, yet B2 is expected as a device from the store alone.
    const Json doc = payload(snapshot({}, std::nullopt));
    const SupportDiagnosticReceipt receipt =
        runTask(rpc->v1_support_diagnostic_create(std::make_shared<const Json>(doc), SessionBound().id()));
    EXPECT_EQ(receipt.ticketId, std::optional<QString>("t-1"));
    const auto calls = callsTo("/support/diagnostics");
    ASSERT_EQ(calls.size(), 1u);
    const Json& body = calls[0].body;
    EXPECT_EQ(keysOf(body),
              (std::vector<std::string>{"mode", "description", "categoryKey", "moduleId", "priority",
                                        "channel", "idempotencyKey", "app", "connectivity", "logs",
                                        "packetSummaries", "clientSnapshot"}));
    // The padded " It stopped " arrives trimmed. categoryKey is null because the input never sets
    // one.
    EXPECT_EQ(body["description"], "It stopped");
    EXPECT_TRUE(body["categoryKey"].is_null());
    EXPECT_EQ(keysOf(body["app"]),
              (std::vector<std::string>{"platform", "version", "build", "locale", "environment"}));
    EXPECT_EQ(body["app"]["platform"], "windows");
    const Json& snap = body["clientSnapshot"];
    EXPECT_EQ(keysOf(snap),
              (std::vector<std::string>{"schemaVersion", "capturedAt", "selectedModuleId", "deviceCount",
                                        "devices", "appLogs", "packetHistory", "commandHistory",
                                        "pushHistory", "appBackendConnectionTransitions"}));
    EXPECT_EQ(keysOf(snap["devices"][0]),
              (std::vector<std::string>{"mid", "selected", "displayName", "accountDevice", "records",
                                        "appObservations", "appConnectionTransitions"}));
    // All three stores are keys of records even though B2 has only a configs record.
    EXPECT_EQ(keysOf(snap["devices"][0]["records"]),
              (std::vector<std::string>{"configs", "states", "datas"}));
}

// Both uploads go only for the account session they were built under. Their bodies are encoded on a
// worker (held here): a sign-out and another sign-in meanwhile, or a sign-in after a body built while
// signed out, keep them from leaving under any token.
TEST_F(SupportSnapshotTest, AnUploadGoesOnlyUnderTheSessionItWasBuiltFor) {
    // Both upload paths are stubbed, so any request that leaves is recorded and answered.
    answer(QStringLiteral("/support/diagnostics"), Json{{"ticketId", "t-1"}});
    answer(QStringLiteral("/support/diagnostics/snapshots"), Json::object());
    const Json body{{"description", "It stopped"}, {"clientSnapshot", {{"schemaVersion", 2}}}};
    struct Case {
        const char* what;
        bool snapshot;         // the conversation's snapshot upload, else a new request
        bool builtSignedIn;    // as "u1" with token "tok"
        const char* nextUser;  // who is signed in before the encoded body leaves (none: as built)
        const char* sentWith;  // the authorization it arrives with (none: it does not arrive)
    };
    // Only the first case may arrive. Each other case signs someone else in between building and
    // sending, and must fail with kSessionChanged and no recorded call.
    const Case cases[] = {
        {"request, same session", false, true, nullptr, "Bearer tok"},
        {"request, another account meanwhile", false, true, "u2", nullptr},
        {"snapshot, another account meanwhile", true, true, "u2", nullptr},
        {"request built signed out, a sign-in meanwhile", false, false, "u2", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts signed out, so a sign-in from the previous case cannot carry over.
        auth->setCurrentUser(std::nullopt);
        if (c.builtSignedIn) signIn();
        // The session id at build time. For the signed-out case it is the signed-out session,
        // which a later sign-in must not match.
        const uint64_t built = SessionBound().id();
        const QString path = c.snapshot ? QStringLiteral("/support/diagnostics/snapshots")
                                        : QStringLiteral("/support/diagnostics");
        // Calls accumulate across cases, so each case compares against the count it started from.
        const size_t before = callsTo(path).size();
        // Kept in an optional so reset() can free the workers at a chosen moment. Until then the
        // body cannot be encoded, so the account change below happens before any request can
        // leave.
        std::optional<HeldWorkers> held(std::in_place, workerPool());
        QCoro::Task<void> sending = upload(c.snapshot, body, built);
        if (c.nextUser) {
            auth->setCurrentUser(std::nullopt);
            signIn(QString::fromLatin1(c.nextUser), QStringLiteral("tok2"));
        }
        // Freeing the workers lets the encoding finish. The upload then goes out only if the
        // session still matches the one it was built under.
        held.reset();
        if (c.sentWith) {
            EXPECT_NO_THROW(runTask(std::move(sending)));
            ASSERT_EQ(callsTo(path).size(), before + 1);
            // "Bearer tok" is the token signIn() uses by default; the second account's tok2 must
            // never be seen.
            EXPECT_EQ(callsTo(path).back().headers.at("authorization"), QByteArray(c.sentWith));
            EXPECT_EQ(callsTo(path).back().body["description"], body["description"]);
        } else {
            // Reaching the line after runTask means the request went out. Otherwise the error must
            // be a StateError whose text is kSessionChanged, and no call may have been recorded.
            try {
                runTask(std::move(sending));
                ADD_FAILURE() << "sent";
            } catch (const StateError& e) {
                EXPECT_STREQ(e.what(), HttpClient::kSessionChanged);
            }
            EXPECT_EQ(callsTo(path).size(), before);
        }
    }
}

// The snapshot reads the program when it is asked and builds from those copies on a worker: while
// no worker is free it waits and the event loop goes on, and what changes meanwhile is not in it.
TEST_F(SupportSnapshotTest, BuildsOnAWorkerFromWhatItReadWhenAsked) {
    // 300 configs with a 2000-character name make the snapshot large. Each also carries a password
    // starting with STOREDPW that must not survive.
    const std::string filler(2000, 'x');
    for (int i = 0; i < 300; ++i) {
        // Module ids are zero-padded to three digits, e.g. i = 7 gives "M007", so M000 to M299.
        const QString mid = QStringLiteral("M%1").arg(i, 3, 10, QLatin1Char('0'));
        put("configs", mid,
            Json{{"mid", mid.toStdString()},
                 {"nodeName", filler},
                 {"password", "STOREDPW" + std::to_string(i)}});
    }
    LogA::i(QStringLiteral("early token=EARLYTOK1212"));
    PacketLogger::add(Json::parse(R"({"method":"NotifyConfig","params":{"mid":"M001","n":"early"}})"),
                      "local");
    const QString cid = QStringLiteral("abcdefgh12345678");
    // A command to M001 is started and not finished before the snapshot reads, so its recorded
    // outcome must stay "pending".
    PacketLogger::startCommand(Json::parse(R"({"header":{"cid":"abcdefgh12345678","dst":"M001"},
        "payload":{"method":"dout.set"}})"));

    // Holding every worker of the pool keeps the build from starting until release().
    HeldWorkers held(workerPool());
    auto result = std::make_shared<std::optional<Json>>();
    // Spawned rather than run, so the test keeps control; result stays empty until the build
    // finishes.
    spawn(keepResult(buildSupportSnapshotBundle({}, QStringLiteral("M001")), result));
    int turns = 0;
    // Three queued calls that can only run if the event loop keeps turning while the snapshot
    // waits for a worker.
    for (int i = 0; i < 3; ++i)
        QMetaObject::invokeMethod(
            qApp, [&turns] { ++turns; }, Qt::QueuedConnection);
    ASSERT_TRUE(waitUntil([&] { return turns == 3; }));
    EXPECT_FALSE(*result);  // nothing was built on this thread

    // Changes after the reading: a log line, a packet, a command's end and a stored record.
    LogA::i(QStringLiteral("late line LATE4242"));
    PacketLogger::add(Json::parse(R"({"method":"NotifyConfig","params":{"mid":"M001","n":"late"}})"),
                      "local");
    PacketLogger::finishCommand(cid, QStringLiteral("ok"));
    put("configs", "LATE1", Json{{"mid", "LATE1"}});
    // Only now can the build run. It must use the copies read when it was asked, not the changes
    // made above.
    held.release();
    ASSERT_TRUE(waitUntil([&] { return result->has_value(); }));

    const Json& snap = **result;
    const std::string text = snap.dump();
    EXPECT_EQ(text.find("STOREDPW"), std::string::npos);
    EXPECT_EQ(text.find("EARLYTOK1212"), std::string::npos);
    // True when some app log entry's msg begins with the given prefix; rfind at position 0 tests
    // only the start.
    const auto lineStarting = [&](const std::string& start) {
        return std::any_of(snap["appLogs"].begin(), snap["appLogs"].end(), [&](const Json& entry) {
            return entry["msg"].get<std::string>().rfind(start, 0) == 0;
        });
    };
    // The early line itself stays, with its token removed.
    EXPECT_TRUE(lineStarting("early "));
    EXPECT_FALSE(lineStarting("late line"));
    // LATE1 is not counted. M001 leads because it is the selected module. The last device keeps
    // its full 2000-character name.
    EXPECT_EQ(snap["deviceCount"], 300);
    EXPECT_EQ(snap["devices"][0]["mid"], "M001");
    EXPECT_EQ(snap["devices"][299]["records"]["configs"][0]["nodeName"], filler);
    // Covers both the late log line and the LATE1 record.
    EXPECT_EQ(text.find("LATE"), std::string::npos);
    ASSERT_EQ(snap["packetHistory"].size(), 1u);
    EXPECT_EQ(snap["packetHistory"][0]["data"]["params"]["n"], "early");
    ASSERT_EQ(snap["commandHistory"].size(), 1u);
    // Still "pending" although finishCommand ran before the workers were released.
    EXPECT_EQ(snap["commandHistory"][0]["data"]["outcome"], "pending");
}

// The state is stored under "a1" with mid "a1 ", and the options hold both "A1" and " a1 ". These
// are expected to merge into one device "a1", giving three devices rather than five. The datas
// record without a mid joins none of them.
TEST_F(SupportSnapshotTest, ModuleIdsMergeByKeySelectedFirst) {
    put("configs", "Z9", Json{{"mid", "Z9"}});
    put("datas", "nomid", Json{{"t", "config"}});
    put("states", "a1", Json{{"mid", "a1 "}});
    const Json snap =
        snapshot({SupportDeviceOption{"A1", "Alpha", true}, SupportDeviceOption{" a1 ", "", false},
                  SupportDeviceOption{"M5", "Beta", true}},
                 QStringLiteral("a1"));
    ASSERT_EQ(snap["deviceCount"], 3);
    EXPECT_EQ(snap["devices"][0]["mid"], "a1");
    EXPECT_EQ(snap["devices"][0]["selected"], true);
    EXPECT_EQ(snap["devices"][0]["records"]["states"].size(), 1u);
    EXPECT_EQ(snap["devices"][1]["mid"], "M5");  // "beta" before "z9"
    EXPECT_EQ(snap["devices"][1]["displayName"], "Beta");
    EXPECT_EQ(snap["devices"][2]["mid"], "Z9");
    // Z9 comes only from the store, with no option behind it, so it has no account device.
    EXPECT_TRUE(snap["devices"][2]["accountDevice"].is_null());
    for (const Json& d : snap["devices"]) EXPECT_TRUE(d["records"]["datas"].empty());
}

// A recorded push decision is read into the snapshot. A push history that never answers must then
// be cut off after kSupportPushHistoryWait.
TEST_F(SupportSnapshotTest, PushHistoryIsReadAndBounded) {
    auto& push = Registry::I().get<PushDiagnostics>();
    push.record(PushDecision::opened, PushPhase::localTap, Json{{"nid", "n-1"}});
    Json snap = snapshot({}, std::nullopt);
    ASSERT_EQ(snap["pushHistory"].size(), 1u);
    EXPECT_EQ(snap["pushHistory"][0]["decision"], "opened");

    // Held past the snapshot's bound (kSupportPushHistoryWait, which the test clock passes once the
    // read is waiting): the snapshot goes without it.
    Clock::setFake(Clock::now());
    auto* held = Registry::I().add(std::make_unique<HeldPushHistory>());
    // The aliased source takes the place of the real push history for the snapshot below.
    Registry::I().alias<PushHistorySource>(held);
    snap = runTaskPassing(buildSupportSnapshotBundle({}, std::nullopt),
                          {{[held] { return held->reads == 1; }, kSupportPushHistoryWait}});
    EXPECT_EQ(held->reads, 1);
    EXPECT_EQ(held->answers, 0);
    // Built without the push history: one read began, none answered, and the field is an empty
    // array.
    EXPECT_EQ(snap["pushHistory"], Json::array());
    // Its late answer ends the read that outlived the snapshot, without harm.
    held->release();
    // The late answer still finishes the suspended read after the snapshot has gone.
    ASSERT_TRUE(waitUntil([&] { return held->answers == 1; }));
}

// With the account call failing, options come only from local records and discovered devices. Once
// it answers, account devices merge with local names.
TEST_F(SupportSnapshotTest, DeviceOptionsWithTheCloudFailing) {
    put("configs", "B2", Json{{"mid", "B2"}, {"nodeName", "barn"}});
    put("datas", "A1-config", Json{{"mid", "A1"}, {"t", "config"}, {"nodeName", "Attic"}});
    auto showEntry = [](const char* mid, std::optional<bool> show) {
        WsListEntry e;
        e.mid = mid;
        e.ip = "10.0.0.9";
        e.show = show;
        e.firstSeen = e.lastUpdated = QDateTime::currentDateTimeUtc();
        Registry::I().get<WsHub>().devices().put(e);
    };
    // The discovered C3 has no name anywhere, so its displayName is expected empty. The hidden H8
    // is expected to be left out.
    showEntry("C3", std::nullopt);  // discovered only: listed without a name
    showEntry("H8", false);         // hidden by the user
    backend.rpcErrors["module.list_for_user"] = Json{{"code", 500}, {"message", "down"}};
    signIn();
    const auto options = runTask(loadSupportDeviceOptions());
    QStringList mids;
    for (const auto& o : options) {
        mids << o.mid;
        EXPECT_FALSE(o.inAccount);
    }
    EXPECT_EQ(mids, (QStringList{"A1", "B2", "C3"}));
    EXPECT_TRUE(options[2].displayName.isEmpty());
    EXPECT_TRUE(loggedAt(LogLevel::Error, "Failed to load account devices for support: "));

    backend.rpcErrors.clear();
    backend.rpcHandlers["module.list_for_user"] = [](const Json&) {
        return Json::parse(R"([{"module":{"mid":"b2"}},{"deviceName":"Zoo","module":{"mid":"Z9"}}])");
    };
    const auto merged = runTask(loadSupportDeviceOptions());
    ASSERT_EQ(merged.size(), 4u);
    // The account's "b2" takes its name from the stored B2 config, "barn", and is marked as in the
    // account.
    EXPECT_EQ(merged[0].mid, QStringLiteral("b2"));  // an account option, named by the local record
    EXPECT_EQ(merged[0].displayName, QStringLiteral("barn"));
    EXPECT_TRUE(merged[0].inAccount);
    EXPECT_EQ(merged[1].mid, QStringLiteral("Z9"));
}

}  // namespace
