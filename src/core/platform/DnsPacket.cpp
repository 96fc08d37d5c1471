#include "platform/DnsPacket.h"

#include <QStringList>
#include <optional>

namespace {

constexpr int kHeaderSize = 12;

quint16 readU16(const QByteArray& m, int at) {
    return static_cast<quint16>((static_cast<quint8>(m[at]) << 8) | static_cast<quint8>(m[at + 1]));
}

void writeU16(QByteArray& out, quint16 v) {
    out.append(static_cast<char>(v >> 8));
    out.append(static_cast<char>(v & 0xff));
}

void writeName(QByteArray& out, const QString& name) {
    for (const QString& label : name.split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
        const QByteArray bytes = label.toUtf8().left(63);
        out.append(static_cast<char>(bytes.size()));
        out.append(bytes);
    }
    out.append('\0');
}

// Reads the (possibly compressed) name at `pos`; on return `pos` is just past the name's bytes in
// place. None when the name runs out of the message, grows over dns::kMaxNameLength octets, or
// follows a pointer that does not lead back before the part of the name holding it (which rules out
// loops), leads into the header, or is one jump too many.
std::optional<QString> readName(const QByteArray& m, int& pos) {
    QStringList labels;
    int at = pos;
    int partStart = pos;
    int length = 1;  // the closing zero
    int jumps = 0;
    while (true) {
        if (at >= m.size()) return std::nullopt;
        const quint8 len = static_cast<quint8>(m[at]);
        if (len == 0) {
            if (jumps == 0) pos = at + 1;
            break;
        }
        if ((len & 0xC0) == 0xC0) {
            if (at + 1 >= m.size() || ++jumps > dns::kMaxPointerJumps) return std::nullopt;
            const int target = ((len & 0x3F) << 8) | static_cast<quint8>(m[at + 1]);
            if (target < kHeaderSize || target >= partStart) return std::nullopt;
            if (jumps == 1) pos = at + 2;
            at = partStart = target;
            continue;
        }
        length += 1 + len;
        if ((len & 0xC0) != 0 || at + 1 + len > m.size() || length > dns::kMaxNameLength) return std::nullopt;
        labels.append(QString::fromUtf8(m.constData() + at + 1, len));
        at += 1 + len;
    }
    return labels.join(QLatin1Char('.'));
}

}  // namespace

namespace dns {

QByteArray ptrQuery(const QString& name) {
    QByteArray out;
    writeU16(out, 0);  // id
    writeU16(out, 0);  // flags: standard query
    writeU16(out, 1);  // questions
    writeU16(out, 0);
    writeU16(out, 0);
    writeU16(out, 0);
    writeName(out, name);
    writeU16(out, kTypePtr);
    writeU16(out, kClassIn);
    return out;
}

ReadResult readMessage(const QByteArray& m) {
    ReadResult out;
    if (m.size() > kMaxMessageSize) {
        out.dropped = true;
        return out;
    }
    if (m.size() < kHeaderSize) return out;
    const int questions = readU16(m, 4);
    const int records = readU16(m, 6) + readU16(m, 8) + readU16(m, 10);
    int pos = kHeaderSize;
    int entries = 0;
    for (int i = 0; i < questions; ++i) {
        if (++entries > kMaxEntries || !readName(m, pos) || pos + 4 > m.size()) return out;
        pos += 4;
    }
    for (int i = 0; i < records && ++entries <= kMaxEntries; ++i) {
        const auto owner = readName(m, pos);
        if (!owner || pos + 10 > m.size()) return out;
        const quint16 type = readU16(m, pos);
        const int rdLength = readU16(m, pos + 8);
        const int rdStart = pos + 10;
        if (rdStart + rdLength > m.size()) return out;
        ++out.recordsRead;
        if (type == kTypePtr) {
            int at = rdStart;
            const auto target = readName(m, at);
            if (target && at <= rdStart + rdLength) out.ptrRecords.push_back({*owner, *target});
        }
        pos = rdStart + rdLength;
    }
    return out;
}

std::vector<PtrRecord> ptrRecords(const QByteArray& message) { return readMessage(message).ptrRecords; }

}  // namespace dns
