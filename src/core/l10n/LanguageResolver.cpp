#include "l10n/LanguageResolver.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QMutex>
#include <QMutexLocker>
#include <QTranslator>
#include <map>
#include <memory>
#include <vector>

#include "utils/Json.h"
#include "utils/LogA.h"

namespace {

QString g_applied = QStringLiteral("en");
std::vector<std::unique_ptr<QTranslator>> g_translators;

// Where a text shown in some language came from: enough to ask for it again in another language.
struct TextOrigin {
    QByteArray context;
    QByteArray source;
    QByteArray disambiguation;
    bool hasDisambiguation = false;
};

// One text handed out: where it came from, and the very string given, which every later request for
// the same text receives too. A widget showing that string shows the translation's text; an equal
// text that a screen set from a name or a record is another string and is left alone.
struct HandedOut {
    TextOrigin origin;
    QString given;
};

// Per language, the texts handed out so far by what they read (one entry per origin, so two
// sources that share one translation are both known), and the string given for each origin.
std::map<QString, QHash<QString, std::vector<HandedOut>>> g_handedOut;
std::map<QString, QHash<QByteArray, QString>> g_givenByOrigin;
QMutex g_handedOutLock;

QByteArray originKey(const char* context, const char* source, const char* disambiguation) {
    QByteArray key(context ? context : "");
    key += '\0';
    key += source;
    if (disambiguation) {
        key += '\0';
        key += disambiguation;
    }
    return key;
}

QString translateOrigin(const TextOrigin& o) {
    return QCoreApplication::translate(o.context.constData(), o.source.constData(),
                                       o.hasDisambiguation ? o.disambiguation.constData() : nullptr);
}  // texts are asked for from the file worker's log lines too

// Stands first among the installed translators: answers with what the language's own catalogues
// say (or the English source) and notes each answer, so a text set once from a translation can be
// brought to the next language without its widget keeping the source.
class NotingTranslator final : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* disambiguation,
                      int n) const override {
        QString out;
        for (auto it = g_translators.rbegin(); it != g_translators.rend() && out.isNull(); ++it)
            out = (*it)->translate(context, source, disambiguation, n);
        if (out.isNull()) out = QString::fromUtf8(source);
        // A counted text has its number put in afterwards: what is shown is never this text.
        if (n < 0 && !out.isEmpty()) {
            const QMutexLocker lock(&g_handedOutLock);
            QString& given = g_givenByOrigin[g_applied][originKey(context, source, disambiguation)];
            if (given == out) return given;
            given = out;
            const TextOrigin origin{QByteArray(context), QByteArray(source), QByteArray(disambiguation),
                                    disambiguation != nullptr};
            g_handedOut[g_applied][out].push_back({origin, given});
        }
        return out;
    }
};

NotingTranslator* notingTranslator() {
    static auto* t = new NotingTranslator;
    return t;
}

bool g_noting = false;

void removeTranslators() {
    QCoreApplication::removeTranslator(notingTranslator());
    g_noting = false;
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
    // Installed last, so it is asked first.
    noteTranslatedTexts();
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setLayoutDirection(locale.textDirection());
}

QString appliedLanguage() { return g_applied; }

void noteTranslatedTexts() {
    if (g_noting || !QCoreApplication::instance()) return;
    QCoreApplication::installTranslator(notingTranslator());
    g_noting = true;
}

std::optional<QString> retranslatedText(const QString& shown) {
    if (shown.isEmpty()) return std::nullopt;
    std::vector<TextOrigin> origins;
    {
        const QMutexLocker lock(&g_handedOutLock);
        for (const auto& [lang, noted] : g_handedOut) {
            if (lang == g_applied) continue;
            const auto it = noted.constFind(shown);
            if (it == noted.constEnd()) continue;
            // Only the string the translation gave: the same words set from data stay as they are.
            for (const HandedOut& h : it.value())
                if (h.given.constData() == shown.constData()) origins.push_back(h.origin);
        }
    }
    for (const TextOrigin& o : origins) {
        const QString now = translateOrigin(o);
        if (now != shown) return now;
    }
    return std::nullopt;
}
