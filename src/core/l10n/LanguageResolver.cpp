#include "l10n/LanguageResolver.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QTranslator>
#include <algorithm>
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

// A handed-out text with places (%1 … %9) that a program fills: shown texts are matched against it.
struct TextPattern {
    QString prefix;  // the literal text before the first place, and after the last
    QString suffix;
    QRegularExpression match;
    std::vector<int> places;  // the place numbers, in the order they stand
    TextOrigin origin;
};

// Per language, the texts handed out so far and where each came from (the first origin wins when
// two sources share one translation).
std::map<QString, QHash<QString, TextOrigin>> g_handedOut;
std::map<QString, std::vector<TextPattern>> g_patterns;
QMutex g_handedOutLock;

const QRegularExpression& placeMarker() {
    static const QRegularExpression re(QStringLiteral("%([1-9])"));
    return re;
}

// The pattern of a text with places, or none when too little of it is fixed to tell it apart.
std::optional<TextPattern> patternOf(const QString& text, const TextOrigin& origin) {
    TextPattern p;
    p.origin = origin;
    QString re = QStringLiteral("^");
    qsizetype at = 0;
    qsizetype literal = 0;
    auto it = placeMarker().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString part = text.mid(at, m.capturedStart() - at);
        if (p.places.empty()) p.prefix = part;
        literal += part.trimmed().size();
        re += QRegularExpression::escape(part) + QStringLiteral("(.+?)");
        p.places.push_back(m.captured(1).toInt());
        at = m.capturedEnd();
    }
    if (p.places.empty()) return std::nullopt;
    p.suffix = text.mid(at);
    literal += p.suffix.trimmed().size();
    if (literal < 3) return std::nullopt;
    re += QRegularExpression::escape(p.suffix) + QStringLiteral("$");
    p.match = QRegularExpression(re, QRegularExpression::DotMatchesEverythingOption);
    return p;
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
            QHash<QString, TextOrigin>& noted = g_handedOut[g_applied];
            if (!noted.contains(out)) {
                const TextOrigin origin{QByteArray(context), QByteArray(source), QByteArray(disambiguation),
                                        disambiguation != nullptr};
                noted.insert(out, origin);
                if (out.contains(QLatin1Char('%')))
                    if (auto p = patternOf(out, origin)) g_patterns[g_applied].push_back(std::move(*p));
            }
        }
        return out;
    }
};

NotingTranslator* notingTranslator() {
    static auto* t = new NotingTranslator;
    return t;
}

void removeTranslators() {
    QCoreApplication::removeTranslator(notingTranslator());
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
    if (QCoreApplication::instance()) QCoreApplication::installTranslator(notingTranslator());
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setLayoutDirection(locale.textDirection());
}

QString appliedLanguage() { return g_applied; }

std::optional<QString> retranslatedText(const QString& shown) {
    if (shown.isEmpty()) return std::nullopt;
    std::vector<TextOrigin> origins;
    std::vector<std::pair<TextPattern, QStringList>> filled;
    {
        const QMutexLocker lock(&g_handedOutLock);
        for (const auto& [lang, noted] : g_handedOut) {
            if (lang == g_applied) continue;
            if (const auto it = noted.constFind(shown); it != noted.constEnd()) origins.push_back(it.value());
        }
        if (origins.empty())
            for (const auto& [lang, patterns] : g_patterns) {
                if (lang == g_applied) continue;
                for (const TextPattern& p : patterns) {
                    if (!shown.startsWith(p.prefix) || !shown.endsWith(p.suffix)) continue;
                    const QRegularExpressionMatch m = p.match.match(shown);
                    if (m.hasMatch()) filled.emplace_back(p, m.capturedTexts().mid(1));
                }
            }
    }
    for (const TextOrigin& o : origins) {
        const QString now = translateOrigin(o);
        if (now != shown) return now;
    }
    // A filled text: the new language's text with the same values in its places (a value that is
    // itself a text of the earlier language is brought along).
    for (const auto& [p, values] : filled) {
        QString now = translateOrigin(p.origin);
        QString out;
        qsizetype at = 0;
        auto it = placeMarker().globalMatch(now);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            out += now.mid(at, m.capturedStart() - at);
            const auto pos = std::find(p.places.begin(), p.places.end(), m.captured(1).toInt());
            if (pos == p.places.end()) {
                out += m.captured(0);
            } else {
                const QString value = values.value(pos - p.places.begin());
                out += retranslatedText(value).value_or(value);
            }
            at = m.capturedEnd();
        }
        out += now.mid(at);
        if (out != shown) return out;
    }
    return std::nullopt;
}
