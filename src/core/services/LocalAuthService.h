#pragma once

// The holder of per-module local passwords and tokens. Built empty at start-up; construction
// starts no work.
class LocalAuthService final {
public:
    LocalAuthService() = default;
};
