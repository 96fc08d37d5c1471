/*
 * Converts the app-wide switches between their stored JSON form and AppState. fromMap reads most
 * fields through prefvalues::readField and collects the names of malformed ones. toMap writes the
 * optional fields only when they are set, and always writes the home mode and the redesign flag.
 * toJson is toMap dumped as text. The reader and the writer share one table of mode names, so a
 * name that homeUiModeName writes reads back as the same mode.
 */
#include "daos/AppState.h"

#include "daos/PrefValues.h"
#include "utils/Json.h"

namespace {
// Indexed by the enum's integer value: index 0 is classic and index 1 is dashboardPreview.
const char* const kHomeUiModeNames[] = {"classic", "dashboardPreview"};
}

HomeUiMode homeUiModeFromStored(const Json& v) {
    if (v.is_number_integer()) {
        const auto i = v.get<int64_t>();
        // Only the two known indices are cast to a mode; for example 2 or -1 falls through to
        // classic.
        if (i == 0 || i == 1) return static_cast<HomeUiMode>(i);
    } else if (v.is_string()) {
        for (int i = 0; i < 2; ++i)
            if (v.get_ref<const std::string&>() == kHomeUiModeNames[i]) return static_cast<HomeUiMode>(i);
    }
    // Also the result for null, a missing key, a boolean, a float or an unknown name.
    return HomeUiMode::classic;
}

QString homeUiModeName(HomeUiMode mode) {
    // Indexes the name table by the enum value, so only the two declared modes are valid input.
    return QString::fromLatin1(kHomeUiModeNames[static_cast<int>(mode)]);
}

AppState AppState::fromMap(const Json& map, QStringList* malformed) {
    QStringList bad;
    AppState s;
    if (!map.is_object()) {
        bad << QStringLiteral("app_state");
    } else {
        using prefvalues::readField;
        readField("server_url", bad, [&] { s.serverUrl = json::text(map, "server_url"); });
        readField("disable_remote", bad, [&] { s.disableRemote = json::flag(map, "disable_remote"); });
        readField("disable_local", bad, [&] { s.disableLocal = json::flag(map, "disable_local"); });
        // Not wrapped in readField: an unreadable home_ui_mode quietly becomes classic and is
        // never reported in malformed.
        s.homeUiMode = homeUiModeFromStored(map.value("home_ui_mode", Json()));
        readField("module_section_redesign", bad, [&] {
            // An absent value reads as false, while disableRemote and disableLocal stay unset in
            // the same case.
            s.moduleSectionRedesign = json::flag(map, "module_section_redesign").value_or(false);
        });
        readField("static_ip_devices", bad, [&] {
            s.staticIpDevices = prefvalues::strictTextList(map, "static_ip_devices").value_or(QStringList());
        });
    }
    // Overwrites the caller's list even when nothing was malformed, so no stale names survive.
    if (malformed) *malformed = bad;
    return s;
}

Json AppState::toMap() const {
    Json m = Json::object();
    // Unset optionals are left out, so a round trip through fromMap keeps them unset.
    if (serverUrl) m["server_url"] = json::toStd(*serverUrl);
    if (disableRemote) m["disable_remote"] = *disableRemote;
    if (disableLocal) m["disable_local"] = *disableLocal;
    m["home_ui_mode"] = json::toStd(homeUiModeName(homeUiMode));
    m["module_section_redesign"] = moduleSectionRedesign;
    // An empty list is not written; fromMap reads the absent key back as an empty list.
    if (!staticIpDevices.isEmpty()) {
        Json list = Json::array();
        for (const QString& d : staticIpDevices) list.push_back(json::toStd(d));
        m["static_ip_devices"] = std::move(list);
    }
    return m;
}

QString AppState::toJson() const { return json::dumpText(toMap()); }
