#include "account/BackendService.h"

#include <QUrl>

#include "api/HttpClient.h"
#include "shell/StorageService.h"
#include "utils/Json.h"

QCoro::Task<HttpResponse> BackendService::checkAppUpdate(const Json& body, int limitMs) {
    co_return co_await _http.sendJson("POST", QUrl(get_server_url() + QStringLiteral("/app-updates/check")),
                                      body, limitMs);
}
