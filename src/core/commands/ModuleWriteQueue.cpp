#include "commands/ModuleWriteQueue.h"

#include "link/LocalActorAccessPolicy.h"

MidLocks::Acquire ModuleWriteQueue::turn(const QString& mid) {
    return _turns.acquire(normalizeAccountModuleId(mid));
}
