#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

// The small part of the DNS wire format that multicast DNS browsing needs: a PTR question, and the
// PTR records of a received message (answers and additional records), with compressed names.
namespace dns {

constexpr quint16 kTypePtr = 12;
constexpr quint16 kClassIn = 1;

// Limits of the reader. A multicast DNS message is at most 9,000 bytes; a name is at most 255
// octets in its wire form (length bytes and the closing zero included), however many pointers it
// follows; a pointer leads strictly backwards, out of the header, at most kMaxPointerJumps times in
// one name; at most kMaxEntries questions and records are read from one message.
constexpr int kMaxMessageSize = 9000;
constexpr int kMaxNameLength = 255;
constexpr int kMaxPointerJumps = 16;
constexpr int kMaxEntries = 128;

struct PtrRecord {
    QString name;    // the owner name, e.g. "_arduino._tcp.local"
    QString target;  // the pointed-to name, e.g. "tavik-A1B2._arduino._tcp.local"
};

// What reading one received message gave.
struct ReadResult {
    std::vector<PtrRecord> ptrRecords;
    int recordsRead = 0;   // resource records walked, of any type
    bool dropped = false;  // refused whole, without reading it
};

// A standard query (id 0, no flags) with one PTR question for `name`.
QByteArray ptrQuery(const QString& name);

// Reads the PTR records of a message (answers and additional records) within the limits above: a
// message over kMaxMessageSize is dropped unread; reading ends after kMaxEntries entries, and at a
// malformed name or record, keeping what was read before it (a malformed PTR target skips only its
// record).
ReadResult readMessage(const QByteArray& message);
std::vector<PtrRecord> ptrRecords(const QByteArray& message);

}  // namespace dns
