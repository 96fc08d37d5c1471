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

// One text handed out: where it came from, and the very string given, which every later request for
// the same text receives too. A widget showing that string shows the translation's text; an equal
// text that a screen set from a name or a record is another string and is left alone.
struct HandedOut {
    TextOrigin origin;
    QString given;
};

// Per language, the texts handed out so far by what they read (one entry per origin, so two
// sources that share one translation are both known), the string given for each origin, and the
// texts with places.
std::map<QString, QHash<QString, std::vector<HandedOut>>> g_handedOut;
std::map<QString, QHash<QByteArray, QString>> g_givenByOrigin;
std::map<QString, std::vector<TextPattern>> g_patterns;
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
            QString& given = g_givenByOrigin[g_applied][originKey(context, source, disambiguation)];
            if (given == out) return given;
            given = out;
            const TextOrigin origin{QByteArray(context), QByteArray(source), QByteArray(disambiguation),
                                    disambiguation != nullptr};
            std::vector<HandedOut>& same = g_handedOut[g_applied][out];
            if (same.empty() && out.contains(QLatin1Char('%')))
                if (auto p = patternOf(out, origin)) g_patterns[g_applied].push_back(std::move(*p));
            same.push_back({origin, given});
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
    std::vector<std::pair<TextPattern, QStringList>> filled;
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
    // A filled text: the new language's text with the same values in its places, a number among them
    // in the new language's digits. A value in words is kept: it may be a name.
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
                out += relocalizedNumber(value).value_or(value);
            }
            at = m.capturedEnd();
        }
        out += now.mid(at);
        if (out != shown) return out;
    }
    return relocalizedNumber(shown);
}

std::optional<QString> relocalizedNumber(const QString& shown) {
    const QLocale now;
    const QString nowZero = now.zeroDigit();
    const auto digit = [&](int d) {
        return nowZero.size() == 1 ? QString(QChar(nowZero.at(0).unicode() + d)) : now.toString(d);
    };
    for (const QString& lang : supportedLanguages()) {
        const QLocale from(lang);
        const QString zero = from.zeroDigit();
        // Latin digits are left alone: an address, a version or a code reads them in every language.
        if (zero.size() != 1 || zero == QLatin1String("0") || zero == nowZero) continue;
        const char16_t first = zero.at(0).unicode();
        std::vector<std::pair<QString, QString>> marks{{from.percent(), now.percent()},
                                                       {from.negativeSign(), now.negativeSign()},
                                                       {from.positiveSign(), now.positiveSign()},
                                                       {from.decimalPoint(), now.decimalPoint()},
                                                       {from.groupSeparator(), now.groupSeparator()}};
        std::stable_sort(marks.begin(), marks.end(),
                         [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
        QString out;
        bool digits = false;
        bool number = true;
        for (qsizetype i = 0; i < shown.size() && number;) {
            const char16_t c = shown.at(i).unicode();
            if (c >= first && c <= first + 9) {
                out += digit(c - first);
                digits = true;
                ++i;
                continue;
            }
            const auto mark = std::find_if(marks.begin(), marks.end(), [&](const auto& m) {
                return !m.first.isEmpty() && QStringView(shown).mid(i).startsWith(m.first);
            });
            if (mark != marks.end()) {
                out += mark->second;
                i += mark->first.size();
                continue;
            }
            // Blanks, the colon of a time and direction marks; anything else (a letter, the slash of
            // a date in another calendar) is not a number.
            number = c == u' ' || c == 0x00A0 || c == 0x202F || c == u':' || c == 0x061C ||
                     (c >= 0x200E && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
                     (c >= 0x2066 && c <= 0x2069);
            if (number) out += shown.at(i++);
        }
        if (number && digits) return out;
    }
    return std::nullopt;
}
