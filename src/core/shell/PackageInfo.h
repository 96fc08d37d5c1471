#pragma once

#include <QString>

// The application's package information as the build reports it.
struct PackageInfo {
    QString appName;
    QString packageName;
    QString version;
    QString buildNumber;

    static PackageInfo current();
    // "1.4.0+37"
    QString versionString() const { return version + QLatin1Char('+') + buildNumber; }
};

// The version text kept for support diagnostics once start-up has formed it.
extern QString g_appVersionString;
