#include <gtest/gtest.h>

#include <QDir>
#include <cstring>
#include <ostream>
#include <string>

#include "platform/Paths.h"
#include "platform/PrefContainer.h"
#include "platform/SecureStore.h"
#include "testkit/FreshState.h"
#include "testkit/KillChild.h"
#include "testkit/TestUtil.h"
#include "utils/Json.h"

namespace {

enum class Saved { preferences, secureStore };

// Where the child dies: at the n-th time a file replacement passes `step` ("part", "written",
// "renamed", "replaced"). A preference flush replaces the main file and then its backup; the secure store's
// first write makes its key file before the store.
struct SavePoint {
    Saved what;
    const char* step;
    int nth;
};

void PrintTo(const SavePoint& p, std::ostream* os) {
    *os << (p.what == Saved::preferences ? "preferences " : "secure store ") << p.step << '#' << p.nth;
}

const QString kContainer = QStringLiteral("killed");

// A child process saves growing numbers under three keys and reports each save once it returned; it
// kills itself (kill -9) at one step of a file replacement. The parent then opens what the child
// left: every acknowledged value (or a later one) must be there, and nothing was found damaged.
class KillDuringSave : public FreshStateTest, public ::testing::WithParamInterface<SavePoint> {
protected:
    [[noreturn]] static void child(SavePoint at, int ackFd) {
        int passed = 0;
        PrefContainer* prefs =
            at.what == Saved::preferences ? runTask(PrefContainer::open(kContainer)) : nullptr;
        Paths::setReplaceStepForTests([&passed, at](const char* step) {
            if (std::strcmp(step, at.step) == 0 && ++passed == at.nth) ::kill(::getpid(), SIGKILL);
        });
        for (int i = 1; i <= 200; ++i) {  // until the kill, which comes much sooner
            const std::string key = "k" + std::to_string(i % 3);
            if (prefs) {
                prefs->write(QString::fromStdString(key), Json(i));
                if (!prefs->flushNow()) std::_Exit(4);
            } else {
                runTask(getSecureStorage().write(QString::fromStdString(key), QString::number(i)));
            }
            acknowledge(ackFd, "saved", key, i);
        }
        std::_Exit(0);
    }

    static int damagedFiles(const QString& dir) {
        return static_cast<int>(QDir(dir).entryList({QStringLiteral("*.damaged-*")}, QDir::Files).size());
    }
};

TEST_P(KillDuringSave, EveryAcknowledgedValueIsFound) {
    const SavePoint at = GetParam();
    const ChildRun run = runChildUntilItDies([at](int ackFd) { child(at, ackFd); });
    ASSERT_TRUE(run.killed()) << "the child did not die at its point (status " << run.status << ")";
    ASSERT_FALSE(run.acknowledged.empty());

    PrefContainer::resetForTests();
    resetSecureStorageForTests();
    PrefContainer* prefs = at.what == Saved::preferences ? runTask(PrefContainer::open(kContainer)) : nullptr;
    for (const auto& [where, n] : run.acknowledged) {
        const QString key = QString::fromStdString(where.second);
        int stored = -1;
        if (prefs) {
            stored = prefs->read(key).value_or(Json(-1)).get<int>();
        } else {
            stored = runTask(getSecureStorage().read(key)).value_or(QStringLiteral("-1")).toInt();
        }
        // A later save may have reached the file without its acknowledgement; never an older one.
        EXPECT_GE(stored, n) << where.second;
    }
    if (!prefs) EXPECT_FALSE(getSecureStorage().memoryOnly());
    EXPECT_EQ(damagedFiles(Paths::documentsDir()), 0);
    EXPECT_EQ(damagedFiles(Paths::appSupportDir()), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, KillDuringSave,
    ::testing::Values(
        SavePoint{Saved::preferences, "part", 3}, SavePoint{Saved::preferences, "written", 3},
        SavePoint{Saved::preferences, "renamed", 3}, SavePoint{Saved::preferences, "replaced", 3},
        SavePoint{Saved::preferences, "part", 4}, SavePoint{Saved::preferences, "renamed", 6},
        SavePoint{Saved::preferences, "replaced", 9}, SavePoint{Saved::secureStore, "part", 3},
        SavePoint{Saved::secureStore, "written", 3}, SavePoint{Saved::secureStore, "renamed", 3},
        SavePoint{Saved::secureStore, "replaced", 3}, SavePoint{Saved::secureStore, "part", 6},
        SavePoint{Saved::secureStore, "renamed", 7}, SavePoint{Saved::secureStore, "replaced", 10}));

}  // namespace
