/*
 * Builds the package information from the build's TAVIK_VERSION and TAVIK_BUILD_NUMBER
 * definitions.
 */
#include "shell/PackageInfo.h"

QString g_appVersionString;

PackageInfo PackageInfo::current() {
    return PackageInfo{QStringLiteral("TAVIK"), QStringLiteral("tavik"), QStringLiteral(TAVIK_VERSION),
                       QStringLiteral(TAVIK_BUILD_NUMBER)};
}
