// The incoming state guard: the pure rule, the output bit helper and the optimistic record, and the
// store step every incoming state goes through.
#include <QDateTime>

#include "PacketsFixture.h"
#include "daos/StateDao.h"
#include "link/Completer.h"
#include "models/StateM.h"
#include "packets/IncomingStateGuard.h"
#include "testkit/ForwardingDb.h"

namespace {

using namespace std::chrono;

const UtcTime kNow = UtcTime{seconds{1'800'000'000}};

StateM stateWith(std::optional<UtcTime> uat, std::optional<int64_t> douts) {
    StateM s;
    s.mid = QStringLiteral("A1");
    s.uat = uat;
    s.douts = douts;
    return s;
}

TEST(IncomingStateGuard, RuleTable) {
    struct Case {
        const char* name;
        bool hasStored;
        std::optional<UtcTime> storedUat;
        std::optional<int64_t> storedDouts;
        std::optional<UtcTime> incomingUat;
        std::optional<int64_t> incomingDouts;
        bool hadOwnUat;
        std::optional<microseconds> optimisticAge;  // now minus the optimistic time
        bool expected;
    };
    const auto earlier = kNow - seconds(10);
    const Case cases[] = {
        {"nothing stored", false, {}, {}, earlier, 1, true, {}, true},
        {"stored without uat", true, {}, 1, earlier, 2, true, {}, true},
        {"incoming without uat", true, kNow, 1, {}, 2, false, {}, true},
        {"same uat to the microsecond", true, kNow, 1, kNow, 2, true, {}, false},
        {"one microsecond later", true, kNow, 1, kNow + microseconds(1), 2, true, {}, true},
        {"older", true, kNow, 1, earlier, 2, true, {}, false},
        {"own uat beats a fresh optimistic change", true, earlier, 1, kNow, 2, true, milliseconds(500), true},
        {"stamped echo within the window", true, earlier, 1, kNow, 2, false, milliseconds(1000), false},
        {"stamped echo at exactly 2 s", true, earlier, 1, kNow, 2, false, microseconds(2'000'000), false},
        {"stamped echo after the window", true, earlier, 1, kNow, 2, false, microseconds(2'000'001), true},
        {"stamped state with the same mask", true, earlier, 1, kNow, 1, false, milliseconds(500), true},
        {"stamped state without a mask", true, earlier, 1, kNow, {}, false, milliseconds(500), true},
        {"optimistic change in the future", true, earlier, 1, kNow, 2, false, -milliseconds(500), true},
    };
    for (const Case& c : cases) {
        const std::optional<StateM> stored =
            c.hasStored ? std::optional<StateM>(stateWith(c.storedUat, c.storedDouts)) : std::nullopt;
        std::optional<UtcTime> optimistic;
        if (c.optimisticAge) optimistic = kNow - *c.optimisticAge;
        EXPECT_EQ(shouldApplyIncomingStatePacket(stateWith(c.incomingUat, c.incomingDouts), stored,
                                                 c.hadOwnUat, kNow, optimistic),
                  c.expected)
            << c.name;
    }
}

TEST(IncomingStateGuard, OutputBits) {
    struct Case {
        std::optional<int64_t> mask;
        int64_t id;
        int64_t value;
        int64_t expected;
    };
    const Case cases[] = {{1, 3, 1, 9},  {9, 3, 0, 1},          {9, 3, 2, 1}, {std::nullopt, 3, 1, 8},
                          {9, 70, 1, 9}, {0, 63, 1, INT64_MIN}, {9, -1, 1, 9}};
    for (const Case& c : cases) {
        StateM s = stateWith(std::nullopt, c.mask);
        setOutputBit(s, c.id, c.value);
        EXPECT_EQ(s.douts, c.expected) << "id " << c.id << " value " << c.value;
    }
}

TEST(IncomingStateGuard, OptimisticEntriesExpireWhenReadAndFutureOnesStay) {
    OptimisticOutputRecord record;
    record.mark(QStringLiteral("A1"), kNow);
    EXPECT_EQ(record.at(QStringLiteral("A1"), kNow + seconds(2)), kNow);
    EXPECT_EQ(record.at(QStringLiteral("A1"), kNow + milliseconds(2100)), std::nullopt);
    // Removed: even a read at an earlier time finds nothing now.
    EXPECT_EQ(record.at(QStringLiteral("A1"), kNow), std::nullopt);

    record.mark(QStringLiteral("B2"), kNow + seconds(60));
    EXPECT_EQ(record.at(QStringLiteral("B2"), kNow), kNow + seconds(60));
    EXPECT_EQ(record.at(QStringLiteral("C3"), kNow), std::nullopt);
}

TEST(IncomingStateGuard, ReceiptStampsIncreaseStrictly) {
    ReceiptStamps stamps;
    EXPECT_EQ(stamps.next(kNow), kNow);
    EXPECT_EQ(stamps.next(kNow), kNow + microseconds(1));  // the same tick of the clock
    EXPECT_EQ(stamps.next(kNow + milliseconds(1)), kNow + milliseconds(1));
    EXPECT_EQ(stamps.next(kNow), kNow + milliseconds(1) + microseconds(1));  // the clock went back
}

class StoreIncomingState : public PacketsFixture {
protected:
    void SetUp() override {
        PacketsFixture::SetUp();
        Clock::setFake(QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC));
    }
    static QString iso(int secondsFromNow) {
        return QDateTime::fromSecsSinceEpoch(1'800'000'000 + secondsFromNow, Qt::UTC).toString(Qt::ISODate);
    }
    std::optional<StateM> store(const Json& state, bool local, const QString& mid = QStringLiteral("A1")) {
        return runTask(router->storeIncomingStateMap(state, local, mid));
    }
    Json storedState(const QString& mid = QStringLiteral("A1")) {
        return stored("states", mid).value_or(Json());
    }
};

TEST_F(StoreIncomingState, BackendStatesAreMarkedOfflineByTheAgeOfTheirUat) {
    struct Case {
        std::optional<int> uatOffset;
        bool offline;
    };
    const Case cases[] = {{-181, true}, {-179, false}, {31, true}, {29, false}, {std::nullopt, false}};
    int n = 0;
    for (const Case& c : cases) {
        const QString mid = QStringLiteral("M%1").arg(++n);
        Json state = {{"douts", 1}};
        if (c.uatOffset) state["uat"] = json::toStd(iso(*c.uatOffset));
        ASSERT_TRUE(store(state, false, mid).has_value());
        EXPECT_EQ(storedState(mid)["offline"], c.offline) << mid.toStdString();
    }
}

TEST_F(StoreIncomingState, ALocalStateKeepsTheStoredOfflineFlag) {
    put("states", "A1", {{"mid", "A1"}, {"offline", true}, {"uat", json::toStd(iso(-100))}});
    ASSERT_TRUE(store({{"douts", 3}, {"offline", false}}, true).has_value());
    EXPECT_EQ(storedState()["offline"], true);
    EXPECT_EQ(storedState()["douts"], 3);

    put("states", "B2", {{"mid", "B2"}, {"uat", json::toStd(iso(-100))}});
    ASSERT_TRUE(store({{"douts", 3}, {"offline", true}}, true, QStringLiteral("B2")).has_value());
    EXPECT_FALSE(storedState(QStringLiteral("B2")).contains("offline"));
}

TEST_F(StoreIncomingState, TimeIsKeptOnlyWhenTheStateCarriesIt) {
    put("states", "A1", {{"mid", "A1"}, {"time", 100}, {"rssi", -60}, {"uat", json::toStd(iso(-100))}});
    ASSERT_TRUE(store({{"douts", 1}}, false).has_value());
    EXPECT_FALSE(storedState().contains("time"));
    EXPECT_EQ(storedState()["rssi"], -60);  // fields the state does not carry stay
    ASSERT_TRUE(store({{"douts", 1}, {"time", 200}, {"uat", json::toStd(iso(1))}}, false).has_value());
    EXPECT_EQ(storedState()["time"], 200);
}

TEST_F(StoreIncomingState, BlankMidAndOlderStatesStoreNothing) {
    EXPECT_FALSE(store({{"douts", 1}}, false, QStringLiteral("  ")).has_value());
    EXPECT_TRUE(loggedExactly(QStringLiteral("[PacketRouter] ignored state snapshot without a routed mid")));
    EXPECT_TRUE(runTask(_db->query(QStringLiteral("states"))).empty());

    put("states", "A1", {{"mid", "A1"}, {"douts", 1}, {"uat", json::toStd(iso(0))}});
    EXPECT_FALSE(store({{"douts", 2}, {"uat", json::toStd(iso(0))}}, false).has_value());
    EXPECT_EQ(storedState()["douts"], 1);
    EXPECT_TRUE(logged(QStringLiteral("outdated or stale state packet received, ignoring. mid=A1, prev=")));
    EXPECT_TRUE(logged(QStringLiteral("hasUat=true, prevDouts=1, currDouts=2")));
}

// Two states without an update time of their own, received while the clock shows the same time: the
// later one is the newer and is stored, as is a third one.
TEST_F(StoreIncomingState, StatesWithoutTheirOwnUatReceivedInOneTickAreAllStored) {
    put("states", "A1", {{"mid", "A1"}, {"douts", 0}, {"uat", json::toStd(iso(-5))}});
    for (int douts : {1, 2, 3}) {
        SCOPED_TRACE(douts);
        ASSERT_TRUE(store({{"douts", douts}}, false).has_value());
        EXPECT_EQ(storedState()["douts"], douts);
    }
    EXPECT_FALSE(logged(QStringLiteral("outdated or stale state packet received")));
}

TEST_F(StoreIncomingState, AnEchoOfTheOldOutputsIsRefusedRightAfterAnOptimisticSwitch) {
    put("states", "A1", {{"mid", "A1"}, {"douts", 1}, {"uat", json::toStd(iso(-5))}});
    // The output handler switches output 3 on and writes the state itself.
    StateM patched = *StateM::fromMap(storedState());
    router->applyOptimisticOutputState(patched, 3, 1);
    EXPECT_EQ(patched.douts, 9);
    put("states", "A1", patched.toMap());

    Clock::advanceMs(1000);
    EXPECT_FALSE(store({{"douts", 1}}, false).has_value());  // no uat of its own: an old echo
    EXPECT_EQ(storedState()["douts"], 9);
    ASSERT_TRUE(store({{"douts", 1}, {"uat", json::toStd(iso(1))}}, false).has_value());  // its own uat
    EXPECT_EQ(storedState()["douts"], 1);

    router->applyOptimisticOutputState(patched, 70, 1);  // no bit changes, the time is still recorded
    EXPECT_EQ(patched.douts, 9);
    Clock::advanceMs(2100);
    EXPECT_TRUE(store({{"douts", 5}}, false).has_value());
    EXPECT_EQ(storedState()["douts"], 5);
}

// The database as a slow disk would make it: every read gives the event loop a turn first.
class YieldingDb final : public ForwardingDb {
public:
    using ForwardingDb::ForwardingDb;
    QCoro::Task<std::optional<Json>> doc(QString store, QString key) override {
        QCoro::Task<void> pause = pauseFor();
        co_await std::move(pause);
        QCoro::Task<std::optional<Json>> reading = _inner.doc(std::move(store), std::move(key));
        co_return co_await std::move(reading);
    }
};

TEST_F(StoreIncomingState, TwoStatesOfOneModuleAtOnceNeverLetTheOlderWin) {
    auto* slow = Registry::I().add(std::make_unique<YieldingDb>(*_db));
    Registry::I().add(std::make_unique<StateDao>(*slow));
    // Both start before either has read the stored state: the newer one must stay.
    QCoro::Task<std::optional<StateM>> newer = router->storeIncomingStateMap(
        {{"douts", 2}, {"uat", json::toStd(iso(2))}}, false, QStringLiteral("A1"));
    QCoro::Task<std::optional<StateM>> older = router->storeIncomingStateMap(
        {{"douts", 1}, {"uat", json::toStd(iso(1))}}, false, QStringLiteral("A1"));
    EXPECT_TRUE(runTask(std::move(newer)).has_value());
    EXPECT_FALSE(runTask(std::move(older)).has_value());
    EXPECT_EQ(storedState()["douts"], 2);
}

// The database as a disk busy with a compaction makes it: a write is in the store's memory at once,
// and its acknowledgement waits until the test lets it go, or fails it.
class HeldWritesDb final : public ForwardingDb {
public:
    using ForwardingDb::ForwardingDb;
    // Acknowledges (or fails) every write held so far, oldest first.
    void release(bool fail = false) {
        auto held = std::move(_held);
        for (auto& gate : held) gate->complete(!fail);
    }
    size_t held() const { return _held.size(); }

    QCoro::Task<QString> setData(QString store, Json record, std::optional<QString> key,
                                 bool merge) override {
        auto gate = std::make_shared<Completer<bool>>();
        _held.push_back(gate);
        if (applyLate) {
            if (!co_await *gate) throw DbError("the disk failed on purpose");
            QCoro::Task<QString> late =
                _inner.setData(std::move(store), std::move(record), std::move(key), merge);
            co_return co_await std::move(late);
        }
        QCoro::Task<QString> writing =
            _inner.setData(std::move(store), std::move(record), std::move(key), merge);
        if (!co_await *gate) throw DbError("the disk failed on purpose");
        co_return co_await std::move(writing);
    }
    // A database that puts a write into its memory only when the disk took it.
    bool applyLate = false;

private:
    std::vector<std::shared_ptr<Completer<bool>>> _held;
};

class HeldStateWrites : public StoreIncomingState {
protected:
    void SetUp() override {
        StoreIncomingState::SetUp();
        disk = Registry::I().add(std::make_unique<HeldWritesDb>(*_db));
        Registry::I().add(std::make_unique<StateDao>(*disk));
        // The packet callback notes the output mask the store holds each time it runs.
        runTask(hub->init([this]() -> QCoro::Task<void> {
            const Json state = storedState();
            followed.push_back(state.is_object() ? state.value("douts", Json()) : Json());
            co_return;
        }));
    }
    QCoro::Task<void> push(int douts, int uatFromNow) {
        const Json packet = {
            {"method", "NotifyStatus"},
            {"params", {{"mid", "A1"}, {"douts", douts}, {"uat", json::toStd(iso(uatFromNow))}}}};
        return router->handle(PeerFrame::fromText(json::dumpText(packet)), false,
                              QString::fromLatin1(kBackendSource));
    }

    HeldWritesDb* disk = nullptr;
    std::vector<Json> followed;
};

TEST_F(HeldStateWrites, TheListFollowsAStateWhileItsWriteWaitsForTheDiskAndOnlyThen) {
    QCoro::Task<void> first = push(1, 1);
    ASSERT_EQ(disk->held(), 1u);
    EXPECT_EQ(followed, std::vector<Json>{1});
    EXPECT_FALSE(first.isReady());  // the packet is done only when its write is durable

    // Meanwhile the module's next states are guarded against the held one: an older one is refused
    // (its packet ends at once and the list is told as before), a newer one follows it.
    runTask(push(7, 0));
    EXPECT_EQ(disk->held(), 1u);
    QCoro::Task<void> second = push(2, 2);
    ASSERT_EQ(disk->held(), 2u);
    EXPECT_EQ(followed, (std::vector<Json>{1, 1, 2}));

    disk->release();
    runTask(std::move(first));
    runTask(std::move(second));
    EXPECT_EQ(followed.size(), 3u);  // no second run for a write the list already shows
    EXPECT_EQ(storedState()["douts"], 2);
}

TEST_F(HeldStateWrites, AFailedWriteReachesItsCallerAfterTheListFollowed) {
    QCoro::Task<std::optional<StateM>> storing = router->storeIncomingStateMap(
        {{"douts", 3}, {"uat", json::toStd(iso(1))}}, false, QStringLiteral("A1"));
    QCoro::Task<void> pushed = push(4, 2);
    ASSERT_EQ(disk->held(), 2u);
    EXPECT_EQ(followed, std::vector<Json>{4});
    disk->release(true);
    EXPECT_THROW(runTask(std::move(storing)), DbError);
    runTask(std::move(pushed));
    EXPECT_TRUE(logged(QStringLiteral("[PacketRouter] packet handling failed: the disk failed on purpose")));
}

TEST_F(HeldStateWrites, ADatabaseThatAppliesWritesLaterKeepsTheListAndTheModulesNextStateWaiting) {
    disk->applyLate = true;
    QCoro::Task<void> first = push(1, 1);
    QCoro::Task<void> second = push(2, 2);
    EXPECT_EQ(disk->held(), 1u);  // the second waits for the module's first write
    EXPECT_TRUE(followed.empty());

    disk->release();
    runTask(std::move(first));
    EXPECT_EQ(followed, std::vector<Json>{1});
    ASSERT_TRUE(waitUntil([&] { return disk->held() == 1u; }));
    disk->release();
    runTask(std::move(second));
    EXPECT_EQ(followed, (std::vector<Json>{1, 2}));
}

}  // namespace
