// Addresses on the module link: what storage hands back passes the same check as a typed address,
// the address probe carries the address's saved token and tells its failures, and a request made
// by address alone never sends a password saved under the address to a module that answered there
// with another id.
#include "LinkRoadsFixture.h"
#include "link/LocalAddress.h"
#include "link/RestService.h"
#include "models/ConfigM.h"
#include "shell/AppNotice.h"
#include "utils/BidiText.h"
#include "utils/Errors.h"
#include "utils/HttpError.h"

namespace {

// The notices the user would see, in order.
struct SeenNotices final : NoticeMessenger {
    void clearNotices() override {}
    void showNotice(const QString& text, AppNoticeType, int) override { shown << text; }
    QStringList shown;
};

class AddressCheckTest : public LinkRoadsFixture {
protected:
    void SetUp() override {
        LinkRoadsFixture::SetUp();
        AppNotice::setMessenger(&notices);
    }
    void TearDown() override {
        AppNotice::setMessenger(nullptr);
        LinkRoadsFixture::TearDown();
    }

    static Json storedEntry(const QString& mid, const QString& address) {
        return {{"mid", json::toStd(mid)},
                {"ip", json::toStd(address)},
                {"manualIp", json::toStd(address)},
                {"detection", "manualIp"},
                {"show", true},
                {"firstSeen", "2024-05-01T10:00:00.000Z"},
                {"lastUpdated", "2024-05-01T10:00:00.000Z"}};
    }
    static QCoro::Task<void> noPackets() { co_return; }
    static void seed(const QString& key, const QString& value) {
        runTask(getSecureStorage().write(key, value));
    }

    SeenNotices notices;
};

// Addresses that once got into storage by other means than the address check.
QStringList badStoredAddresses(const FakeModule& module) {
    return {QStringLiteral("localhost:%1").arg(module.port()), QStringLiteral("a/b"),
            QStringLiteral("1.2.3.4:99999"), QStringLiteral("[::1]")};
}

TEST_F(AddressCheckTest, StoredDeviceAddressesThatFailTheCheckAreSkipped) {
    FakeModule module(QStringLiteral("A1"));  // gives "localhost:PORT" a port that answers
    const QStringList bad = badStoredAddresses(module);
    Json list = Json::array();
    for (int i = 0; i < bad.size(); ++i)
        list.push_back(storedEntry(QStringLiteral("A%1").arg(i + 1), bad[i]));
    runTask(PrefContainer::open(QStringLiteral("ws_hub")))->write(QStringLiteral("ws_devices_v1"), list);

    runTask(hub->init(noPackets));
    for (int i = 0; i < bad.size(); ++i) {
        const QString mid = QStringLiteral("A%1").arg(i + 1);
        SCOPED_TRACE(bad[i].toStdString());
        const WsListEntry* entry = hub->devices().get(mid);
        ASSERT_TRUE(entry);  // the entry and the user's decision stay; its address does not
        EXPECT_EQ(entry->show, true);
        EXPECT_TRUE(entry->ip.isEmpty());
        EXPECT_FALSE(entry->manualIp.has_value());
        EXPECT_TRUE(
            logged(QStringLiteral("Stored address of %1 skipped: not a local address: %2").arg(mid, bad[i])));
        EXPECT_FALSE(local->localClientFor(mid));
        EXPECT_FALSE(local->hasPendingPreparation(mid));
    }
    EXPECT_TRUE(local->localClients().empty());
}

TEST_F(AddressCheckTest, CredentialsStoredUnderAddressesThatFailTheCheckAreNeverUsed) {
    FakeModule module(QStringLiteral("A1"));
    module.script.password = QStringLiteral("pw");
    for (const QString& address : badStoredAddresses(module)) {
        SCOPED_TRACE(address.toStdString());
        seed(QStringLiteral("localAuthToken.") + address, QStringLiteral("old-token"));
        seed(QStringLiteral("localAuthPassword.") + address, QStringLiteral("pw"));

        EXPECT_EQ(runTask(auth->tokenForHost(address, QString())), std::nullopt);
        EXPECT_TRUE(runTask(auth->headersForHost(address, QString())).isEmpty());
        EXPECT_FALSE(runTask(auth->refreshTokenFromSavedPassword(address, QString())));
        EXPECT_THROW(runTask(RestService(address).jrpc_post(Json{{"method", "config.get"}})), StateError);
    }
    EXPECT_TRUE(module.rpcRequests().empty());
}

TEST(LocalAddressTest, EveryUrlComesFromTheCheckedAddress) {
    struct Case {
        const char* address;
        const char* url;  // none for an address that fails the check
    };
    const Case cases[] = {
        {"192.168.1.20", "http://192.168.1.20/api/rpc"},
        {" 10.0.0.2:8080 ", "http://10.0.0.2:8080/api/rpc"},
        {"10.0.0.2:080", "http://10.0.0.2:80/api/rpc"},
        {"localhost:8080", nullptr},
        {"a/b", nullptr},
        {"1.2.3.4:99999", nullptr},
        {"[::1]", nullptr},
        {"10.1.2.0", "http://10.1.2.0/api/rpc"},      // a host of a network wider than /24
        {"10.1.2.255", "http://10.1.2.255/api/rpc"},  // the same
        {"0.0.0.5", nullptr},                         // not a host address
        {"224.0.0.251", nullptr},                     // multicast
        {"10.0.0.2:", nullptr},
        {"10.0.0.2: 80", nullptr},
        {"10.0.0.2@evil", nullptr},
    };
    for (const auto& c : cases) {
        const QString address = QString::fromLatin1(c.address);
        const auto url = localAddressUrl(QStringLiteral("http"), address, QStringLiteral("/api/rpc"));
        EXPECT_EQ(url.has_value(), c.url != nullptr) << c.address;
        EXPECT_EQ(isValidLocalAddress(address), c.url != nullptr) << c.address;
        if (c.url) EXPECT_EQ(url->toString(), QString::fromLatin1(c.url)) << c.address;
    }
    EXPECT_EQ(checkedLocalAddress(QStringLiteral(" 10.0.0.2:080 ")), QStringLiteral("10.0.0.2:80"));
}

TEST_F(AddressCheckTest, TheAddressProbeCarriesTheTokenSavedForTheAddress) {
    FakeModule module(QStringLiteral("M7"));
    module.script.requiredToken = QStringLiteral("tok-7");
    seed(QStringLiteral("localAuthToken.") + module.address(), QStringLiteral("tok-7"));
    runTask(hub->addManualByIp(module.address()));
    EXPECT_EQ(module.lastRpcToken(), QStringLiteral("tok-7"));
    ASSERT_TRUE(hub->devices().contains("M7"));
    EXPECT_TRUE(notices.shown.isEmpty());
}

TEST_F(AddressCheckTest, AFailedAddressProbeShowsTheConnectionError) {
    struct Case {
        const char* what;
        std::function<QString()> address;
    };
    FakeModule failing(QStringLiteral("M8"));
    failing.script.rpcStatus = 500;
    const Case cases[] = {
        {"an error status", [&] { return failing.address(); }},
        {"a refused token",
         [&] {
             failing.script.rpcStatus.reset();
             failing.script.requiredToken = QStringLiteral("unknown");
             return failing.address();
         }},
        {"nobody listening", [] { return QStringLiteral("127.0.0.1:1"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AppNotice::resetForTests();
        notices.shown.clear();
        const QString address = c.address();
        runTask(hub->addManualByIp(address));
        EXPECT_EQ(notices.shown, (QStringList{QStringLiteral("Connection error"),
                                              QStringLiteral("Configuration is not available from ") +
                                                  BidiText::ltr(address)}));
    }
    EXPECT_FALSE(hub->devices().contains("M8"));
}

TEST_F(AddressCheckTest, APasswordSavedUnderTheAddressIsNotSentToAnotherModuleAnsweringThere) {
    // A1 was reached at this address, and its password was saved under the bare address. B2 answers
    // there now (with that very password, so a login would go through).
    FakeModule other(QStringLiteral("B2"));
    other.script.password = QStringLiteral("a1-pw");
    const QString address = other.address();
    seed(QStringLiteral("localAuthPassword.") + address, QStringLiteral("a1-pw"));
    addModule("A1", address);
    ASSERT_TRUE(waitUntil([&] { return hub->devices().contains("B2"); }));  // B2's identity answer

    // A request by address alone meets a 401: no saved password goes out, the refusal is raised.
    other.script.requiredToken = QStringLiteral("b2-token");
    try {
        runTask(RestService(address).jrpc_config_get());
        FAIL() << "expected a failure";
    } catch (const HttpError& e) {
        EXPECT_EQ(e.statusCode(), 401);
    }
    EXPECT_EQ(other.rpcCount("local_auth.login"), 0);
    EXPECT_EQ(runTask(getSecureStorage().read(QStringLiteral("localAuthToken.mid.B2"))), std::nullopt);

    // A password saved for B2 itself (typed in the dialog for B2) goes to the address that answered
    // as B2, here after the module forgot its tokens.
    ASSERT_TRUE(runTask(auth->login(address, QStringLiteral("a1-pw"), QStringLiteral("B2"))));
    other.script.requiredToken = QStringLiteral("forgotten");
    EXPECT_EQ(runTask(RestService(address).jrpc_config_get())->mid, QStringLiteral("B2"));
    EXPECT_EQ(other.rpcCount("local_auth.login"), 2);
}

}  // namespace
