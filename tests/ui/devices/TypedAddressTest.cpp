// Addresses typed on the devices page in Persian or Arabic-Indic digits: the dialogs that add a module
// by address and change a module's address read them in ASCII before the hub sees them, so the probe,
// the stored entry and the socket all use the module's real address; a text that is not an address
// is refused with its notice and nothing is sent.
#include <QTest>

#include "testkit/NativeDigits.h"
#include "ui/devices/DevicesFixture.h"

namespace devices_test {
namespace {

using native_digits::inDigits;
using native_digits::kArabic;
using native_digits::kPersian;

template <class Answer>
void runWithDialog(QCoro::Task<void> task, Answer answer) {
    answer();
    runTask(std::move(task));
}

class TypedAddressTest : public DevicesFixture {
protected:
    // The page's own dialog for `road`, answered with `typed`.
    void typeAddress(const char* road, const QString& typed) {
        if (QLatin1String(road) == QLatin1String("add"))
            runWithDialog(page->addByIpDialog(), [&] { answerAddress(typed); });
        else
            runWithDialog(page->changeIpDialog(QStringLiteral("M7")), [&] { answerAddress(typed); });
    }
};

// Both dialogs, each with both kinds of digits.
class NativeDigitsTest : public TypedAddressTest,
                         public ::testing::WithParamInterface<std::tuple<const char*, char16_t>> {};

TEST_P(NativeDigitsTest, ReachTheModuleAndAreStoredInAscii) {
    const auto [road, zero] = GetParam();
    FakeModule module(QStringLiteral("M7"));
    // The change dialog starts from a module known at another address.
    if (QLatin1String(road) == QLatin1String("change"))
        putEntry(QStringLiteral("M7"), QStringLiteral("127.0.0.9"), true, Detection::manualIp);
    openPage();
    const QString typed = inDigits(module.address(), zero);  // host and port both
    ASSERT_NE(typed, module.address());
    typeAddress(road, QStringLiteral(" ") + typed + QStringLiteral(" "));

    EXPECT_EQ(module.rpcCount("config.get"), 1);
    const WsListEntry* e = hub->devices().get(QStringLiteral("M7"));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->ip, module.address());
    EXPECT_EQ(e->manualIp, std::optional<QString>(module.address()));
    EXPECT_EQ(infoNotices(), QStringList{QStringLiteral("Success")});
    // The socket goes to the module itself, not to a host name made of the typed digits.
    EXPECT_TRUE(waitUntil([&] { return hub->isLocalConnected(QStringLiteral("M7")); }));
}

INSTANTIATE_TEST_SUITE_P(Roads, NativeDigitsTest,
                         ::testing::Combine(::testing::Values("add", "change"),
                                            ::testing::Values(kPersian, kArabic)));

TEST_F(TypedAddressTest, TextsThatAreNotAddressesAreRefusedWithTheirNotice) {
    FakeModule module(QStringLiteral("M7"));
    const QString port = QString::number(module.port());
    const QString cases[] = {
        inDigits(QStringLiteral("127.0.0.1:99999"), kPersian),  // port beyond 65535
        inDigits(QStringLiteral("127.0.0.1:") + port, kPersian) + QStringLiteral("x"),
        inDigits(QStringLiteral("300.0.0.1"), kArabic),
        QStringLiteral("localhost:") + port,
        QStringLiteral("127.0.0.1:") + port + QStringLiteral("/ws"),
        QStringLiteral("127.0.0.1") + QChar(0x066B) + QStringLiteral("1"),  // Arabic decimal separator
    };
    putEntry(QStringLiteral("M7"), QStringLiteral("127.0.0.9"), true, Detection::manualIp);
    openPage();
    for (const char* road : {"add", "change"}) {
        for (const QString& typed : cases) {
            SCOPED_TRACE((QLatin1String(road) + QLatin1Char(' ') + typed).toStdString());
            notices.shown.clear();
            AppNotice::resetForTests();  // the same notice again is not held back as a repeat
            typeAddress(road, typed);
            EXPECT_EQ(notices.texts(), QStringList{QStringLiteral("Invalid IP address")});
            EXPECT_EQ(hub->devices().size(), 1);
            EXPECT_EQ(hub->devices().get(QStringLiteral("M7"))->ip, QStringLiteral("127.0.0.9"));
        }
    }
    EXPECT_TRUE(module.rpcRequests().empty());
}

TEST_F(TypedAddressTest, TheShownAddressInOtherDigitsIsNoChange) {
    FakeModule module(QStringLiteral("M7"));
    putEntry(QStringLiteral("M7"), module.address(), true, Detection::manualIp);
    openPage();
    typeAddress("change", inDigits(module.address(), kArabic));
    EXPECT_EQ(module.rpcCount("config.get"), 0);
    EXPECT_TRUE(notices.shown.empty());
}

}  // namespace
}  // namespace devices_test
