// The multicast DNS reader against hostile messages: names over 255 octets, pointers that lead
// forwards, into the header or round in a loop, long pointer chains, too many entries, and messages
// over 9,000 bytes; and the client, which must not hand on what such a message carries.
#include <gtest/gtest.h>

#include <QHostAddress>
#include <initializer_list>

#include "peers/FakeMdnsResponder.h"
#include "platform/DnsPacket.h"
#include "platform/MulticastDnsClient.h"
#include "testkit/TestUtil.h"

namespace {

using namespace std::chrono_literals;

constexpr quint16 kTypeTxt = 16;
constexpr int kServiceAt = 12;  // where the first name of a message starts

void u16(QByteArray& out, int v) {
    out.append(static_cast<char>((v >> 8) & 0xff));
    out.append(static_cast<char>(v & 0xff));
}

// A response header announcing `questions` questions and `records` answers.
QByteArray header(int questions, int records) {
    QByteArray out;
    u16(out, 0);
    u16(out, 0x8400);
    u16(out, questions);
    u16(out, records);
    u16(out, 0);
    u16(out, 0);
    return out;
}

QByteArray pointer(int offset) {
    QByteArray out;
    u16(out, 0xC000 | offset);
    return out;
}

// Labels of the given sizes, with the closing zero unless `open`.
QByteArray labels(std::initializer_list<int> sizes, bool open = false) {
    QByteArray out;
    for (const int size : sizes) {
        out.append(static_cast<char>(size));
        out.append(QByteArray(size, 'a'));
    }
    if (!open) out.append('\0');
    return out;
}

QByteArray serviceName() { return QByteArray("\x08_arduino\x04_tcp\x05local\x00", 21); }

void record(QByteArray& out, const QByteArray& owner, quint16 type, const QByteArray& data) {
    out.append(owner);
    u16(out, type);
    u16(out, dns::kClassIn);
    u16(out, 0);
    u16(out, 120);
    u16(out, static_cast<int>(data.size()));
    out.append(data);
}

// A PTR record of the service followed by one TXT record that pads the message to `size` bytes.
QByteArray paddedTo(int size) {
    QByteArray out = header(0, 2);
    record(out, serviceName(), dns::kTypePtr, pointer(kServiceAt));
    record(out, pointer(kServiceAt), kTypeTxt, {});
    out.chop(2);
    u16(out, size - static_cast<int>(out.size()) - 2);
    out.append(QByteArray(size - out.size(), 'x'));
    return out;
}

struct Case {
    const char* what;
    QByteArray message;
    size_t ptrRecords;
    int recordsRead;
    bool dropped;
};

std::vector<Case> cases() {
    std::vector<Case> out;
    {
        QByteArray m = header(0, 1);
        record(m, labels({63, 63, 63, 61}), dns::kTypePtr, pointer(kServiceAt));  // 255 octets
        out.push_back({"an owner name of 255 octets", m, 1, 1, false});
    }
    {
        QByteArray m = header(0, 1);
        record(m, labels({63, 63, 63, 62}), dns::kTypePtr, pointer(kServiceAt));  // 256 octets
        out.push_back({"an owner name of 256 octets", m, 0, 0, false});
    }
    {
        // The owner takes 202 octets; the target adds a label of 60 and points at the owner.
        QByteArray m = header(0, 1);
        record(m, labels({63, 63, 63, 8}), dns::kTypePtr, labels({60}, true) + pointer(kServiceAt));
        out.push_back({"a target over 255 octets through a pointer", m, 0, 1, false});
    }
    {
        // The names live after the only record.
        QByteArray m = header(0, 1);
        const int after = kServiceAt + 2 + 10 + 2;
        record(m, pointer(after), dns::kTypePtr, pointer(after));
        m.append(serviceName());
        out.push_back({"a pointer that leads forwards", m, 0, 0, false});
    }
    {
        // Offset 4 holds the zero of the question count: read as a name, it is the empty one.
        QByteArray m = header(0, 1);
        record(m, pointer(4), dns::kTypePtr, pointer(4));
        out.push_back({"a pointer into the header", m, 0, 0, false});
    }
    {
        QByteArray m = header(0, 1);
        record(m, labels({1}, true) + pointer(kServiceAt), dns::kTypePtr, pointer(kServiceAt));
        out.push_back({"a pointer back to its own name", m, 0, 0, false});
    }
    {
        // A TXT record whose data is a chain of 20 pointers, each to the one before it and the first
        // to the service name; the PTR record's owner enters the chain at its end.
        QByteArray chain;
        const int chainAt = kServiceAt + 21 + 10;
        for (int i = 0; i < 20; ++i) chain.append(pointer(i == 0 ? kServiceAt : chainAt + 2 * (i - 1)));
        QByteArray m = header(0, 2);
        record(m, serviceName(), kTypeTxt, chain);
        record(m, pointer(chainAt + 2 * 19), dns::kTypePtr, pointer(kServiceAt));
        out.push_back({"an owner name behind 21 pointer jumps", m, 0, 1, false});
    }
    {
        QByteArray m = header(0, 300);
        record(m, serviceName(), dns::kTypePtr, pointer(kServiceAt));
        for (int i = 1; i < 300; ++i) record(m, pointer(kServiceAt), dns::kTypePtr, pointer(kServiceAt));
        out.push_back({"300 records", m, 128, 128, false});
    }
    {
        QByteArray m = header(300, 1);
        m.append(serviceName());
        u16(m, dns::kTypePtr);
        u16(m, dns::kClassIn);
        for (int i = 1; i < 300; ++i) {
            m.append(pointer(kServiceAt));
            u16(m, dns::kTypePtr);
            u16(m, dns::kClassIn);
        }
        record(m, pointer(kServiceAt), dns::kTypePtr, pointer(kServiceAt));
        out.push_back({"300 questions before an answer", m, 0, 0, false});
    }
    out.push_back({"a message of 9,000 bytes", paddedTo(9000), 1, 2, false});
    out.push_back({"a message of 9,001 bytes", paddedTo(9001), 0, 0, true});
    {
        // What an attacker sends: one name of 32 KB and every further record pointing at it.
        QByteArray m = header(0, 0);
        QByteArray name;
        for (int i = 0; i < 500; ++i) name.append(labels({63}, true));
        name.append('\0');
        record(m, name, dns::kTypePtr, pointer(kServiceAt));
        int records = 1;
        while (m.size() + 14 <= 65000) {
            record(m, pointer(kServiceAt), dns::kTypePtr, pointer(kServiceAt));
            ++records;
        }
        m[6] = static_cast<char>(records >> 8);
        m[7] = static_cast<char>(records & 0xff);
        out.push_back({"64 KB of records that share one long name", m, 0, 0, true});
    }
    return out;
}

TEST(DnsPacket, KeepsToTheLimitsOfNamesPointersEntriesAndSize) {
    for (const Case& c : cases()) {
        const dns::ReadResult r = dns::readMessage(c.message);
        EXPECT_EQ(r.ptrRecords.size(), c.ptrRecords) << c.what;
        EXPECT_EQ(r.recordsRead, c.recordsRead) << c.what;
        EXPECT_EQ(r.dropped, c.dropped) << c.what;
    }
}

TEST(MulticastDnsClient, PassesOnNothingFromAMessageOver9000Bytes) {
    FakeMdnsResponder responder;
    QByteArray big = FakeMdnsResponder::ptrResponse(QStringLiteral("tavik-BIG"));
    big[11] = 1;  // one additional record: a TXT record that pads the message to 20,000 bytes
    big.append(pointer(kServiceAt));
    u16(big, kTypeTxt);
    u16(big, dns::kClassIn);
    u16(big, 0);
    u16(big, 120);
    const int pad = 20000 - static_cast<int>(big.size()) - 2;
    u16(big, pad);
    big.append(QByteArray(pad, 'x'));
    responder.answerRaw(big, QStringLiteral("127.0.0.6"));
    responder.announce(QStringLiteral("tavik-M1"), QStringLiteral("127.0.0.2"));

    MulticastDnsClient client(responder.socketFactory());
    client.start();
    const auto answers = runTask(client.lookupPtr(QStringLiteral("_arduino._tcp.local"), 300ms));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].target, QStringLiteral("tavik-M1._arduino._tcp.local"));
    EXPECT_EQ(answers[0].sender, QHostAddress(QStringLiteral("127.0.0.2")));
}

}  // namespace
