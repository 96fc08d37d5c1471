/*
 * Gives views one language object per supported code, picked by forCode from four function-local
 * statics that live until exit. The texts come from QCoreApplication::translate under the
 * "AppLocalizations" context, and every subclass shares those text methods. So a text follows
 * whichever translators applyLanguage installed, while the subclass only decides locale() and
 * direction().
 */
#include "l10n/AppLocalizations.h"

#include "l10n/LanguageResolver.h"

Qt::LayoutDirection AppLocalizations::direction() const { return locale().textDirection(); }

QString AppLocalizations::id() const { return QCoreApplication::translate("AppLocalizations", "ID"); }
QString AppLocalizations::name() const { return QCoreApplication::translate("AppLocalizations", "Name"); }
QString AppLocalizations::status() const { return QCoreApplication::translate("AppLocalizations", "Status"); }
QString AppLocalizations::call() const { return QCoreApplication::translate("AppLocalizations", "Call"); }
QString AppLocalizations::controllerTypeNA() const {
    return QCoreApplication::translate("AppLocalizations", "N/A");
}
QString AppLocalizations::controllerTypePID() const {
    return QCoreApplication::translate("AppLocalizations", "PID");
}
QString AppLocalizations::controllerTypeBangBang() const {
    return QCoreApplication::translate("AppLocalizations", "Bang-Bang");
}

// Matching is exact and case-sensitive: "DE" or "de_DE" gives English.
const AppLocalizations& AppLocalizations::forCode(const QString& code) {
    static const AppLocalizationsEn en;
    static const AppLocalizationsDe de;
    static const AppLocalizationsFa fa;
    static const AppLocalizationsAr ar;
    if (code == QLatin1String("de")) return de;
    if (code == QLatin1String("fa")) return fa;
    if (code == QLatin1String("ar")) return ar;
    return en;
}

// The view is not consulted, so the result is always the same as l10n().
const AppLocalizations& AppLocalizations::of(const QObject*) { return forCode(appliedLanguage()); }

const AppLocalizations& l10n() { return AppLocalizations::forCode(appliedLanguage()); }
