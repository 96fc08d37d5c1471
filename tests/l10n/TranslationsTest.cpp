/*
 * Checks the .ts files in i18n/ against themselves and against the sources. Every live entry must
 * be finished, and every text lupdate extracts from src/ must have a finished entry in each
 * required language. Context-marked texts are found by a regex scan of the sources. No translation
 * may equal its English source unless the source is a listed name, or a listed word in a German
 * file. readTs() turns a file into Entry records, keyOf() joins context, source and comment into
 * one lookup key, and a file's language is the part of its base name after the last underscore.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <map>

#include "testkit/RepoRoot.h"

// Every text the sources hand to tr()/translate() needs a finished translation in German, Persian and
// Arabic. The texts may be spread over several i18n/<area>_<lang>.ts files.

namespace {

// These are the only languages that are demanded. Files in other languages are read but never
// required.
const QStringList kLanguages{QStringLiteral("de"), QStringLiteral("fa"), QStringLiteral("ar")};

// Holds one <message>. finished means a translation with non-blank text and no "unfinished" type,
// and obsolete covers both the "vanished" and the "obsolete" types.
struct Entry {
    QString context;
    QString source;
    QString comment;
    bool finished = false;
    bool obsolete = false;
};

// The fields are joined with a control character, so context "a" with source "bc" cannot give the
// same key as "ab" with "c". The comment is part of the key because the same source with different
// comments is a separate message.
QString keyOf(const Entry& e) { return e.context + QChar(0x1F) + e.source + QChar(0x1F) + e.comment; }

// Streams the XML with a small state machine. A <name> outside a message sets the current context,
// <message> starts a fresh Entry under it, and the end tag appends it. A file that fails to open
// is reported and then yields no entries, and a parse error is reported after the loop.
std::vector<Entry> readTs(const QString& file) {
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
    QXmlStreamReader xml(&f);
    std::vector<Entry> out;
    QString context;
    Entry cur;
    bool inMessage = false;
    bool numerusSeen = false;
    bool numerusFilled = true;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto name = xml.name();
            if (name == QLatin1String("name") && !inMessage) {
                context = xml.readElementText();
            } else if (name == QLatin1String("message")) {
                inMessage = true;
                // Every field is reset for each message so that no source, comment or state
                // carries over from the previous one.
                cur = Entry{context, {}, {}, false, false};
                numerusSeen = false;
                numerusFilled = true;
            } else if (inMessage && name == QLatin1String("source")) {
                cur.source = xml.readElementText();
            } else if (inMessage && name == QLatin1String("comment")) {
                cur.comment = xml.readElementText();
            } else if (inMessage && name == QLatin1String("translation")) {
                const QString type = xml.attributes().value(QLatin1String("type")).toString();
                cur.obsolete = type == QLatin1String("vanished") || type == QLatin1String("obsolete");
                // An "unfinished" type keeps the entry unfinished even when it has text, and text
                // that is only whitespace counts as unfinished too.
                const bool unfinished = type == QLatin1String("unfinished");
                const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                cur.finished = !unfinished && !text.trimmed().isEmpty();
            } else if (inMessage && name == QLatin1String("numerusform")) {
                numerusSeen = true;
                if (xml.readElementText().trimmed().isEmpty()) numerusFilled = false;
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
            if (numerusSeen && !numerusFilled) cur.finished = false;
            out.push_back(cur);
            inMessage = false;
        }
    }
    EXPECT_FALSE(xml.hasError()) << file.toStdString() << ": " << xml.errorString().toStdString();
    return out;
}

QString lupdatePath() {
    // Prefers the lupdate next to the Qt binaries in use, then a common system path. An empty
    // result lets the caller fail with an install hint.
    const QString dir = QLibraryInfo::path(QLibraryInfo::BinariesPath);
    for (const QString& candidate :
         {dir + QStringLiteral("/lupdate"), QStringLiteral("/usr/lib/qt6/bin/lupdate")})
        if (QFileInfo::exists(candidate)) return candidate;
    return {};
}

class Translations : public ::testing::Test {
protected:
    void SetUp() override {
        // Every test builds paths from root, so an empty root stops the test here.
        root = repoRoot();
        ASSERT_FALSE(root.isEmpty()) << "repository not found; set TAVIK_SOURCE_DIR";
    }
    QString root;
};

// Runs without the sources: any live entry left unfinished fails and names its file, context and
// source. Obsolete entries are ignored.
TEST_F(Translations, EveryEntryOfEveryFileIsFinished) {
    const QFileInfoList files = QDir(root + QStringLiteral("/i18n")).entryInfoList({QStringLiteral("*.ts")});
    ASSERT_FALSE(files.isEmpty());
    for (const QFileInfo& f : files) {
        for (const Entry& e : readTs(f.absoluteFilePath())) {
            if (e.obsolete) continue;
            EXPECT_TRUE(e.finished) << f.fileName().toStdString() << ": [" << e.context.toStdString() << "] "
                                    << e.source.toStdString();
        }
    }
}

// Extracts every tr()/translate() text from src/ into a temporary .ts, then requires each
// extracted key to be finished in some i18n file of each required language. This lets one
// language's translations be split over several files.
TEST_F(Translations, EverySourceTextIsTranslatedInEveryLanguage) {
    const QString lupdate = lupdatePath();
    ASSERT_FALSE(lupdate.isEmpty()) << "lupdate not found (package qt6-l10n-tools)";
    QTemporaryDir tmp;
    const QString extracted = tmp.filePath(QStringLiteral("sources.ts"));
    QProcess p;
    p.start(lupdate, {QStringLiteral("-silent"), QStringLiteral("-locations"), QStringLiteral("none"),
                      root + QStringLiteral("/src"), QStringLiteral("-ts"), extracted});
    // A run that times out after two minutes fails here, and a non-zero exit fails with lupdate's
    // stderr shown.
    ASSERT_TRUE(p.waitForFinished(120000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const std::vector<Entry> sources = readTs(extracted);
    ASSERT_FALSE(sources.empty());

    // operator[] in the check loop below creates an empty set for a required language that has no
    // file, so every source then fails for that language.
    std::map<QString, QSet<QString>> translated;  // language -> finished keys
    const QFileInfoList files = QDir(root + QStringLiteral("/i18n")).entryInfoList({QStringLiteral("*.ts")});
    for (const QFileInfo& f : files) {
        // For example, a base name "ui_de" gives "de".
        const QString lang = f.completeBaseName().section(QLatin1Char('_'), -1);
        for (const Entry& e : readTs(f.absoluteFilePath()))
            if (e.finished && !e.obsolete) translated[lang].insert(keyOf(e));
    }
    for (const QString& lang : kLanguages) {
        for (const Entry& e : sources) {
            EXPECT_TRUE(translated[lang].contains(keyOf(e)))
                << "no " << lang.toStdString() << " translation for [" << e.context.toStdString() << "] \""
                << e.source.toStdString() << "\""
                << (e.comment.isEmpty() ? "" : " (" + e.comment.toStdString() + ")");
        }
    }
}

// Markers that name their context are checked on the sources themselves as well: the extractor
// skips a marker that is itself the argument of a call named tr() (tr(QT_TRANSLATE_NOOP(...))), and
// such a text would then go untranslated without any other test noticing.
TEST_F(Translations, EveryTextMarkedWithItsContextIsTranslated) {
    // Group 1 captures the context and group 2 the source literal. Group 2 accepts backslash
    // escapes, so an escaped quote does not end the match early.
    static const QRegularExpression marker(QStringLiteral(
        R"re((?:QT_TRANSLATE_(?:N_)?NOOP3?|QCoreApplication::translate)\(\s*"([^"]*)"\s*,\s*"((?:[^"\\]|\\.)*)")re"));
    // Keyed by context and source only, because the regex does not capture a marker's comment
    // argument.
    std::map<QString, QSet<QString>> known;  // language -> context + source of finished entries
    const QFileInfoList files = QDir(root + QStringLiteral("/i18n")).entryInfoList({QStringLiteral("*.ts")});
    for (const QFileInfo& f : files) {
        const QString lang = f.completeBaseName().section(QLatin1Char('_'), -1);
        for (const Entry& e : readTs(f.absoluteFilePath()))
            if (e.finished && !e.obsolete) known[lang].insert(e.context + QChar(0x1F) + e.source);
    }
    int found = 0;
    QDirIterator it(root + QStringLiteral("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        const QString text = QString::fromUtf8(f.readAll());
        for (auto m = marker.globalMatch(text); m.hasNext();) {
            const auto match = m.next();
            QString source = match.captured(2);
            // An escaped quote and an escaped newline are turned back into the characters the .ts
            // files hold. Any other escape sequence is compared as written.
            source.replace(QStringLiteral("\\\""), QStringLiteral("\""))
                .replace(QStringLiteral("\\n"), QStringLiteral("\n"));
            ++found;
            for (const QString& lang : kLanguages)
                EXPECT_TRUE(known[lang].contains(match.captured(1) + QChar(0x1F) + source))
                    << "no " << lang.toStdString() << " translation for [" << match.captured(1).toStdString()
                    << "] \"" << source.toStdString() << "\" in " << QFileInfo(path).fileName().toStdString();
        }
    }
    // Makes sure the regex found at least one marker, so the test cannot pass without checking
    // anything.
    EXPECT_GT(found, 0);
}

// A translation that repeats its English source is English left in a translated screen. Only proper
// names and units may read the same everywhere, and in German the words German writes the same way.
TEST_F(Translations, NoTranslationRepeatsItsEnglishSource) {
    // These sources may stay unchanged in every language.
    const QSet<QString> names{
        QStringLiteral("TAVIK"),  QStringLiteral("IFTT"), QStringLiteral("MQTT"),
        QStringLiteral("Modbus"), QStringLiteral("PID"),  QStringLiteral("Bang-Bang"),
    };
    // German may keep these sources unchanged. Variants with a trailing space or colon are listed
    // separately because the match is on the exact source string.
    const QSet<QString> german{
        QStringLiteral("%1h"),       QStringLiteral("%1m"),         QStringLiteral("Alarm"),
        QStringLiteral("App"),       QStringLiteral("Auto"),        QStringLiteral("Bits"),
        QStringLiteral("Cloud"),     QStringLiteral("Code"),        QStringLiteral("Code "),
        QStringLiteral("Code:"),     QStringLiteral("Controller "), QStringLiteral("Dashboard"),
        QStringLiteral("Delta"),     QStringLiteral("Demo"),        QStringLiteral("Emoji"),
        QStringLiteral("Ethernet"),  QStringLiteral("Filter"),      QStringLiteral("Firmware"),
        QStringLiteral("Fr"),        QStringLiteral("Garage"),      QStringLiteral("Hash"),
        QStringLiteral("ID"),        QStringLiteral("in %1"),       QStringLiteral("Internet"),
        QStringLiteral("Liter"),     QStringLiteral("LIVE"),        QStringLiteral("Minute"),
        QStringLiteral("Mo"),        QStringLiteral("Modem"),       QStringLiteral("Name"),
        QStringLiteral("OK"),        QStringLiteral("Offline"),     QStringLiteral("Online"),
        QStringLiteral("Optional"),  QStringLiteral("Pool"),        QStringLiteral("Roaming"),
        QStringLiteral("Sa"),        QStringLiteral("Sensor"),      QStringLiteral("Sensor "),
        QStringLiteral("Sensor %1"), QStringLiteral("Server"),      QStringLiteral("Signal"),
        QStringLiteral("SIM"),       QStringLiteral("SMS"),         QStringLiteral("Status"),
        QStringLiteral("Support"),   QStringLiteral("System"),      QStringLiteral("Test"),
        QStringLiteral("Toman"),     QStringLiteral("Version"),     QStringLiteral("Watchdog"),
        QStringLiteral("Zone"),      QStringLiteral("Zone "),       QStringLiteral("Zone:"),
        QStringLiteral("DEMO"),      QStringLiteral("OFFLINE"),
    };
    const QFileInfoList files = QDir(root + QStringLiteral("/i18n")).entryInfoList({QStringLiteral("*.ts")});
    ASSERT_FALSE(files.isEmpty());
    int checked = 0;
    for (const QFileInfo& f : files) {
        const QString lang = f.completeBaseName().section(QLatin1Char('_'), -1);
        QFile file(f.absoluteFilePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&file);
        // In a .ts file the context name and the source come before a message's <translation>, so
        // the last ones seen belong to the translation being checked.
        QString context, source;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement()) continue;
            if (xml.name() == QLatin1String("name")) {
                context = xml.readElementText();
            } else if (xml.name() == QLatin1String("source")) {
                source = xml.readElementText();
            } else if (xml.name() == QLatin1String("translation")) {
                const QString type = xml.attributes().value(QLatin1String("type")).toString();
                const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                // Dropped entries are read to their end first, so the reader moves past them, and
                // are then skipped without being counted.
                if (type == QLatin1String("vanished") || type == QLatin1String("obsolete")) continue;
                ++checked;
                // A translation passes when its text differs from its source, including when it is
                // empty (that case is left to the first test). It also passes when its source is a
                // listed name, or in a German file a listed word.
                if (text != source || names.contains(source) ||
                    (lang == QLatin1String("de") && german.contains(source)))
                    continue;
                ADD_FAILURE() << f.fileName().toStdString() << ": [" << context.toStdString() << "] \""
                              << source.toStdString() << "\" is not translated";
            }
        }
    }
    // Requiring more than 1000 checked translations shows that the files were really parsed. A
    // wrong path or element name would leave the count near zero.
    EXPECT_GT(checked, 1000);
}

}  // namespace
