// A text frame from a module or the backend, as a socket delivers it: decoded the way the socket
// decodes it and handed to the program's packet receiver, wired as the program wires it (packet
// log, packet stream, the backend's device list notices). The first byte picks the road: odd for a
// module's local socket, even for the backend's; the rest is the frame's text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzSupport.h"
#include "link/PacketSink.h"
#include "link/PeerFrame.h"
#include "registry/Registry.h"
#include "startup/Registration.h"
#include "testkit/TestUtil.h"

namespace {

PacketSink* receiver = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    startFuzzTarget(argc, argv);
    auto& r = Registry::I();
    registerShell(r);
    registerLink(r);
    registerPackets(r);
    registerSupport(r);
    registerApi(r);
    registerAccount(r);
    receiver = &r.get<PacketSink>();
    // The services go newest first before the process ends, as the tests take them down: the order in
    // which the registry's own destructor would drop them lets a road call into a hub already gone.
    std::atexit([] { Registry::I().clearForTests(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool fromLocal = (data[0] & 1) != 0;
    const QString text = QString::fromUtf8(inputBytes(data + 1, size - 1));
    PeerFrame frame = PeerFrame::fromText(text);
    if (frame.beyondLimits) return 0;  // the socket drops it
    runTask(receiver->handle(std::move(frame), fromLocal, QStringLiteral("192.168.1.20")), 5000);
    return 0;
}
