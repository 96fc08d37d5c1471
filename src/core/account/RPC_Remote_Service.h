#pragma once

#include <QCoroTask>
#include <QString>
#include <vector>

#include "utils/JsonFwd.h"

class HttpClient;

// One module of the signed-in account.
struct AccountModule {
    QString mid;
    QString displayName;
};

// The cloud JSON-RPC client ("/api/v1/rpc" of the backend).
class RPC_Remote_Service final {
public:
    explicit RPC_Remote_Service(HttpClient& http) : _http(http) {}

    // Posts {"method", "params"} and returns the reply object; throws on transport errors, error
    // replies and replies that are not JSON objects.
    QCoro::Task<Json> call(QString method, Json params);

    QCoro::Task<std::vector<AccountModule>> v1_module_list_for_user();

private:
    HttpClient& _http;
};
