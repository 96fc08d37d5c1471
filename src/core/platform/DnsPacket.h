#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// The small part of the DNS wire format that multicast DNS browsing needs: a PTR question, and the
// PTR records of a received message (answers and additional records), with compressed names.
namespace dns {

constexpr quint16 kTypePtr = 12;
constexpr quint16 kClassIn = 1;

struct PtrRecord {
    QString name;    // the owner name, e.g. "_arduino._tcp.local"
    QString target;  // the pointed-to name, e.g. "tavik-A1B2._arduino._tcp.local"
};

// A standard query (id 0, no flags) with one PTR question for `name`.
QByteArray ptrQuery(const QString& name);

// Every PTR record of the message; a malformed message gives the records read before the fault.
std::vector<PtrRecord> ptrRecords(const QByteArray& message);

}  // namespace dns
