/*
 * Builds the device choices of the support form. loadSupportDeviceOptions gathers the account's
 * modules from the backend, plus module configurations from the two DAOs and the hub's device
 * list. mergeSupportDeviceOptions folds them into one entry per module id, with ids compared
 * trimmed and upper-cased, and puts account devices first. Category names are translated for the
 * form.
 */
#include "support/SupportDeviceOptions.h"

#include <QCoreApplication>
#include <QHash>
#include <algorithm>

#include "account/RPC_Remote_Service.h"
#include "daos/ConfigDao.h"
#include "daos/DataDao.h"
#include "link/WsHub.h"
#include "models/ConfigM.h"
#include "registry/Registry.h"
#include "utils/LogA.h"

QString supportMidKey(const QString& mid) { return mid.trimmed().toUpper(); }

std::optional<QString> supportDisplayName(const SupportDeviceOption& option) {
    const QString name = option.displayName.trimmed();
    // A name that only repeats the id, ignoring case and outer spaces, counts as no name.
    if (name.isEmpty() || supportMidKey(name) == supportMidKey(option.mid)) return std::nullopt;
    return name;
}

std::vector<SupportDeviceOption> mergeSupportDeviceOptions(std::vector<SupportDeviceOption> accountOptions,
                                                           const std::vector<ConfigM>& localConfigs) {
    std::vector<SupportDeviceOption> options;
    QHash<QString, size_t> byKey;
    // The first sighting of a key appends; an account entry replaces what is there; a local entry
    // only fills an empty name. Example: account {AB1, ""} then local {ab1, "Kitchen"} leaves one
    // AB1 entry, still the account's, named Kitchen.
    auto put = [&](SupportDeviceOption o, bool replace) {
        const QString key = supportMidKey(o.mid);
        const auto it = byKey.constFind(key);
        if (it == byKey.cend()) {
            byKey.insert(key, options.size());
            options.push_back(std::move(o));
        } else if (replace) {
            options[*it] = std::move(o);
        } else if (options[*it].displayName.isEmpty() && !o.displayName.isEmpty()) {
            options[*it].displayName = o.displayName;
        }
    };
    for (SupportDeviceOption& o : accountOptions)
        if (!o.mid.trimmed().isEmpty()) put(std::move(o), true);
    for (const ConfigM& c : localConfigs) {
        SupportDeviceOption local;
        local.mid = c.mid.value_or(QString()).trimmed();
        local.displayName = c.nodeName.value_or(QString()).trimmed();
        local.inAccount = false;
        if (!local.mid.isEmpty()) put(std::move(local), false);
    }
    // Account devices first, then by name (else id) and id; each option's name is made once, not at
    // every comparison.
    std::vector<std::pair<QString, size_t>> names;
    names.reserve(options.size());
    // Sort key: the lower-cased display name, or the id when the name is missing or only repeats
    // the id.
    for (size_t i = 0; i < options.size(); ++i)
        names.emplace_back(supportDisplayName(options[i]).value_or(options[i].mid).toLower(), i);
    std::stable_sort(names.begin(), names.end(), [&options](const auto& a, const auto& b) {
        const SupportDeviceOption& oa = options[a.second];
        const SupportDeviceOption& ob = options[b.second];
        // In-account entries come first, then order by name, then by id compared with its case.
        if (oa.inAccount != ob.inAccount) return oa.inAccount;
        if (a.first != b.first) return a.first < b.first;
        return oa.mid < ob.mid;
    });
    std::vector<SupportDeviceOption> sorted;
    sorted.reserve(options.size());
    // Each index appears once in names, so each option is moved out exactly once.
    for (const auto& [name, i] : names) sorted.push_back(std::move(options[i]));
    return sorted;
}

QCoro::Task<std::vector<SupportDeviceOption>> loadSupportDeviceOptions() {
    Registry& r = Registry::I();
    std::vector<SupportDeviceOption> account;
    try {
        QCoro::Task<std::vector<AccountModule>> listing =
            r.get<RPC_Remote_Service>().v1_module_list_for_user();
        account = co_await std::move(listing);
    } catch (const std::exception& e) {
        LogA::e(QStringLiteral("Failed to load account devices for support: ") + QString::fromUtf8(e.what()));
    }
    std::vector<ConfigM> configs;
    // Config order matters: local duplicates keep the first entry seen, so ConfigDao names win
    // over DataDao and the hub unless they are empty.
    if (auto* legacy = r.tryGet<ConfigDao>()) {
        QCoro::Task<std::vector<ConfigM>> reading = legacy->query();
        configs = co_await std::move(reading);
    }
    if (auto* data = r.tryGet<DataDao>()) {
        QCoro::Task<std::vector<ConfigM>> reading = data->queryConfigs();
        std::vector<ConfigM> more = co_await std::move(reading);
        configs.insert(configs.end(), std::make_move_iterator(more.begin()),
                       std::make_move_iterator(more.end()));
    }
    if (auto* hub = r.tryGet<WsHub>()) {
        for (const WsListEntry& e : hub->devices().entries()) {
            if (e.show == false) continue;
            if (e.config) {
                configs.push_back(*e.config);
            } else {
                // A hub device with no configuration still contributes its id, so it is offered,
                // named from another source if one has a name.
                ConfigM only;
                only.mid = e.mid;
                configs.push_back(std::move(only));
            }
        }
    }
    co_return mergeSupportDeviceOptions(std::move(account), configs);
}

QString localizedSupportCategoryName(const SupportCategory& category) {
    if (category.key == QLatin1String("account"))
        return QCoreApplication::translate("SupportCategory", "Account and access");
    if (category.key == QLatin1String("app"))
        return QCoreApplication::translate("SupportCategory", "App or website");
    if (category.key == QLatin1String("connectivity"))
        return QCoreApplication::translate("SupportCategory", "Connectivity");
    if (category.key == QLatin1String("device"))
        return QCoreApplication::translate("SupportCategory", "Device problem");
    if (category.key == QLatin1String("general"))
        return QCoreApplication::translate("SupportCategory", "General help");
    // Unknown keys keep the name the category came with.
    return category.name;
}
