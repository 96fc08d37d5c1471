// Module addresses written with Persian or Arabic-Indic digits, on every road that reads an address:
// the check, the URLs built from it, a request by address, the hub's add and change by address and a
// stored entry all use the address in ASCII and reach the module at 127.0.0.1.
#include "LinkRoadsFixture.h"
#include "firmware/FirmwareEndpoint.h"
#include "link/LocalAddress.h"
#include "link/RestService.h"
#include "testkit/NativeDigits.h"

namespace {

using native_digits::inDigits;
using native_digits::kArabic;
using native_digits::kPersian;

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
        ASSERT_TRUE(typed);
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
    EXPECT_EQ(readTypedLocalAddress(QStringLiteral("  ")), std::nullopt);
}

class NativeDigitRoadsTest : public LinkRoadsFixture, public ::testing::WithParamInterface<char16_t> {
protected:
    static QCoro::Task<void> noPackets() { co_return; }
};

TEST_P(NativeDigitRoadsTest, ARequestByAddressReachesTheModule) {
    FakeModule module(QStringLiteral("M7"));
    const Json reply = runTask(
        RestService(inDigits(module.address(), GetParam())).jrpc_post(Json{{"method", "config.get"}}));
    EXPECT_EQ(module.rpcCount("config.get"), 1);
    EXPECT_EQ(reply["params"]["mid"], "M7");
}

TEST_P(NativeDigitRoadsTest, AddAndChangeByAddressStoreTheAsciiAddressAndConnect) {
    FakeModule first(QStringLiteral("M7"));
    EXPECT_EQ(runTask(hub->addManualByIp(inDigits(first.address(), GetParam()))), ManualAddResult::added);
    const WsListEntry* e = hub->devices().get(QStringLiteral("M7"));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->ip, first.address());
    EXPECT_EQ(e->manualIp, std::optional<QString>(first.address()));
    EXPECT_TRUE(waitUntil([&] { return hub->isLocalConnected(QStringLiteral("M7")); }));

    FakeModule moved(QStringLiteral("M7"));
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
    const Json list = Json::array({Json{{"mid", "M7"},
                                        {"ip", json::toStd(stored)},
                                        {"manualIp", json::toStd(stored)},
                                        {"detection", "manualIp"},
                                        {"show", true},
                                        {"firstSeen", "2024-05-01T10:00:00.000Z"},
                                        {"lastUpdated", "2024-05-01T10:00:00.000Z"}}});
    runTask(PrefContainer::open(QStringLiteral("ws_hub")))->write(QStringLiteral("ws_devices_v1"), list);
    runTask(hub->init(noPackets));
    EXPECT_TRUE(waitUntil([&] { return hub->isLocalConnected(QStringLiteral("M7")); }));
}

INSTANTIATE_TEST_SUITE_P(Digits, NativeDigitRoadsTest, ::testing::Values(kPersian, kArabic));

}  // namespace
