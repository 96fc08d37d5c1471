// Module addresses written with Persian or Arabic-Indic digits or with leading zeros, on every road that
// reads an address: the check, the URLs built from it, a request by address, the hub's add and change by
// address and a stored entry all use the address as the check read it (ASCII, decimal) and reach the
// module that listens there.
#include <QHostAddress>

#include "LinkRoadsFixture.h"
#include "firmware/FirmwareEndpoint.h"
#include "link/LocalAddress.h"
#include "link/RestService.h"
#include "testkit/NativeDigits.h"
#include "utils/NetworkValidators.h"

namespace {

using native_digits::inDigits;
using native_digits::kArabic;
using native_digits::kPersian;

// Each typed address goes through every reader: the validity check, checkedLocalAddress,
// readTypedLocalAddress, the http and ws URL builders and the firmware update URL. They must
// agree: either all refuse it, or all give the same ASCII address.
TEST(NativeDigitAddress, TheCheckAndEveryUrlReadTheDigitsAsAscii) {
    struct Case {
        QString typed;
        const char* checked;  // none when refused
    };
    const Case cases[] = {
        {inDigits(QStringLiteral("192.168.1.77"), kPersian), "192.168.1.77"},
        {inDigits(QStringLiteral("192.168.1.77:8080"), kArabic), "192.168.1.77:8080"},
        {QStringLiteral("192.168.1.77:") + inDigits(QStringLiteral("080"), kPersian), "192.168.1.77:80"},
        {inDigits(QStringLiteral("10.0.0.2"), kArabic).replace(0, 1, QChar(0x06F1)), "10.0.0.2"},  // mixed
        {inDigits(QStringLiteral("192.168.1.77:65536"), kPersian), nullptr},
        {inDigits(QStringLiteral("300.1.1.1"), kArabic), nullptr},
        {inDigits(QStringLiteral("224.0.0.1"), kPersian), nullptr},
        {inDigits(QStringLiteral("1.2.3"), kPersian), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        EXPECT_EQ(isValidLocalAddress(c.typed), c.checked != nullptr);
        const auto checked = checkedLocalAddress(c.typed);
        const auto rpc = localAddressUrl(QStringLiteral("http"), c.typed, QStringLiteral("/api/rpc"));
        const auto ws = localAddressUrl(QStringLiteral("ws"), c.typed, QStringLiteral("/ws"));
        const auto update = FirmwareEndpoint::moduleUpdateUrl(c.typed);
        const auto typed = readTypedLocalAddress(c.typed);
        // readTypedLocalAddress returns a value even for a refused address and carries the reason
        // in refusal. Only blank input, at the end of the test, gives nullopt.
        ASSERT_TRUE(typed);
        // When the check refuses an address, every URL builder also returns nothing. No request
        // can be built from an address the check rejected.
        if (!c.checked) {
            EXPECT_FALSE(checked || rpc || ws || update);
            EXPECT_TRUE(typed->address.isEmpty());
            EXPECT_EQ(typed->refusal, QStringLiteral("Invalid IP address"));
            continue;
        }
        const QString ascii = QString::fromLatin1(c.checked);
        EXPECT_EQ(checked, ascii);
        EXPECT_EQ(typed->address, ascii);
        EXPECT_TRUE(typed->refusal.isEmpty());
        ASSERT_TRUE(rpc && ws && update);
        EXPECT_EQ(rpc->toString(), QStringLiteral("http://") + ascii + QStringLiteral("/api/rpc"));
        EXPECT_EQ(ws->toString(), QStringLiteral("ws://") + ascii + QStringLiteral("/ws"));
        EXPECT_EQ(update->toString(), QStringLiteral("http://") + ascii + QStringLiteral("/update"));
    }
    // Whitespace alone reads as nothing typed (nullopt), not as a refused address.
    EXPECT_EQ(readTypedLocalAddress(QStringLiteral("  ")), std::nullopt);
}

// Every reader of a typed or stored address, the check and each use: parts with leading zeros are
// decimal ("010" is 10, never an octal 8, and "09" is 9, not a host name), so the host every URL names
// is the host that was checked. A part of four characters is refused.
TEST(NativeDigitAddress, LeadingZerosAreReadAsDecimalByTheCheckAndEveryUse) {
    struct Case {
        QString typed;
        const char* read;  // none when refused
    };
    // "0192" and "0010" have the right values but four characters, so they are refused. "0x7f" is
    // refused rather than read as hexadecimal.
    const Case cases[] = {
        {QStringLiteral("192.168.001.010"), "192.168.1.10"},
        {QStringLiteral("010.0.0.1"), "10.0.0.1"},
        {QStringLiteral("09.0.0.1"), "9.0.0.1"},
        {QStringLiteral("127.0.0.010:08081"), "127.0.0.10:8081"},
        {inDigits(QStringLiteral("192.168.001.010"), kPersian), "192.168.1.10"},
        {inDigits(QStringLiteral("010.000.000.077:8080"), kArabic), "10.0.0.77:8080"},
        {QStringLiteral("0192.168.1.1"), nullptr},
        {QStringLiteral("192.168.1.0010"), nullptr},
        {QStringLiteral("0x7f.0.0.1"), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Only the part before the first colon goes to the IPv4 parsers, so a port is never read
        // as an octet. With no colon, section returns the whole string.
        const QString host = c.typed.section(QLatin1Char(':'), 0, 0);
        // The parsed octets are kept to build the 32-bit host value that each URL is compared
        // against below.
        const auto octets = NetworkValidators::parseIpv4Unicast(host);
        const auto checked = checkedLocalAddress(c.typed);
        const auto typed = readTypedLocalAddress(c.typed);
        const auto rpc = localAddressUrl(QStringLiteral("http"), c.typed, QStringLiteral("/api/rpc"));
        const auto ws = localAddressUrl(QStringLiteral("ws"), c.typed, QStringLiteral("/ws"));
        const auto update = FirmwareEndpoint::moduleUpdateUrl(c.typed);
        ASSERT_TRUE(typed);
        EXPECT_EQ(isValidLocalAddress(c.typed), c.read != nullptr);
        if (!c.read) {
            // A refused address yields nothing from the unicast parser, from normalizedIpv4 or
            // from any URL builder.
            EXPECT_FALSE(octets || checked || rpc || ws || update);
            EXPECT_EQ(NetworkValidators::normalizedIpv4(host), std::nullopt);
            EXPECT_EQ(typed->refusal, QStringLiteral("Invalid IP address"));
            continue;
        }
        const QString read = QString::fromLatin1(c.read);
        EXPECT_EQ(checked, read);
        EXPECT_EQ(typed->address, read);
        EXPECT_EQ(NetworkValidators::normalizedIpv4(host), read.section(QLatin1Char(':'), 0, 0));
        ASSERT_TRUE(octets && rpc && ws && update);
        const quint32 checkedHost = (quint32((*octets)[0]) << 24) | (quint32((*octets)[1]) << 16) |
                                    (quint32((*octets)[2]) << 8) | quint32((*octets)[3]);
        for (const QUrl& url : {*rpc, *ws, *update}) {
            SCOPED_TRACE(url.toString().toStdString());
            EXPECT_EQ(url.host(), read.section(QLatin1Char(':'), 0, 0));
            EXPECT_EQ(QHostAddress(url.host()).toIPv4Address(), checkedHost);  // the host that is connected
        }
        // The static address and gateway fields of the network settings read the same.
        if ((*octets)[3] != 0 && (*octets)[3] != 255) {
            EXPECT_TRUE(NetworkValidators::parseIpv4Host(host));
            EXPECT_EQ(NetworkValidators::defaultGatewayFor(host),
                      read.section(QLatin1Char('.'), 0, 2) + QStringLiteral(".1"));
        }
    }
}

// A task that completes at once. It is passed to hub->init, as the other tests pass an empty
// coroutine lambda.
QCoro::Task<void> noPackets() { co_return; }

// The hub's stored device list holding one module added by the address as written.
void storeManualEntry(const QString& mid, const QString& address) {
    // ip and manualIp are both stored exactly as written, not normalized. Reading native digits or
    // leading zeros is therefore left to the hub's load path.
    const Json list = Json::array({Json{{"mid", json::toStd(mid)},
                                        {"ip", json::toStd(address)},
                                        {"manualIp", json::toStd(address)},
                                        {"detection", "manualIp"},
                                        {"show", true},
                                        {"firstSeen", "2024-05-01T10:00:00.000Z"},
                                        {"lastUpdated", "2024-05-01T10:00:00.000Z"}}});
    // The entry goes under the key that hub->init loads from, so it must be written before init
    // runs.
    runTask(PrefContainer::open(QStringLiteral("ws_hub")))->write(QStringLiteral("ws_devices_v1"), list);
}

// The test parameter is the digit set, kPersian or kArabic, that inDigits rewrites the ASCII
// digits into.
class NativeDigitRoadsTest : public LinkRoadsFixture, public ::testing::WithParamInterface<char16_t> {};

TEST_P(NativeDigitRoadsTest, ARequestByAddressReachesTheModule) {
    FakeModule module(QStringLiteral("M7"));
    // RestService gets the address in native digits. The request counts as delivered only if the
    // fake module records one config.get and its reply carries mid M7.
    const Json reply = runTask(
        RestService(inDigits(module.address(), GetParam())).jrpc_post(Json{{"method", "config.get"}}));
    EXPECT_EQ(module.rpcCount("config.get"), 1);
    EXPECT_EQ(reply["params"]["mid"], "M7");
}

TEST_P(NativeDigitRoadsTest, AddAndChangeByAddressStoreTheAsciiAddressAndConnect) {
    FakeModule first(QStringLiteral("M7"));
    // The address is added in native digits. The entry's ip and manualIp must still equal
    // module.address() in ASCII.
    EXPECT_EQ(runTask(hub->addManualByIp(inDigits(first.address(), GetParam()))), ManualAddResult::added);
    const WsListEntry* e = hub->devices().get(QStringLiteral("M7"));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->ip, first.address());
    EXPECT_EQ(e->manualIp, std::optional<QString>(first.address()));
    EXPECT_TRUE(waitUntil([&] { return hub->isLocalConnected(QStringLiteral("M7")); }));

    FakeModule moved(QStringLiteral("M7"));
    // The change probes the new address once with config.get and moves both ip and manualIp to its
    // ASCII form.
    EXPECT_TRUE(
        runTask(hub->validateAndSetManualIp(QStringLiteral("M7"), inDigits(moved.address(), GetParam()))));
    e = hub->devices().get(QStringLiteral("M7"));
    EXPECT_EQ(e->ip, moved.address());
    EXPECT_EQ(e->manualIp, std::optional<QString>(moved.address()));
    EXPECT_EQ(moved.rpcCount("config.get"), 1);
}

TEST_P(NativeDigitRoadsTest, AStoredAddressInOtherDigitsIsConnected) {
    FakeModule module(QStringLiteral("M7"));
    const QString stored = inDigits(module.address(), GetParam());
    storeManualEntry(QStringLiteral("M7"), stored);
    // The connection succeeding shows that the stored native-digit address was read as the ASCII
    // host at load.
    runTask(hub->init(noPackets));
    EXPECT_TRUE(waitUntil([&] { return hub->isLocalConnected(QStringLiteral("M7")); }));
}

INSTANTIATE_TEST_SUITE_P(Digits, NativeDigitRoadsTest, ::testing::Values(kPersian, kArabic));

// One module on 127.0.0.10 and another on 127.0.0.8 at the same port: "010" read as octal would reach
// the second.
class LeadingZeroRoadsTest : public LinkRoadsFixture {
protected:
    // Both fake modules must share one port, so that only the host part differs. A port of 0 means
    // the address could not be bound, and the test stops there.
    void SetUp() override {
        LinkRoadsFixture::SetUp();
        named = std::make_unique<FakeModule>(QStringLiteral("M10"), nullptr, 0, QStringLiteral("127.0.0.10"));
        ASSERT_NE(named->port(), 0) << "127.0.0.10 cannot be bound";
        octal = std::make_unique<FakeModule>(QStringLiteral("M8"), nullptr, named->port(),
                                             QStringLiteral("127.0.0.8"));
        ASSERT_EQ(octal->port(), named->port()) << "127.0.0.8 cannot be bound at the same port";
    }
    // The base teardown runs first, while both fake modules still exist; they are destroyed only
    // afterwards.
    void TearDown() override {
        LinkRoadsFixture::TearDown();
        octal.reset();
        named.reset();
    }
    QString withLeadingZero() const { return QStringLiteral("127.0.0.010:%1").arg(named->port()); }
    // The module at .8 must have seen no RPC, no client and no socket upgrade, whether accepted or
    // refused.
    void expectOctalHostUntouched() const {
        EXPECT_TRUE(octal->rpcRequests().empty());
        EXPECT_EQ(octal->clientCount(), 0);
        EXPECT_EQ(octal->upgradesAccepted() + octal->upgradesRefused(), 0);
    }
    std::unique_ptr<FakeModule> named;
    std::unique_ptr<FakeModule> octal;
};

// "127.0.0.010:PORT" typed: the add reaches the module at .10, is stored as "127.0.0.10:PORT" and
// connects there; the module at .8 hears nothing.
TEST_F(LeadingZeroRoadsTest, ATypedAddressWithLeadingZerosConnectsToTheHostItNames) {
    EXPECT_EQ(runTask(hub->addManualByIp(withLeadingZero())), ManualAddResult::added);
    // No M8 entry shows that the add never probed 127.0.0.8.
    EXPECT_FALSE(hub->devices().get(QStringLiteral("M8")));
    const WsListEntry* e = hub->devices().get(QStringLiteral("M10"));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->ip, named->address());
    EXPECT_EQ(e->manualIp, std::optional<QString>(named->address()));
    EXPECT_TRUE(waitUntil([&] { return hub->isLocalConnected(QStringLiteral("M10")); }));
    // Exactly one config.get reaches the module at .10, the single probe that the add makes.
    EXPECT_EQ(named->rpcCount("config.get"), 1);
    expectOctalHostUntouched();
}

// A device list stored with the leading zero reads as the same host.
TEST_F(LeadingZeroRoadsTest, AStoredAddressWithLeadingZerosConnectsToTheHostItNames) {
    // The leading zero is kept in storage, so only the load path's reading can choose the host.
    storeManualEntry(QStringLiteral("M10"), withLeadingZero());
    runTask(hub->init(noPackets));
    const WsListEntry* e = hub->devices().get(QStringLiteral("M10"));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->ip, named->address());
    EXPECT_EQ(e->manualIp, std::optional<QString>(named->address()));
    EXPECT_TRUE(waitUntil([&] { return hub->isLocalConnected(QStringLiteral("M10")); }));
    expectOctalHostUntouched();
}

}  // namespace
