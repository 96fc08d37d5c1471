// A received multicast DNS message, as the discovery client reads it.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "platform/DnsPacket.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    startFuzzTarget(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray message = inputBytes(data, size);
    const dns::ReadResult read = dns::readMessage(message);
    expect(read.dropped == (message.size() > dns::kMaxMessageSize),
           "dropped exactly the messages over the limit");
    expect(read.recordsRead <= dns::kMaxEntries, "at most kMaxEntries records read");
    expect(static_cast<int>(read.ptrRecords.size()) <= read.recordsRead,
           "a PTR record per record read at most");
    // A name of 255 octets has at most 254 characters of labels and dots; a label byte may become
    // one replacement character, never more.
    for (const auto& r : read.ptrRecords)
        expect(r.name.size() < dns::kMaxNameLength && r.target.size() < dns::kMaxNameLength,
               "names within 255 octets");
    return 0;
}
