/*
 * Fakes the backend's account RPCs by installing handlers on a FakeBackend. The handlers keep
 * per-module user lists in `users`, keyed by the request's mid. Sharing, removal and ownership
 * transfer edit those lists, get_users returns their entries, and account deletion only counts
 * calls and answers with deleteAnswer.
 */
#include "peers/FakeAccountRpc.h"

#include <algorithm>

#include "peers/FakeBackend.h"

namespace {

// Yields params[key] only when it is a string, otherwise an empty QString. Requests lacking a
// string mid therefore all share one list.
QString param(const Json& request, const char* key) {
    const Json& params = request.contains("params") ? request["params"] : Json::object();
    return params.is_object() && params.contains(key) && params[key].is_string()
               ? QString::fromStdString(params[key].get<std::string>())
               : QString();
}

}  // namespace

Json FakeAccountRpc::account(const char* id, const char* phone, const char* role) {
    return Json{{"id", id}, {"phone", phone}, {"role", role}, {"name", nullptr}};
}

FakeAccountRpc::FakeAccountRpc(FakeBackend& backend) {
    backend.rpcHandlers["module.get_users"] = [this](const Json& request) {
        Json list = Json::array();
        for (const Json& u : users[param(request, "mid")]) list.push_back(u);
        return list;
    };
    backend.rpcHandlers["module.share_with_user"] = [this](const Json& request) {
        // Ids are "shared-N", with N rising on each share and on each owner entry that a transfer
        // creates.
        const std::string id = "shared-" + std::to_string(_nextId++);
        users[param(request, "mid")].push_back(
            Json{{"id", id}, {"phone", param(request, "phone").toStdString()}, {"role", "user"}});
        return Json{{"ok", true}};
    };
    backend.rpcHandlers["module.remove_user"] = [this](const Json& request) {
        auto& list = users[param(request, "mid")];
        const std::string phone = param(request, "phone").toStdString();
        // Removes every entry with that phone, duplicates included.
        std::erase_if(list, [&](const Json& u) { return u.value("phone", "") == phone; });
        return Json{{"ok", true}};
    };
    backend.rpcHandlers["module.transfer_ownership"] = [this](const Json& request) {
        auto& list = users[param(request, "mid")];
        const std::string phone = param(request, "phone").toStdString();
        bool found = false;
        // Demotes any current owner and promotes the matching phone. For example, {owner A, user
        // B} transferred to B becomes {user A, owner B}. An unknown phone is appended as a new
        // owner.
        for (Json& u : list) {
            if (u.value("role", "") == "owner") u["role"] = "user";
            if (u.value("phone", "") == phone) {
                u["role"] = "owner";
                found = true;
            }
        }
        if (!found)
            list.push_back(
                Json{{"id", "shared-" + std::to_string(_nextId++)}, {"phone", phone}, {"role", "owner"}});
        return Json{{"ok", true}};
    };
    // Counts calls and answers with whatever deleteAnswer currently holds.
    backend.rpcHandlers["user.delete_account"] = [this](const Json&) {
        ++deleteCalls;
        return Json{{"deleted", deleteAnswer}};
    };
}
