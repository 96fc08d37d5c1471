/*
 * Turns a module's Wi-Fi scan reply into a deduplicated list of networks, sorted strongest first.
 */
#include "models/WifiNetworkM.h"

#include <algorithm>
#include <stdexcept>

#include "records/RecordJson.h"
#include "utils/Json.h"

namespace {
QString cleanSsid(const Json& v) {
    QString s = rec::textForm(v);
    // Control characters are removed before trimming, so an ssid made only of them and spaces
    // becomes empty and the item is skipped.
    s.removeIf([](QChar ch) { return ch.unicode() <= 0x1F || ch.unicode() == 0x7F; });
    return s.trimmed();
}
}  // namespace

std::vector<WifiNetworkM> WifiNetworkM::fromRpcResponse(const Json& reply) {
    const Json* status = rec::present(reply, "status");
    // An error status or any present "error" key makes the whole scan fail, even if items came
    // with it.
    if ((status && status->is_string() && status->get<std::string>() == "error") ||
        rec::present(reply, "error"))
        throw std::runtime_error("Wi-Fi scan failed");
    const Json* params = rec::present(reply, "params");
    // A missing "params" or "items" gives an empty list rather than an error.
    if (!params) return {};
    if (!params->is_object()) throw JsonTypeError("Invalid Wi-Fi scan response");
    const Json* items = rec::present(*params, "items");
    if (!items) return {};
    if (!items->is_array()) throw JsonTypeError("Invalid Wi-Fi scan items");

    std::vector<WifiNetworkM> out;
    for (const auto& item : *items) {
        if (!item.is_object()) continue;
        const Json* ssidValue = rec::present(item, "ssid");
        WifiNetworkM n;
        n.ssid = ssidValue ? cleanSsid(*ssidValue) : QString();
        if (n.ssid.isEmpty()) continue;
        // A missing or unreadable rssi counts as -100.
        n.rssi = rec::looseInt(rec::present(item, "rssi")).value_or(-100);
        n.encryption = rec::looseInt(rec::present(item, "encryption"));
        auto same =
            std::find_if(out.begin(), out.end(), [&](const WifiNetworkM& k) { return k.ssid == n.ssid; });
        // For a repeated ssid, the stronger entry replaces the kept one; on equal rssi the first
        // seen stays.
        if (same == out.end())
            out.push_back(n);
        else if (n.rssi > same->rssi)
            *same = n;
    }
    // Stable, so networks of equal strength keep the order they first appeared in.
    std::stable_sort(out.begin(), out.end(),
                     [](const WifiNetworkM& a, const WifiNetworkM& b) { return a.rssi > b.rssi; });
    return out;
}
