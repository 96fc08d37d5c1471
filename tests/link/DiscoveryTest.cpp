// Local discovery: the DNS wire format, the fallback multicast DNS scan through a responder on
// 127.0.0.1, and the reading of system discovery reports.
#include <gtest/gtest.h>

#include <stdexcept>

#include "peers/FakeMdnsResponder.h"
#include "platform/DnsPacket.h"
#include "platform/MDNS_Service.h"
#include "testkit/TestUtil.h"

namespace {

using namespace std::chrono_literals;

// Every browse call is counted and fails. The co_return makes the body a coroutine, so the
// exception comes out when the task is awaited, which pushes the scan onto its fallback.
class FailingDiscovery final : public ServiceDiscovery {
public:
    QCoro::Task<std::vector<Found>> browse(QString, std::chrono::milliseconds) override {
        ++calls;
        throw std::runtime_error("no daemon");
        co_return {};
    }
    int calls = 0;
};

// Returns the given reports unchanged and records the service type it was asked to browse.
class ScriptedDiscovery final : public ServiceDiscovery {
public:
    explicit ScriptedDiscovery(std::vector<Found> reports) : _reports(std::move(reports)) {}
    QCoro::Task<std::vector<Found>> browse(QString type, std::chrono::milliseconds) override {
        lastType = type;
        co_return _reports;
    }
    QString lastType;

private:
    std::vector<Found> _reports;
};

TEST(DnsPacket, ReadsCompressedPtrAnswersAndSurvivesMalformedMessages) {
    const QByteArray response = FakeMdnsResponder::ptrResponse(QStringLiteral("tavik-A1B2"));
    const auto records = dns::ptrRecords(response);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].name, QStringLiteral("_arduino._tcp.local"));
    EXPECT_EQ(records[0].target, QStringLiteral("tavik-A1B2._arduino._tcp.local"));

    // The query we send is a well-formed question that the reader skips.
    EXPECT_TRUE(dns::ptrRecords(dns::ptrQuery(QStringLiteral("_arduino._tcp.local"))).empty());

    // Each truncated prefix of a valid response, the empty one included, must give no records
    // rather than a partial read.
    for (int cut = 0; cut < response.size(); ++cut)
        EXPECT_TRUE(dns::ptrRecords(response.left(cut)).empty()) << cut;

    QByteArray loop = response;
    // A compression pointer is two bytes, so the offset size-2 names the pointer's own first byte,
    // and following it would never end.
    loop[loop.size() - 1] = static_cast<char>(loop.size() - 2);  // the target's pointer points at itself
    EXPECT_TRUE(dns::ptrRecords(loop).empty());
}

TEST(MdnsScan, FallsBackToOurOwnClientAndKeepsOneInstancePerAddress) {
    FakeMdnsResponder responder;
    responder.announce(QStringLiteral("tavik-M1"), QStringLiteral("127.0.0.2"));
    responder.announce(QStringLiteral("tavik-OLD"), QStringLiteral("127.0.0.3"));
    responder.announce(QStringLiteral("tavik-M3"), QStringLiteral("127.0.0.3"));  // same address: later wins
    responder.announce(QStringLiteral("plain"), QStringLiteral("127.0.0.4"));
    responder.answerRaw(QByteArray("\x00\x00\x84\x00\x00\x00\x00\x05junk", 12), QStringLiteral("127.0.0.5"));
    auto discovery = std::make_shared<FailingDiscovery>();

    // A 300 ms window. System discovery is tried once, and then the fallback sends exactly one
    // query to the responder.
    const auto clients = runTask(MDNS_Service::scan_clients(300ms, {discovery, responder.socketFactory()}));
    EXPECT_EQ(discovery->calls, 1);
    EXPECT_EQ(responder.queriesReceived(), 1);
    // Only .2, .3 and .4 remain: the later M3 replaces OLD at the shared address, and the junk
    // answer adds nothing.
    ASSERT_EQ(clients.size(), 3u);
    EXPECT_EQ(clients[0].ip, QStringLiteral("127.0.0.2"));
    EXPECT_EQ(clients[0].mid(), QStringLiteral("M1"));
    EXPECT_EQ(clients[1].name, QStringLiteral("tavik-M3"));
    // A name without the tavik- prefix gives the whole name as its mid.
    EXPECT_EQ(clients[2].mid(), QStringLiteral("plain"));
    EXPECT_EQ(clients[0].toString(), QStringLiteral("{M1 @ 127.0.0.2}"));
}

TEST(MdnsScan, FailsWhenTheFallbackCannotOpenItsSocket) {
    auto discovery = std::make_shared<FailingDiscovery>();
    // A factory that returns no socket; the scan then throws instead of returning an empty list.
    DatagramSocketFactory none = [](const std::optional<QString>&, quint16, bool, bool, std::optional<int>) {
        return std::unique_ptr<DatagramSocket>();
    };
    EXPECT_THROW(runTask(MDNS_Service::scan_clients(50ms, {discovery, none})), std::runtime_error);
}

TEST(MdnsScan, SystemDiscoveryReportsPreferIpv4AndSkipServicesWithoutAddress) {
    auto discovery = std::make_shared<ScriptedDiscovery>(std::vector<ServiceDiscovery::Found>{
        {QStringLiteral("tavik-A"),
         QStringLiteral("a.local"),
         {QStringLiteral("fe80::1"), QStringLiteral("192.168.1.20")}},
        {QStringLiteral(""), QStringLiteral("192.168.1.21"), {}},
        {QStringLiteral("tavik-C"), QString(), {}},
        {QStringLiteral("tavik-A2"), QString(), {QStringLiteral("192.168.1.20")}}});
    // No socket factory is given, since system discovery succeeds here and the fallback is not
    // reached.
    const auto clients = runTask(MDNS_Service::scan_clients(10ms, {discovery, {}}));
    EXPECT_EQ(discovery->lastType, QStringLiteral("_arduino._tcp"));
    // tavik-A2 shares the IPv4 address of tavik-A and replaces it in first place, with IPv4 chosen
    // over fe80::1. The nameless report is kept as "unknown", and tavik-C, with neither host nor
    // address, is skipped.
    ASSERT_EQ(clients.size(), 2u);
    EXPECT_EQ(clients[0].ip, QStringLiteral("192.168.1.20"));
    EXPECT_EQ(clients[0].name, QStringLiteral("tavik-A2"));
    EXPECT_EQ(clients[1].name, QStringLiteral("unknown"));
}

TEST(MdnsScan, BindHostNormalization) {
    const QHostAddress any(QHostAddress::AnyIPv4);
    EXPECT_EQ(MDNS_Service::_normalizeDatagramBindHost(QVariant()), any);
    EXPECT_EQ(MDNS_Service::_normalizeDatagramBindHost(QString()), any);
    EXPECT_EQ(MDNS_Service::_normalizeDatagramBindHost(QStringLiteral("0.0.0.0")), any);
    EXPECT_EQ(MDNS_Service::_normalizeDatagramBindHost(
                  QVariant::fromValue(QHostAddress(QStringLiteral("10.1.2.3")))),
              any);
    EXPECT_EQ(MDNS_Service::_normalizeDatagramBindHost(QStringLiteral("10.1.2.3")),
              QHostAddress(QStringLiteral("10.1.2.3")));
    const QHostAddress v6(QStringLiteral("::1"));
    EXPECT_EQ(MDNS_Service::_normalizeDatagramBindHost(QVariant::fromValue(v6)), v6);
}

}  // namespace
