/*
 * Tests PrefContainer, a named JSON settings store kept as a ".gs" file with a ".bak" copy in the
 * documents folder. Each open is run to completion through runTask, and a second open of the same
 * name gives the same object until resetForTests. Writes are batched into rewrites that are
 * counted by flushCount, and the tests wait for them with waitUntil or force one with flushNow.
 * The cases cover recovery from a damaged, empty or missing main file through the backup, keeping
 * damaged bytes aside, removing leftover ".tmp" files, and revision numbers per key.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <functional>
#include <vector>

#include "platform/Paths.h"
#include "platform/PrefContainer.h"
#include "testkit/FreshState.h"
#include "testkit/TestLog.h"
#include "utils/Json.h"

namespace {

class PrefContainerTest : public FreshStateTest {
protected:
    QString file(const QString& name) const { return Paths::join(Paths::documentsDir(), name); }
    QByteArray readFile(const QString& name) const {
        QFile f(file(name));
        // "<missing>" stands in for a file that cannot be opened, so an absent file never equals
        // any expected JSON text.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    void writeFile(const QString& name, const QByteArray& bytes) const {
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // runTask drives the open coroutine until it finishes; an open that fails throws out of this
    // helper, which the blocked-file test relies on.
    PrefContainer* open(const QString& name) { return runTask(PrefContainer::open(name)); }
};

TEST_F(PrefContainerTest, NewContainerIsWrittenAsEmptyObject) {
    auto* c = open("fresh");
    // Creating a new container writes "{}" to both files at once, and that is the one flush
    // counted below.
    EXPECT_EQ(readFile("fresh.gs"), "{}");
    EXPECT_EQ(readFile("fresh.bak"), "{}");
    EXPECT_EQ(c, open("fresh"));  // same object, loaded once
    EXPECT_EQ(c->flushCount(), 1);
}

TEST_F(PrefContainerTest, WritesOfOneStretchShareOneRewrite) {
    auto* c = open("p");
    const int before = c->flushCount();
    c->write("b", 1);
    c->write("a", "سلام");
    c->write("c", Json::parse(R"({"x":[true,null]})"));
    // Writing an existing key replaces its value but keeps its first position, so the saved order
    // is b, a, c.
    c->write("b", 2);  // keeps its place
    EXPECT_TRUE(waitUntil([&] { return c->flushCount() == before + 1; }));
    // Pending events are run after the wait so that any second rewrite queued by the same burst of
    // writes would show in the count checked next.
    QCoreApplication::processEvents();
    EXPECT_EQ(c->flushCount(), before + 1);
    EXPECT_EQ(readFile("p.gs"), QByteArray(R"({"b":2,"a":"سلام","c":{"x":[true,null]}})"));
    EXPECT_EQ(readFile("p.bak"), readFile("p.gs"));
    EXPECT_EQ(c->keys(), (QStringList{"b", "a", "c"}));

    c->remove("a");
    EXPECT_TRUE(waitUntil([&] { return c->flushCount() == before + 2; }));
    // Dropping the loaded containers makes the next open read "p.gs" from disk, which checks that
    // the removal of "a" was saved.
    PrefContainer::resetForTests();
    auto* again = open("p");
    EXPECT_EQ(again->keys(), (QStringList{"b", "c"}));
    EXPECT_EQ(*again->read("b"), 2);
    EXPECT_FALSE(again->read("a"));
}

TEST_F(PrefContainerTest, DamagedMainFileIsRestoredFromBackup) {
    struct Case {
        const char* main;
        const char* backup;
        const char* want;
    };
    // The main file is an array, is cut off mid-value, or starts with bytes that are not UTF-8;
    // the backup is then used. When the backup is empty, is not JSON or is null, the container
    // starts as "{}".
    const Case cases[] = {
        {R"([1,2])", R"({"k":"v"})", R"({"k":"v"})"},
        {R"({"k":"tru)", R"({"k":"v"})", R"({"k":"v"})"},
        {"\xff\xfe{}", R"({"k":1})", R"({"k":1})"},
        {R"({"k":)", "", "{}"},
        {R"({"k":)", "not json", "{}"},
        {R"({"k":)", "null", "{}"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString name = QStringLiteral("d%1").arg(n++);
        writeFile(name + ".gs", c.main);
        writeFile(name + ".bak", c.backup);
        auto* pc = open(name);
        // A missing key is turned into a null Json on both sides, so an expected "{}" compares
        // equal to a container without "k".
        EXPECT_EQ(json::dump(Json(pc->read("k").value_or(Json()))),
                  json::dump(json::parse(QByteArray(c.want)).value("k", Json())))
            << c.main;
        // The repaired content is written back asynchronously, so the test polls until both files
        // hold the expected text.
        EXPECT_TRUE(waitUntil([&] { return readFile(name + ".gs") == QByteArray(c.want); }))
            << c.main << " / " << c.backup;
        EXPECT_EQ(readFile(name + ".bak"), QByteArray(c.want)) << c.main;
    }
}

TEST_F(PrefContainerTest, EmptyMainFileIsRewritten) {
    writeFile("e.gs", "");
    open("e");
    EXPECT_EQ(readFile("e.gs"), "{}");
}

TEST_F(PrefContainerTest, UnopenableFileFailsTheOpen) {
    // A directory made at the ".gs" path cannot be opened as a file, and the open is expected to
    // throw std::runtime_error.
    QDir().mkpath(file("blocked.gs"));  // a folder where the file should be
    EXPECT_THROW(open("blocked"), std::runtime_error);
}

// A main file that is empty or missing (its content lost in a power loss) is restored from a backup
// that holds settings, instead of being written empty over that backup.
TEST_F(PrefContainerTest, EmptyOrMissingMainFileIsRestoredFromABackupWithSettings) {
    struct Case {
        const char* name;
        const char* main;  // nullptr: no main file
        const char* backup;
        const char* want;
    };
    const Case cases[] = {
        {"empty", "", R"({"k":"v"})", R"({"k":"v"})"},
        {"missing", nullptr, R"({"k":1,"j":[2]})", R"({"k":1,"j":[2]})"},
        {"emptyBackupObject", "", "{}", "{}"},
        {"damagedBackup", "", R"({"k":)", "{}"},
        {"noBackup", nullptr, nullptr, "{}"},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        // A null main or backup text means that file is not created at all.
        if (c.main) writeFile(name + ".gs", c.main);
        if (c.backup) writeFile(name + ".bak", c.backup);
        auto* pc = open(name);
        EXPECT_EQ(json::dump(Json(pc->read("k").value_or(Json()))),
                  json::dump(json::parse(QByteArray(c.want)).value("k", Json())))
            << c.name;
        EXPECT_TRUE(waitUntil([&] { return readFile(name + ".gs") == QByteArray(c.want); })) << c.name;
        EXPECT_EQ(readFile(name + ".bak"), QByteArray(c.want)) << c.name;
    }
}

// Damaged files are never written over: before the next write replaces them they are kept, byte for
// byte, under a ".damaged-" name, with a warning.
TEST_F(PrefContainerTest, DamagedFilesAreKeptAsideBeforeTheyAreReplaced) {
    struct Case {
        const char* name;
        const char* main;
        const char* backup;
        QList<const char*> kept;  // the damaged contents that must be kept aside
    };
    const Case cases[] = {
        {"bothDamaged", R"({"k":)", "not json", {R"({"k":)", "not json"}},
        {"emptyMainDamagedBackup", "", "\xff{", {"\xff{"}},
        {"damagedMainGoodBackup", "[1", R"({"k":1})", {"[1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        writeFile(name + ".gs", c.main);
        writeFile(name + ".bak", c.backup);
        // The log is cleared before the open, so the count of "kept as" warnings below covers only
        // this open and its write.
        LogA::clearForTests();
        auto* pc = open(name);
        pc->write("n", 1);
        // flushNow performs the rewrite that would replace the damaged files and reports whether
        // it worked, so the copies set aside can be listed right after.
        ASSERT_TRUE(pc->flushNow());
        QStringList kept;
        // The pattern matches both the ".gs" and the ".bak" copies set aside under this case's
        // name.
        for (const QString& f :
             QDir(Paths::documentsDir()).entryList({name + QStringLiteral(".*.damaged-*")}, QDir::Files))
            kept << QString::fromLatin1(readFile(f));
        // Both lists are sorted because the order of the directory listing does not have to match
        // the order of the case's list.
        kept.sort();
        QStringList want;
        for (const char* k : c.kept) want << QString::fromLatin1(k);
        want.sort();
        EXPECT_EQ(kept, want);
        EXPECT_EQ(loggedContaining(QStringLiteral("kept as")).size(), c.kept.size());
        // Once a flush has been done, backup and main file hold the same bytes.
        EXPECT_EQ(readFile(name + ".bak"), readFile(name + ".gs"));
    }
}

// The temporary files of a rewrite that stopped before its rename are removed at the next open; the
// files they were to replace are read as they are.
TEST_F(PrefContainerTest, LeftoverTemporaryFilesAreRemovedAtOpen) {
    struct Case {
        const char* name;
        QList<const char*> leftovers;
    };
    const Case cases[] = {
        {"mainTemp", {".gs.tmp"}},
        {"backupTemp", {".bak.tmp"}},
        {"both", {".gs.tmp", ".bak.tmp"}},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        writeFile(name + ".gs", R"({"k":"whole"})");
        writeFile(name + ".bak", R"({"k":"whole"})");
        // Each leftover temporary file holds cut-off JSON, so reading it by mistake would not give
        // "whole".
        for (const char* suffix : c.leftovers) writeFile(name + suffix, R"({"k":"cu)");
        auto* pc = open(name);
        EXPECT_EQ(pc->read("k"), Json("whole")) << c.name;
        for (const char* suffix : c.leftovers)
            EXPECT_FALSE(QFile::exists(file(name + suffix))) << c.name << suffix;
        pc->write("k", "next");
        EXPECT_TRUE(waitUntil([&] { return readFile(name + ".gs") == QByteArray(R"({"k":"next"})"); }))
            << c.name;
        // A finished rewrite leaves no ".gs.tmp" behind.
        EXPECT_FALSE(QFile::exists(file(name + ".gs.tmp"))) << c.name;
    }
}

TEST_F(PrefContainerTest, AKeysRevisionChangesWithEveryChangeOfItsValueAndNeverRepeats) {
    auto* c = open("r");
    const quint64 first = c->revision("k");
    EXPECT_EQ(c->revision("k"), first);
    c->write("other", 1);
    EXPECT_EQ(c->revision("k"), first);  // another key's change leaves it
    std::vector<quint64> seen{first};
    // Every change here must give a revision never seen before, even writing the same value again,
    // removing the key, erasing the container or loading it again.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"written", [&] { c->write("k", 1); }},
        {"written the same value", [&] { c->write("k", 1); }},
        {"removed", [&] { c->remove("k"); }},
        {"container erased", [&] { c->erase(); }},
        {"container loaded again",
         [&] {
             PrefContainer::resetForTests();
             // c is reassigned, so the later checks in the loop read the revision from the
             // reloaded object.
             c = open("r");
         }},
    };
    for (const auto& [what, change] : changes) {
        change();
        const quint64 now = c->revision("k");
        for (quint64 before : seen) EXPECT_NE(now, before) << what;
        seen.push_back(now);
        // Reading the revision twice with no change in between gives the same value.
        EXPECT_EQ(c->revision("k"), now) << what;
    }
}

}  // namespace
