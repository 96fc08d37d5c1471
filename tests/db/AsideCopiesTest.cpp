// Copies of a damaged database kept for inspection: no secret in clear (in whole lines, in a cut
// append, in copies an earlier version kept), readable by the user only, and only the newest few
// within a size bound.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "db/AsideCopies.h"
#include "db/DocumentDb.h"
#include "testkit/TestUtil.h"
#include "utils/Json.h"

namespace {

const QByteArray kMeta = R"({"version":1,"tavikdb":1})";
const char* const kPlanted[] = {"wifi-pw-123", "mqtt-pw-456", "nested-pw-789", "cut-pw-000"};

QByteArray configLine(const char* mid, const char* wp, const char* mqp) {
    return QByteArray(R"({"key":")") + mid + R"(-config","store":"datas","value":{"mid":")" + mid +
           R"(","t":"config","ssid":"Home","wp":")" + wp + R"(","lconfig":{"mqs":"broker","mqp":")" + mqp +
           R"("}}})";
}

class AsideCopiesTest : public ::testing::Test {
protected:
    QString path() const { return _dir.filePath("database.db"); }
    void writeFile(const QString& p, const QByteArray& bytes) const {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    static QByteArray readFile(const QString& p) {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    void openOnce() {
        DocumentDb db(path());
        runTask(db.init());
    }
    static bool holdsPlanted(const QByteArray& bytes) {
        for (const char* s : kPlanted)
            if (bytes.contains(s)) return true;
        return false;
    }

    QTemporaryDir _dir;
};

// A file whose last append was cut (repaired) and one that cannot be read at all (set aside, the
// database starts empty): each copy keeps what it can show without the secrets, only for the user.
TEST_F(AsideCopiesTest, ACopyOfADamagedFileHoldsNoSecret) {
    const QByteArray cut =
        configLine("A1", "wifi-pw-123", "mqtt-pw-456") + '\n' +
        QByteArray(R"({"key":"B2-config","store":"datas","value":{"mid":"B2","wp":"cut-pw-0)");
    struct Case {
        const char* name;
        QByteArray bytes;
        bool repaired;
    };
    const Case cases[] = {
        {"a cut append", kMeta + '\n' + cut, true},
        {"no meta line", cut + "\n" + R"({"password":"nested-pw-789","n":1})" + '\n', false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& f : asidecopies::copiesOf(path())) QFile::remove(f);
        writeFile(path(), c.bytes);
        openOnce();
        const QStringList copies = asidecopies::copiesOf(path());
        ASSERT_EQ(copies.size(), 1);
        const QByteArray copy = readFile(copies.first());
        EXPECT_FALSE(holdsPlanted(copy)) << copy.toStdString();
        // What is no secret stays for the inspection, the cut line too.
        EXPECT_TRUE(copy.contains(R"("ssid":"Home")"));
        EXPECT_TRUE(copy.contains(R"({"key":"B2-config")"));
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                QFileDevice::WriteOther | QFileDevice::ExeOther;
        EXPECT_FALSE(QFile::permissions(copies.first()) & others);
        EXPECT_TRUE(QFile::permissions(copies.first()) & QFileDevice::ReadOwner);
        if (c.repaired) {
            DocumentDb db(path());
            runTask(db.init());
            EXPECT_TRUE(runTask(db.doc("datas", "A1-config")).has_value());
        } else {
            EXPECT_EQ(readFile(path()), kMeta + '\n');
        }
    }
}

// Every line is read as the stored records are: a secret at any depth, in any line ending, goes; a
// file without secrets is kept byte for byte.
TEST_F(AsideCopiesTest, LinesLoseTheirSecretsAndNothingElse) {
    const QByteArray clean =
        kMeta + "\r\n" + R"({"key":"a","store":"s","value":{"n":"\u00e9"}})" + "\n\xff\xfe\n";
    EXPECT_EQ(asidecopies::withoutSecrets(clean), clean);
    const QByteArray secret = kMeta + "\r\n" + configLine("A1", "wifi-pw-123", "mqtt-pw-456") + "\r\n" +
                              R"({"key":"x","store":"s","value":{"list":[{"token":"nested-pw-789"}]}})";
    const QByteArray scrubbed = asidecopies::withoutSecrets(secret);
    EXPECT_FALSE(holdsPlanted(scrubbed)) << scrubbed.toStdString();
    EXPECT_EQ(scrubbed.count("\r\n"), 2);
    EXPECT_TRUE(scrubbed.contains(R"("lconfig":{"mqs":"broker"})"));
}

// Each damaged open keeps a copy; only the newest three stay, within the size bound, and copies an
// earlier version kept in clear are rewritten without their secrets at the next open.
TEST_F(AsideCopiesTest, CopiesAreBoundedAndEarlierOnesLoseTheirSecrets) {
    const QString legacy = path() + QStringLiteral(".damaged-20240101-000000-000");
    writeFile(legacy, kMeta + '\n' + configLine("OLD", "wifi-pw-123", "mqtt-pw-456") + '\n');
    for (int i = 0; i < 5; ++i) {
        writeFile(path(), kMeta + '\n' + configLine("A1", "x", "y") + "\n{\"key\":");
        openOnce();
    }
    EXPECT_FALSE(QFile::exists(legacy));
    const QStringList copies = asidecopies::copiesOf(path());
    EXPECT_EQ(copies.size(), 3);
    for (const QString& c : copies) EXPECT_FALSE(holdsPlanted(readFile(c))) << c.toStdString();
    EXPECT_EQ(QDir(_dir.path()).entryList({"database.db.damaged-*"}, QDir::Files).size(), 3);

    // The size bound: the newest copy always stays, older ones only while they fit.
    for (const QString& c : copies) QFile::remove(c);
    const QByteArray big(1000, 'x');
    asidecopies::Bounds bounds;
    bounds.bytes = 2500;
    QStringList made;
    for (int i = 0; i < 4; ++i) made.prepend(asidecopies::keep(path(), big, bounds));
    EXPECT_EQ(asidecopies::copiesOf(path()), made.mid(0, 2));
    bounds.bytes = 10;
    const QString huge = asidecopies::keep(path(), big, bounds);
    EXPECT_EQ(asidecopies::copiesOf(path()), QStringList{huge});
}

}  // namespace
