// Two whole writes of one module pressed within one reply time, where one of them or both write the
// module's local settings. The columns: later, the module pushes its state and applies the local
// settings written with a restart only when it restarts, after both replies (its reads lag behind
// them until then); never, it never pushes and applies every write at once. Either way the module
// ends with both changes, neither save is stopped by a change on the module, and each save tells its
// own outcome once: a notice, or (network setup still on top) its page closing without a word.
#include <QLabel>
#include <ostream>

#include "ConfigWriters.h"
#include "LocalSettingsWriters.h"
#include "schedules/DraftWatch.h"

namespace whole_writes {
namespace {

// A writer of the pair and the notice its save tells; none when its page closes without a word.
struct ToldWriter {
    PairWriter writer;
    QString notice;
};

struct LocalPair {
    ToldWriter first;
    ToldWriter second;
    Push push;
};

void PrintTo(const LocalPair& c, std::ostream* os) {
    *os << c.first.writer.name << " + " << c.second.writer.name
        << (c.push == Push::later ? ", later" : ", never");
}

class LocalSettingsPairsTest : public LocalWriteFixture, public ::testing::WithParamInterface<LocalPair> {
protected:
    int writesSent() const { return module->rpcCount("config.set") + module->rpcCount("lconfig.set"); }

    // As WholeWriteFixture::runPair, with each writer's own notice and the module's restart.
    void runToldPair(const ToldWriter& first, const ToldWriter& second, Push push) {
        // The test holds the clock: a held write waits as long as the test holds it, never for its
        // limit.
        Clock::setFake(QDateTime::currentDateTimeUtc());
        holdMethods({"config.set", "lconfig.set"});
        first.writer.open(*this);
        ASSERT_FALSE(HasFatalFailure());
        first.writer.press(*this);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(waitUntil([&] { return module->heldCount() == 1; }, 8000));
        second.writer.open(*this);
        ASSERT_FALSE(HasFatalFailure());
        const QPointer<QWidget> secondPage = topPage();
        second.writer.press(*this);
        ASSERT_FALSE(HasFatalFailure());
        module->releaseHeld();
        // The second write goes out in its turn, after the first one's reply.
        ASSERT_TRUE(waitUntil([&] { return module->heldCount() == 1 && writesSent() == 2; }, 8000))
            << shownTexts();
        EXPECT_TRUE(waitUntil([&] { return shownCount(first.notice) == 1; })) << shownTexts();
        // The notice service drops a repeat of the same text: the second save's notice is no repeat.
        AppNotice::resetForTests();
        module->releaseHeld();
        const auto told = [&](const QString& notice) {
            return (first.notice == notice ? 1 : 0) + (second.notice == notice ? 1 : 0);
        };
        if (second.notice.isEmpty())
            EXPECT_TRUE(waitUntil([&] { return !secondPage || topPage() != secondPage; }, 8000));
        else
            EXPECT_TRUE(waitUntil([&] { return shownCount(second.notice) == told(second.notice); }, 8000))
                << shownTexts();
        if (push == Push::later) {
            pushState();
            local->restart();
            EXPECT_TRUE(waitUntil([&] { return storeFollowsModule(); }, 8000));
        }
        QCoreApplication::processEvents();
        EXPECT_TRUE(first.writer.landed(*this)) << first.writer.name;
        EXPECT_TRUE(second.writer.landed(*this)) << second.writer.name;
        EXPECT_EQ(shownCount(QStringLiteral("Changed on the module")), 0) << shownTexts();
        for (const ToldWriter* w : {&first, &second})
            if (!w->notice.isEmpty()) EXPECT_EQ(shownCount(w->notice), told(w->notice)) << shownTexts();
        // Nothing else was told: a page that closes without a word says nothing.
        const auto tells = [](const ToldWriter& w) { return w.notice.isEmpty() ? 0 : 1; };
        EXPECT_EQ(static_cast<int>(notices.shown.size()), tells(first) + tells(second)) << shownTexts();
        // No page still open says its module changed.
        for (DraftWatch* bar : window->findChildren<DraftWatch*>())
            EXPECT_NE(bar->state(), DraftWatch::State::changed) << bar->textLabel()->text().toStdString();
    }
};

TEST_P(LocalSettingsPairsTest, BothChangesReachTheModuleAndEachSaveIsToldOnce) {
    startModule(startingConfig());
    ASSERT_FALSE(HasFatalFailure());
    keepLocalSettings(startingLocalSettings(), GetParam().push == Push::later);
    runToldPair(GetParam().first, GetParam().second, GetParam().push);
}

std::vector<LocalPair> localPairs() {
    const QString saved = QStringLiteral("Saved");
    const ToldWriter mqtt{mqttPair("broker.new"), QStringLiteral("Saved, restarting...")};
    const ToldWriter name{namePair("Pump"), saved};
    const ToldWriter simUsers{simUsersPair("Reza", "989125556677"), saved};
    // Network setup's save closes its page when that is still on top, and then tells nothing; pressed
    // first, its page is under the second one when its save ends, and a notice tells it.
    const ToldWriter networkUnder{networkPair("Office", "newpass12"), saved};
    const ToldWriter networkOnTop{networkPair("Office", "newpass12"), QString()};
    std::vector<LocalPair> out;
    for (const Push push : {Push::later, Push::never}) {
        out.push_back({name, mqtt, push});
        out.push_back({mqtt, name, push});
        out.push_back({networkUnder, mqtt, push});
        out.push_back({simUsers, networkOnTop, push});
        out.push_back({networkUnder, simUsers, push});
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(LocalSettings, LocalSettingsPairsTest, ::testing::ValuesIn(localPairs()),
                         [](const ::testing::TestParamInfo<LocalPair>& info) {
                             return testName(info.param.first.writer.name + "_then_" +
                                             info.param.second.writer.name +
                                             (info.param.push == Push::later ? "_later" : "_never"));
                         });

}  // namespace
}  // namespace whole_writes
