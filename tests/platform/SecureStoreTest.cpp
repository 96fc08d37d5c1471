#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "platform/Paths.h"
#include "platform/SecureStore.h"
#include "testkit/FreshState.h"

namespace {

// The reset turns the keyring off, so the key lives in the key file beside the store.
using SecureStoreTest = FreshStateTest;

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

TEST_F(SecureStoreTest, TamperedOrKeylessStoreStartsEmptyAndIsSetAside) {
    for (const bool tamper : {true, false}) {
        resetSecureStorageForTests();
        runTask(getSecureStorage().write("k", QStringLiteral("v")));
        resetSecureStorageForTests();
        if (tamper) {
            QFile f(SecureStore::storePath());
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            QByteArray b = f.readAll();
            b[b.size() - 1] = static_cast<char>(b[b.size() - 1] ^ 0x01);
            f.seek(0);
            f.write(b);
        } else {
            ASSERT_TRUE(QFile::remove(SecureStore::keyFilePath()));
        }
        auto& s = getSecureStorage();
        EXPECT_EQ(runTask(s.read("k")), std::nullopt) << tamper;
        const auto aside = QDir(Paths::appSupportDir()).entryList({"secure_store.bin.damaged-*"});
        EXPECT_FALSE(aside.isEmpty()) << tamper;
        for (const auto& a : aside) QFile::remove(Paths::join(Paths::appSupportDir(), a));
        // The store works again after the reset.
        runTask(s.write("k2", QStringLiteral("v2")));
        resetSecureStorageForTests();
        EXPECT_EQ(runTask(getSecureStorage().read("k2")), QStringLiteral("v2")) << tamper;
    }
}

}  // namespace
