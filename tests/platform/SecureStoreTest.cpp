#include <gtest/gtest.h>

#include <QCoroSignal>
#include <QCoroTimer>
#include <QDir>
#include <QFile>
#include <chrono>
#include <functional>

#include "platform/Paths.h"
#include "platform/SecureStore.h"
#include "testkit/FreshState.h"
#include "testkit/TestLog.h"
#include "utils/SignalWait.h"

namespace {

// The reset turns the keyring off, so the key lives in the key file beside the store.
using SecureStoreTest = FreshStateTest;

QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST_F(SecureStoreTest, RoundTripIsEncryptedOnDisk) {
    auto& s = getSecureStorage();
    runTask(s.write("user", QStringLiteral("{\"token\":\"secret-value\"}")));
    runTask(s.write("gone", QStringLiteral("x")));
    runTask(s.write("gone", std::nullopt));
    QFile f(SecureStore::storePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(f.readAll().contains("secret-value"));
    EXPECT_TRUE(QFile(SecureStore::keyFilePath()).permissions() & QFileDevice::ReadOwner);
    EXPECT_FALSE(QFile(SecureStore::keyFilePath()).permissions() & QFileDevice::ReadOther);

    resetSecureStorageForTests();
    auto& again = getSecureStorage();
    EXPECT_EQ(runTask(again.read("user")), QStringLiteral("{\"token\":\"secret-value\"}"));
    EXPECT_EQ(runTask(again.read("gone")), std::nullopt);
}

// Reading everything hands out a copy: the store keeps its values, and a later write keeps them on disk.
TEST_F(SecureStoreTest, ReadingEverythingKeepsTheStoreWhole) {
    runTask(getSecureStorage().write("user", "u"));
    runTask(getSecureStorage().write("localAuthPassword.mid.M1", "pw"));
    const QMap<QString, QString> all = runTask(getSecureStorage().readAll());
    EXPECT_EQ(all.size(), 2);
    EXPECT_EQ(runTask(getSecureStorage().readAll()), all);
    runTask(getSecureStorage().remove("pending"));
    resetSecureStorageForTests();  // the next run reads the file
    EXPECT_EQ(runTask(getSecureStorage().readAll()), all);
}

TEST_F(SecureStoreTest, TamperedStoreStartsEmptyAndIsSetAside) {
    runTask(getSecureStorage().write("k", QStringLiteral("v")));
    resetSecureStorageForTests();
    {
        QFile f(SecureStore::storePath());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray b = f.readAll();
        b[b.size() - 1] = static_cast<char>(b[b.size() - 1] ^ 0x01);
        f.seek(0);
        f.write(b);
    }
    auto& s = getSecureStorage();
    EXPECT_EQ(runTask(s.read("k")), std::nullopt);
    const auto aside = QDir(Paths::appSupportDir()).entryList({"secure_store.bin.damaged-*"});
    EXPECT_FALSE(aside.isEmpty());
    // The store works again after the reset.
    runTask(s.write("k2", QStringLiteral("v2")));
    resetSecureStorageForTests();
    EXPECT_EQ(runTask(getSecureStorage().read("k2")), QStringLiteral("v2"));
}

// A store whose key file is gone is never replaced: with no keyring to ask, the run keeps its
// secrets in memory and the file stays as it was.
TEST_F(SecureStoreTest, KeylessStoreIsLeftUntouched) {
    runTask(getSecureStorage().write("k", QStringLiteral("v")));
    resetSecureStorageForTests();
    ASSERT_TRUE(QFile::remove(SecureStore::keyFilePath()));
    const QByteArray before = readBytes(SecureStore::storePath());

    auto& s = getSecureStorage();
    EXPECT_EQ(runTask(s.read("k")), std::nullopt);
    EXPECT_TRUE(s.memoryOnly());
    runTask(s.write("k2", QStringLiteral("v2")));
    EXPECT_EQ(runTask(s.read("k2")), QStringLiteral("v2"));
    EXPECT_EQ(readBytes(SecureStore::storePath()), before);
    EXPECT_FALSE(QFile::exists(SecureStore::keyFilePath()));
    EXPECT_TRUE(QDir(Paths::appSupportDir()).entryList({"secure_store.bin.damaged-*"}).isEmpty());
}

// Forgetting every module's secrets on a disk that takes no rewrite of the store's file: memory lets
// them go, the file keeps them, and every later call says so, until one can write the file. A store
// that reads the file afterwards finds none, and keeps what was not a module's secret.
TEST_F(SecureStoreTest, ForgettingEveryModulesSecretsIsDoneOnlyOnceTheFileHoldsNone) {
    auto& s = getSecureStorage();
    runTask(s.write(QStringLiteral("localAuthPassword.mid.M1"), QStringLiteral("local-pw")));
    ASSERT_TRUE(runTask(
        s.keepModuleSecrets(QStringLiteral("M1"), {{QStringLiteral("/wp"), QStringLiteral("wifi")}})));
    ASSERT_TRUE(
        runTask(s.keepModuleSecrets(QStringLiteral("M2"), {{QStringLiteral("/mqp"), QStringLiteral("mq")}})));
    const QByteArray before = readBytes(SecureStore::storePath());

    Paths::setRoomForTests(0);
    for (int call = 0; call < 2; ++call) {
        EXPECT_ANY_THROW(runTask(s.forgetAllModuleSecrets())) << "call " << call;
        EXPECT_TRUE(runTask(s.moduleSecrets(QStringLiteral("M1"))).isEmpty());
    }
    EXPECT_EQ(readBytes(SecureStore::storePath()), before);

    Paths::setRoomForTests(-1);
    runTask(s.forgetAllModuleSecrets());
    resetSecureStorageForTests();
    const QMap<QString, QString> kept = runTask(getSecureStorage().readAll());
    EXPECT_EQ(kept.keys(), QStringList{QStringLiteral("localAuthPassword.mid.M1")});
}

// Keeping a module's secrets is told only once the store's file holds them: after a save that
// failed, keeping the same secrets again (or moving many modules' in one write) writes the file, and
// fails while it cannot. Otherwise their record would let them go while the file never had them.
TEST_F(SecureStoreTest, KeepingSecretsAgainAfterAFailedSaveWritesThemToTheFile) {
    const QMap<QString, QString> wifi{{QStringLiteral("/wp"), QStringLiteral("wifi")}};
    struct Case {
        const char* name;
        std::function<bool()> keepAgain;
    };
    const Case cases[] = {
        {"one module",
         [&] { return runTask(getSecureStorage().keepModuleSecrets(QStringLiteral("M1"), wifi)); }},
        {"many modules at once",
         [&] {
             return runTask(getSecureStorage().keepSecretsOfModules({{QStringLiteral("M1"), wifi}}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetSecureStorageForTests();
        QFile::remove(SecureStore::storePath());
        runTask(getSecureStorage().write(QStringLiteral("user"), QStringLiteral("u1")));
        Paths::setRoomForTests(0);
        EXPECT_ANY_THROW(runTask(getSecureStorage().keepModuleSecrets(QStringLiteral("M1"), wifi)));
        EXPECT_ANY_THROW(c.keepAgain());
        Paths::setRoomForTests(-1);
        EXPECT_TRUE(c.keepAgain());
        resetSecureStorageForTests();
        EXPECT_EQ(runTask(getSecureStorage().moduleSecrets(QStringLiteral("M1"))), wifi);
    }
}

// A keyring the test scripts: each read gives the next behaviour of the list (the last repeats).
class FakeKeyring final : public SecureKeyring {
public:
    enum class Mode { good, slow, failing, missing, wrongLength };

    FakeKeyring(QByteArray key, QList<Mode> modes) : _key(std::move(key)), _modes(std::move(modes)) {}

    QCoro::Task<Answer> readKey() override {
        const Mode mode = _modes.size() > 1 ? _modes.takeFirst() : _modes.first();
        Answer a;
        switch (mode) {
            case Mode::good:
                a = {Status::Found, _key};
                break;
            case Mode::slow: {
                // Answers long after the test's bound; nothing of the fake is touched after the wait.
                a = {Status::Found, _key};
                co_await QCoro::sleepFor(std::chrono::milliseconds(300));
                ++lateAnswers;
                break;
            }
            case Mode::failing:
                a = {Status::Failed, {}};
                break;
            case Mode::missing:
                a = {Status::Missing, {}};
                break;
            case Mode::wrongLength:
                a = {Status::Found, _key.left(16)};
                break;
        }
        co_return a;
    }
    QCoro::Task<bool> writeKey(QByteArray key) override {
        ++writes;
        _key = std::move(key);
        co_return true;
    }

    const QByteArray& storedKey() const { return _key; }
    int writes = 0;
    static inline int lateAnswers = 0;  // slow answers given, after their wait

private:
    QByteArray _key;
    QList<Mode> _modes;
};

// A keyring that has no key yet and answers only once the test opens `answer`.
class HeldKeyring final : public SecureKeyring {
public:
    QCoro::Task<Answer> readKey() override {
        co_await qCoro(&answer, &OnceGate::opened);
        co_return Answer{Status::Missing, {}};
    }
    QCoro::Task<bool> writeKey(QByteArray) override { co_return true; }
    OnceGate answer;
};

// Calls made while the store waits for its key each hold their own key: the caller's temporary is gone
// by the time the keyring answers.
TEST_F(SecureStoreTest, CallsWaitingForTheKeyringKeepTheirKeys) {
    auto owned = std::make_unique<HeldKeyring>();
    HeldKeyring* ring = owned.get();
    SecureStore store(std::move(owned), std::chrono::hours(1));
    const int id = 7;
    QCoro::Task<void> writing = store.write(QStringLiteral("user-%1").arg(id), QStringLiteral("secret"));
    QCoro::Task<void> removing = store.remove(QStringLiteral("user-%1").arg(id + 1));
    QCoro::Task<std::optional<QString>> reading = store.read(QStringLiteral("user-%1").arg(id));
    ring->answer.open();
    runTask(std::move(writing));
    runTask(std::move(removing));
    EXPECT_EQ(runTask(std::move(reading)), QStringLiteral("secret"));
    EXPECT_EQ(runTask(store.readAll()),
              (QMap<QString, QString>{{QStringLiteral("user-7"), QStringLiteral("secret")}}));
}

struct KeyringCase {
    const char* name;
    FakeKeyring::Mode mode;
};

class SecureStoreKeyringTest : public FreshStateTest, public ::testing::WithParamInterface<KeyringCase> {};

// The store's key is in the keyring only. A start whose keyring is slow, fails, has lost the key or
// holds a key of the wrong length leaves the store as it is; the next start that gets the key reads
// every secret again.
TEST_P(SecureStoreKeyringTest, StoreSurvivesAKeyringThatCannotGiveTheKey) {
    using Mode = FakeKeyring::Mode;
    const std::chrono::milliseconds bound(50);
    const int late = FakeKeyring::lateAnswers;
    QByteArray key;
    {
        auto first = std::make_unique<FakeKeyring>(QByteArray(), QList<Mode>{Mode::missing});
        auto* ring = first.get();
        SecureStore store(std::move(first), bound);
        runTask(store.write("user", QStringLiteral("secret-value")));
        ASSERT_EQ(ring->writes, 1);
        key = ring->storedKey();
        ASSERT_EQ(key.size(), 32);
    }
    ASSERT_FALSE(QFile::exists(SecureStore::keyFilePath()));
    const QByteArray before = readBytes(SecureStore::storePath());
    ASSERT_FALSE(before.isEmpty());
    LogA::clearForTests();

    {
        auto ring = std::make_unique<FakeKeyring>(key, QList<Mode>{GetParam().mode});
        auto* fake = ring.get();
        SecureStore store(std::move(ring), bound);
        EXPECT_EQ(runTask(store.read("user")), std::nullopt);
        EXPECT_TRUE(store.memoryOnly());
        runTask(store.write("other", QStringLiteral("kept in memory")));
        EXPECT_EQ(runTask(store.read("other")), QStringLiteral("kept in memory"));
        EXPECT_EQ(fake->writes, 0);
        EXPECT_EQ(loggedContaining("kept in memory").size(), 1);
    }
    EXPECT_EQ(readBytes(SecureStore::storePath()), before);
    EXPECT_FALSE(QFile::exists(SecureStore::keyFilePath()));
    EXPECT_TRUE(QDir(Paths::appSupportDir()).entryList({"secure_store.bin.damaged-*"}).isEmpty());

    // The next start asks the keyring again and gets the key.
    SecureStore again(std::make_unique<FakeKeyring>(key, QList<Mode>{Mode::good}), bound);
    EXPECT_EQ(runTask(again.read("user")), QStringLiteral("secret-value"));
    EXPECT_FALSE(again.memoryOnly());

    // A slow keyring's late answer arrives after its store is gone and is dropped.
    if (GetParam().mode == Mode::slow)
        EXPECT_TRUE(waitUntil([&] { return FakeKeyring::lateAnswers == late + 1; }));
}

INSTANTIATE_TEST_SUITE_P(Keyring, SecureStoreKeyringTest,
                         ::testing::Values(KeyringCase{"slow", FakeKeyring::Mode::slow},
                                           KeyringCase{"failing", FakeKeyring::Mode::failing},
                                           KeyringCase{"missing", FakeKeyring::Mode::missing},
                                           KeyringCase{"wrongLength", FakeKeyring::Mode::wrongLength}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
