#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "utils/JsonFwd.h"

// The home layout: the classic home or the dashboard preview.
enum class HomeUiMode { classic = 0, dashboardPreview = 1 };

// An integer 0 or 1 by index, or a text equal to a mode's name; anything else is classic.
HomeUiMode homeUiModeFromStored(const Json& v);
QString homeUiModeName(HomeUiMode mode);

// App-wide switches kept under "app_state" in the default preference container.
struct AppState {
    std::optional<QString> serverUrl;             // "server_url"
    std::optional<bool> disableRemote;            // "disable_remote": no backend socket
    std::optional<bool> disableLocal;             // "disable_local": no local discovery scans
    HomeUiMode homeUiMode = HomeUiMode::classic;  // "home_ui_mode"
    bool moduleSectionRedesign = false;           // "module_section_redesign"
    QStringList staticIpDevices;                  // "static_ip_devices"

    // A value that is not an object gives the defaults, a field of the wrong kind its default; their
    // names go to `malformed` ("app_state" for the whole value).
    static AppState fromMap(const Json& map, QStringList* malformed = nullptr);
    Json toMap() const;
    QString toJson() const;
};
