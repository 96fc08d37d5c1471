#pragma once

#include <QCoroTask>
#include <functional>

#include "utils/JsonFwd.h"

class HttpClient;
struct HttpResponse;

// The backend REST client over the shared HTTP client.
class BackendService final {
public:
    explicit BackendService(HttpClient& http) : _http(http) {}

    // POST "/app-updates/check" with the given body, bounded by `limitMs`.
    QCoro::Task<HttpResponse> checkAppUpdate(const Json& body, int limitMs);

    HttpClient& http() { return _http; }

private:
    HttpClient& _http;
};
