#include "account/RPC_Remote_Service.h"

#include <QUrl>
#include <stdexcept>

#include "api/HttpClient.h"
#include "shell/StorageService.h"
#include "utils/Json.h"

QCoro::Task<Json> RPC_Remote_Service::call(QString method, Json params) {
    Json body = Json::object();
    body["method"] = json::toStd(method);
    body["params"] = params;
    const HttpResponse r =
        co_await _http.sendJson("POST", QUrl(get_server_url() + QStringLiteral("/api/v1/rpc")), body);
    if (!r.error.isEmpty()) throw std::runtime_error(r.error.toStdString());
    const Json j = json::parsePeer(r.body, QStringLiteral("the backend's reply to ") + method);
    if (!j.is_object())
        throw std::runtime_error("Invalid RPC response (HTTP " + std::to_string(r.status) + ")");
    if (j.contains("error") && !j["error"].is_null()) {
        const Json& e = j["error"];
        const std::string text = e.is_string() ? e.get<std::string>()
                                 : e.is_object() && e.contains("message") && e["message"].is_string()
                                     ? e["message"].get<std::string>()
                                     : e.dump();
        throw std::runtime_error(json::cutPeerText(QString::fromStdString(text)).toStdString());
    }
    if (r.status < 200 || r.status >= 300)
        throw std::runtime_error("RPC failed with HTTP " + std::to_string(r.status));
    co_return j;
}

QCoro::Task<std::vector<AccountModule>> RPC_Remote_Service::v1_module_list_for_user() {
    const Json reply = co_await call(QStringLiteral("module.list_for_user"), Json::object());
    const Json params = reply.contains("params") ? reply["params"] : Json();
    if (!params.is_array()) throw std::runtime_error("Invalid module list response");
    std::vector<AccountModule> out;
    for (const auto& item : params) {
        if (!item.is_object()) continue;
        const Json module =
            item.contains("module") && item["module"].is_object() ? item["module"] : Json::object();
        QString mid = module.contains("mid") && module["mid"].is_string()
                          ? json::toQString(module["mid"].get<std::string>()).trimmed()
                          : QString();
        if (mid.isEmpty()) continue;
        QString name;
        if (item.contains("deviceName") && item["deviceName"].is_string())
            name = json::toQString(item["deviceName"].get<std::string>());
        if (name.isEmpty() && module.contains("name") && module["name"].is_string())
            name = json::toQString(module["name"].get<std::string>());
        out.push_back(AccountModule{mid, name});
    }
    co_return out;
}
