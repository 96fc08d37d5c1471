#pragma once

#include <cstdint>

// Where the packet router hands the unread count of the backend's "NotifyInbox" notice. The
// notification inbox registers itself under this type; without one the count goes nowhere.
class RealtimeUnreadSink {
public:
    virtual ~RealtimeUnreadSink() = default;

    virtual void handleRealtimeUnread(int64_t unread) = 0;
};
