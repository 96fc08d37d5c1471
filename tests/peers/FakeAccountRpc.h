#pragma once

#include <QString>
#include <map>
#include <vector>

#include "utils/Json.h"

class FakeBackend;

// The backend's sharing and account methods on "/api/v1/rpc", over a list of accounts per module:
// "module.get_users" lists them, "module.share_with_user" adds a user, "module.remove_user" removes
// one by phone, "module.transfer_ownership" makes the phone the owner and the former owner a user,
// "user.delete_account" answers {"deleted": deleteAnswer}. Errors set in FakeBackend::rpcErrors win.
class FakeAccountRpc final {
public:
    explicit FakeAccountRpc(FakeBackend& backend);

    // Module id → accounts {"id", "phone", "role", "name"} in the backend's order.
    std::map<QString, std::vector<Json>> users;
    bool deleteAnswer = true;
    int deleteCalls = 0;

    static Json account(const char* id, const char* phone, const char* role);

private:
    int _nextId = 1;
};
