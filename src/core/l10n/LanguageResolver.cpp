#include "l10n/LanguageResolver.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>
#include <vector>

#include "utils/Json.h"
#include "utils/LogA.h"

namespace {

QString g_applied = QStringLiteral("en");
std::vector<std::unique_ptr<QTranslator>> g_translators;

void removeTranslators() {
    for (auto& t : g_translators) QCoreApplication::removeTranslator(t.get());
    g_translators.clear();
}

void installTranslator(const QString& file, const QString& dir = {}) {
    auto t = std::make_unique<QTranslator>();
    if (!t->load(file, dir)) return;
    QCoreApplication::installTranslator(t.get());
    g_translators.push_back(std::move(t));
}

}  // namespace

const QStringList& supportedLanguages() {
    static const QStringList langs{QStringLiteral("ar"), QStringLiteral("de"), QStringLiteral("en"),
                                   QStringLiteral("fa")};
    return langs;
}

std::optional<QString> normalizeAccountLocale(const Json& value) {
    if (!value.is_string()) return std::nullopt;
    return normalizeAccountLocale(json::toQString(value.get<std::string>()));
}

void applyLanguage(const QString& code) {
    const QString lang = normalizeAccountLocale(code).value_or(QStringLiteral("en"));
    g_applied = lang;
    const QLocale locale(lang);
    QLocale::setDefault(locale);
    removeTranslators();
    if (lang != QLatin1String("en") && QCoreApplication::instance()) {
        const QDir dir(QStringLiteral(":/i18n"));
        const QStringList files =
            dir.entryList({QStringLiteral("*_") + lang + QStringLiteral(".qm")}, QDir::Files, QDir::Name);
        if (files.isEmpty()) LogA::w(QStringLiteral("No translations found for ") + lang);
        for (const QString& f : files) installTranslator(dir.filePath(f));
        // The toolkit's own texts, where the system has them.
        installTranslator(QStringLiteral("qtbase_") + lang,
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    }
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setLayoutDirection(locale.textDirection());
}

QString appliedLanguage() { return g_applied; }
