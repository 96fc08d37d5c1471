#include <gtest/gtest.h>

#include <QCoreApplication>

#include "api/AccountSession.h"
#include "api/SessionBound.h"
#include "commands/ModuleWriteQueue.h"
#include "registry/Registry.h"
#include "testkit/GlobalState.h"
#include "testkit/TestUtil.h"

namespace {

QCoro::Task<void> write(ModuleWriteQueue& queue, QString mid, QString name, QStringList& log) {
    const ModuleWriteQueue::Turn turn = co_await queue.turn(mid);
    log << name + ">";
    QCoro::Task<void> waiting = pauseFor();
    co_await std::move(waiting);
    log << "<" + name;
}

// A module's writes wait for each other whichever form of its id they name it by (the account form:
// trimmed, any "tavik-" prefix, any case); another module's write goes alongside.
TEST(ModuleWriteQueueTest, OneWriteAtATimePerModuleWhateverFormItsIdTakes) {
    ModuleWriteQueue queue;
    QStringList log;
    auto all = [&]() -> QCoro::Task<void> {
        auto a = write(queue, "M1", "a", log);
        auto b = write(queue, " tavik-m1", "b", log);
        auto c = write(queue, "M2", "c", log);
        co_await std::move(a);
        co_await std::move(b);
        co_await std::move(c);
    };
    runTask(all());
    EXPECT_EQ(log, (QStringList{"a>", "c>", "<a", "<c", "b>", "<b"}));
}

// ---- the copies the own writes sent

class Session final : public AccountSession {
public:
    const std::optional<UserModel>& currentUser() const override { return _user; }
    uint64_t sessionId() const override { return id; }
    void setCurrentUser(std::optional<UserModel>) override { ++id; }
    void updateToken(const QString&) override {}
    uint64_t id = 1;

private:
    std::optional<UserModel> _user;
};

using Kind = ModuleWriteQueue::Kind;

// A copy whose form is its text; "v" stands for what a copy holds.
ModuleWriteQueue::Copy copy(const char* v) { return {Json{{"v", v}}, QString::fromLatin1(v)}; }

class ModuleWriteQueueCopiesTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetGlobalState();
        session = Registry::I().add(std::make_unique<Session>());
        Registry::I().alias<AccountSession>(session);
    }
    void TearDown() override { resetGlobalState(); }

    // What a writer of `kind` builds from while the store holds `held`.
    QString newest(const char* held, Kind kind = Kind::config, const QString& mid = QStringLiteral("M1")) {
        const ModuleWriteQueue::Copy n = queue.newest(mid, kind, copy(held));
        EXPECT_EQ(n.form, QString::fromStdString(n.copy["v"].get<std::string>()));
        return n.form;
    }
    void wrote(const char* from, const char* sent, Kind kind = Kind::config,
               const QString& mid = QStringLiteral("M1")) {
        queue.wrote(mid, kind, QString::fromLatin1(from), copy(sent), SessionBound());
    }

    Session* session = nullptr;
    ModuleWriteQueue queue;
};

// Two own writes in a row while the module's pushes lag: whatever of the chain the store holds, the
// next write builds from the copy the last one sent; a copy from elsewhere wins and the chain is gone.
TEST_F(ModuleWriteQueueCopiesTest, TheNextWriteBuildsFromWhatTheLastOneSentUntilAChangeFromElsewhere) {
    EXPECT_EQ(newest("c0"), "c0");  // no own write yet
    wrote("c0", "s1");
    wrote("s1", "s2");
    for (const char* held : {"c0", "s1", "s2"}) EXPECT_EQ(newest(held), "s2") << held;

    EXPECT_EQ(newest("x"), "x");
    EXPECT_EQ(newest("c0"), "c0");
    EXPECT_EQ(newest("s1"), "s1");
}

// A write that did not start where the chain ends (a change from elsewhere came between) starts the
// chain again from its own start.
TEST_F(ModuleWriteQueueCopiesTest, AWriteFromElsewhereStartsTheChainAgain) {
    wrote("c0", "s1");
    wrote("x", "s2");
    EXPECT_EQ(newest("x"), "s2");
    EXPECT_EQ(newest("c0"), "c0");
}

// An answer stored after a write joins the chain: the store holding it, or the sent copy, or the start,
// all give the answer.
TEST_F(ModuleWriteQueueCopiesTest, AStoredAnswerJoinsTheChain) {
    wrote("c0", "s1");
    wrote("s1", "a1");
    for (const char* held : {"c0", "s1", "a1"}) EXPECT_EQ(newest(held), "a1") << held;
}

// A draft's check: only own writes between its start and the newest copy are no change on the module.
TEST_F(ModuleWriteQueueCopiesTest, OnlyOwnWritesTellsOwnChangesFromChangesElsewhere) {
    wrote("c0", "s1");
    wrote("s1", "s2");
    const struct {
        const char* base;
        const char* newest;
        bool own;
    } cases[] = {
        {"c0", "s2", true},
        {"s1", "s2", true},
        {"s2", "s2", true},
        {"x", "x", true},
        {"c0", "s1", false},  // the chain went on after s1: s1 is not what the module
                              // holds
        {"x", "s2", false},
        {"c0", "y", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(queue.onlyOwnWrites("M1", Kind::config, QString::fromLatin1(c.base),
                                      QString::fromLatin1(c.newest)),
                  c.own)
            << c.base << " to " << c.newest;

    // A draft of one part of the copy: whether any copy on the chain holds what it started from.
    const auto holding = [](const char* part) {
        return [part](const QString& form) { return form.contains(QLatin1String(part)); };
    };
    EXPECT_TRUE(queue.onlyOwnWrites("M1", Kind::config, holding("0"), QStringLiteral("s2")));
    EXPECT_FALSE(queue.onlyOwnWrites("M1", Kind::config, holding("9"), QStringLiteral("s2")));
    EXPECT_FALSE(queue.onlyOwnWrites("M1", Kind::config, holding("0"), QStringLiteral("s1")));
}

// The copy the last own write sent, for a write that reads nothing: there while the chain lasts, gone
// once a copy from elsewhere or a new session dropped it.
TEST_F(ModuleWriteQueueCopiesTest, TheLastSentCopyLastsAsLongAsTheChain) {
    EXPECT_FALSE(queue.last(QStringLiteral("M1"), Kind::config));
    wrote("c0", "s1");
    wrote("s1", "s2");
    const ModuleWriteQueue::Copy* sent = queue.last(QStringLiteral("tavik-m1"), Kind::config);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->form, "s2");
    EXPECT_EQ(sent->copy, copy("s2").copy);
    EXPECT_FALSE(queue.last(QStringLiteral("M1"), Kind::localSettings));

    EXPECT_EQ(newest("x"), "x");
    EXPECT_FALSE(queue.last(QStringLiteral("M1"), Kind::config));
    wrote("x", "s3");
    session->setCurrentUser(std::nullopt);
    EXPECT_FALSE(queue.last(QStringLiteral("M1"), Kind::config));
}

// Each module (in any form of its id) and each kind keeps its own chain.
TEST_F(ModuleWriteQueueCopiesTest, ModulesAndKindsKeepTheirOwnChains) {
    wrote("c0", "s1", Kind::config, QStringLiteral("M1"));
    EXPECT_EQ(newest("c0", Kind::config, QStringLiteral("tavik-m1 ")), "s1");
    EXPECT_EQ(newest("c0", Kind::config, QStringLiteral("M2")), "c0");
    EXPECT_EQ(newest("c0", Kind::localSettings, QStringLiteral("M1")), "c0");
    EXPECT_EQ(newest("c0", Kind::p0Rules, QStringLiteral("M1")), "c0");
    EXPECT_FALSE(
        queue.onlyOwnWrites(QStringLiteral("M1"), Kind::p0Rules, QStringLiteral("c0"), QStringLiteral("s1")));
}

// The chains belong to the account session: a new one starts with none, and a write whose session
// ended while it was in flight keeps nothing.
TEST_F(ModuleWriteQueueCopiesTest, ANewAccountSessionStartsWithoutChains) {
    const SessionBound first;
    wrote("c0", "s1");
    session->setCurrentUser(std::nullopt);
    EXPECT_FALSE(
        queue.onlyOwnWrites(QStringLiteral("M1"), Kind::config, QStringLiteral("c0"), QStringLiteral("s1")));
    EXPECT_EQ(newest("c0"), "c0");

    queue.wrote(QStringLiteral("M1"), Kind::config, QStringLiteral("c0"), copy("late"), first);
    EXPECT_EQ(newest("c0"), "c0");
}

// ---- what the module shows

// The module shows the copy the last own write sent (a push, a read, a reply carrying it): from then on
// what it holds is what the next write builds from, also when another client put back a copy of the
// chain. Before that, such a copy is a push that lags behind the own writes.
TEST_F(ModuleWriteQueueCopiesTest, OnceTheModuleShowsTheLastSentCopyWhatItHoldsWins) {
    const struct {
        const char* name;
        std::vector<std::pair<const char*, const char*>> writes;
        const char* shown;  // what the module showed after the writes; null: nothing
        const char* held;   // then what the store holds
        const char* builtFrom;
    } cases[] = {
        {"not shown yet: a lagging push", {{"c0", "s1"}}, nullptr, "c0", "s1"},
        {"shown, then put back elsewhere", {{"c0", "s1"}}, "s1", "c0", "c0"},
        {"shown, still held", {{"c0", "s1"}}, "s1", "s1", "s1"},
        {"two writes not shown yet", {{"c0", "s1"}, {"s1", "s2"}}, nullptr, "s1", "s2"},
        {"an earlier own copy set again elsewhere", {{"c0", "s1"}, {"s1", "s2"}}, "s2", "s1", "s1"},
        {"an earlier copy of a lagging module shows", {{"c0", "s1"}, {"s1", "s2"}}, "s1", "c0", "s2"},
        {"a copy from elsewhere shows", {{"c0", "s1"}}, "x", "c0", "c0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        session->setCurrentUser(std::nullopt);  // a case of its own
        for (const auto& [from, sent] : c.writes) wrote(from, sent);
        if (c.shown) queue.shown(QStringLiteral("tavik-m1"), Kind::config, QString::fromLatin1(c.shown));
        EXPECT_EQ(newest(c.held), QString::fromLatin1(c.builtFrom));
    }
}

// A draft that started before the own writes sees only them while the module holds the copy the last
// one sent, shown or not; once the module shows anything else, that is a change made on the module,
// also when it is the draft's own start put back.
TEST_F(ModuleWriteQueueCopiesTest, ADraftSeesOwnWritesOnlyWhileTheModuleHoldsTheirEnd) {
    wrote("c0", "s1");
    queue.shown(QStringLiteral("M1"), Kind::config, QStringLiteral("s1"));
    EXPECT_TRUE(queue.onlyOwnWrites(QStringLiteral("M1"), Kind::config, QStringLiteral("c0"), newest("s1")));
    const QString now = newest("c0");  // another client put the start back
    EXPECT_EQ(now, "c0");
    EXPECT_FALSE(queue.onlyOwnWrites(QStringLiteral("M1"), Kind::config, QStringLiteral("s1"), now));

    wrote("c0", "s2");
    queue.shown(QStringLiteral("M1"), Kind::config, QStringLiteral("s2"));
    queue.shown(QStringLiteral("M1"), Kind::config, QStringLiteral("c0"));
    EXPECT_FALSE(
        queue.onlyOwnWrites(QStringLiteral("M1"), Kind::config, QStringLiteral("c0"), QStringLiteral("s2")));
    EXPECT_FALSE(queue.last(QStringLiteral("M1"), Kind::config));
}

// A write whose sent copy the module shows before its reply comes keeps no lagging chain: a copy of
// the chain shown after it was put there by someone else. What the module showed before the write took
// its turn does not count.
TEST_F(ModuleWriteQueueCopiesTest, AWriteShownBeforeItsReplyKeepsNoLaggingChain) {
    const auto write = [this](bool shownInFlight) -> QCoro::Task<void> {
        const ModuleWriteQueue::Turn turn = co_await queue.turn(QStringLiteral("M1"));
        const ModuleWriteQueue::Copy from = queue.newest(QStringLiteral("M1"), Kind::config, copy("c0"));
        if (shownInFlight) queue.shown(QStringLiteral("M1"), Kind::config, QStringLiteral("s1"));
        co_await pauseFor();
        queue.wrote(QStringLiteral("M1"), Kind::config, from.form, copy("s1"), SessionBound());
    };
    runTask(write(true));
    EXPECT_EQ(newest("c0"), "c0");

    session->setCurrentUser(std::nullopt);
    queue.shown(QStringLiteral("M1"), Kind::config, QStringLiteral("s1"));  // before the turn
    runTask(write(false));
    EXPECT_EQ(newest("c0"), "s1");
}

// Forgetting a module drops its chains; every write that asked for its turn before finds the turn
// forgotten and keeps nothing; a write that asks after goes on as usual.
TEST_F(ModuleWriteQueueCopiesTest, AForgottenModuleTakesItsChainsAndItsWaitingWrites) {
    wrote("c0", "s1");
    wrote("c0", "r1", Kind::p0Rules);
    std::vector<bool> forgotten;
    bool released = false;
    const auto write = [&](bool hold) -> QCoro::Task<void> {
        const ModuleWriteQueue::Turn turn = co_await queue.turn(QStringLiteral("m1"));
        while (hold && !released) co_await pauseFor();
        forgotten.push_back(turn.forgotten());
        queue.wrote(QStringLiteral("M1"), Kind::config, QStringLiteral("c0"), copy("late"), SessionBound());
    };
    auto holding = write(true);
    auto waiting = write(false);
    QCoreApplication::processEvents();
    queue.forget(QStringLiteral(" tavik-M1"));
    EXPECT_EQ(newest("c0"), "c0");
    EXPECT_EQ(newest("c0", Kind::p0Rules), "c0");
    auto after = write(false);
    released = true;
    auto all = [&]() -> QCoro::Task<void> {
        co_await std::move(holding);
        co_await std::move(waiting);
        co_await std::move(after);
    };
    runTask(all());
    EXPECT_EQ(forgotten, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(newest("c0"), "late");  // only the write that asked after the forgetting kept its copy
}

// What the module shows matters while it has a chain or a write holds its turn, and only then.
TEST_F(ModuleWriteQueueCopiesTest, TheQueueWatchesAModuleWhileItHasAChainOrAWriteInItsTurn) {
    EXPECT_FALSE(queue.watching(QStringLiteral("M1"), Kind::config));
    wrote("c0", "s1");
    EXPECT_TRUE(queue.watching(QStringLiteral("tavik-m1"), Kind::config));
    EXPECT_FALSE(queue.watching(QStringLiteral("M1"), Kind::localSettings));
    queue.shown(QStringLiteral("M1"), Kind::config, QStringLiteral("x"));
    EXPECT_FALSE(queue.watching(QStringLiteral("M1"), Kind::config));

    bool inTurn = false;
    auto write = [&]() -> QCoro::Task<void> {
        const ModuleWriteQueue::Turn turn = co_await queue.turn(QStringLiteral("M1"));
        inTurn = queue.watching(QStringLiteral("M1"), Kind::localSettings);
    };
    runTask(write());
    EXPECT_TRUE(inTurn);
    EXPECT_FALSE(queue.watching(QStringLiteral("M1"), Kind::localSettings));
}

}  // namespace
