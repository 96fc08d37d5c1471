#pragma once

#include <QCoroTask>

// The hub's sign-out step that deletes the stored module records. The subsystem that owns those
// records registers one under this type; without one, the reset skips the step.
class ModuleCacheClearer {
public:
    virtual ~ModuleCacheClearer() = default;

    // Failures reach the hub's reset and its caller.
    virtual QCoro::Task<void> clearModuleCache() = 0;
};
