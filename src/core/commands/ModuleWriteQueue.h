#pragma once

#include <QString>

#include "daos/MidLocks.h"

// Writes that send a module a whole list or whole settings (the protocol-0 rule list, the local
// settings, the configuration) take the module's turn here, one at a time in the order they asked,
// and build what they send inside their turn: from the module's copy as the write before left it, or
// as the module still holds it when that write failed. Writes to other modules never wait for each
// other. A turn ends when its holder is destroyed, so it ends on every way out of the write (a
// return, an exception); the next write goes on from the event loop. Turns do not nest: a write that
// holds a module's turn never asks for it again.
class ModuleWriteQueue final {
public:
    using Turn = MidLocks::Guard;

    // co_await queue.turn(mid) gives the turn once every write that asked before has ended.
    MidLocks::Acquire turn(const QString& mid);

private:
    MidLocks _turns;
};
