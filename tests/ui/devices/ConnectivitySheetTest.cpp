// The connectivity sheet: verdicts and their words, the rows, the cellular chain, and the sheet as it
// opens, follows the clock and closes.
#include <QLabel>
#include <QPushButton>

#include "../UiFixture.h"
#include "devices/ConnectivitySheet.h"
#include "models/ModuleVM.h"
#include "platform/Clock.h"

namespace {

// A fixed UTC instant stands for the session time, so every link fact and every module's backend
// receipt time is measured against the same moment and not against the real clock.
const UtcTime kSession = utctime::fromQDateTime(QDateTime(QDate(2026, 5, 1), QTime(10, 0), QTimeZone::utc()));
constexpr int64_t kRemote = 0x400000;
constexpr int64_t kSimPresent = 0x100000;
// The SIM status bits taken together: the chain cases expect every step to read as passed for this
// value, and the summary cases add one more bit to it to switch between the connected, failing and
// roaming wordings.
constexpr int64_t kAllSim = 16 | 32 | 64 | 128 | 4096 | 12;

// Each call builds a fresh module, so cases never share state. The status flags are always set,
// even from an empty optional. The SIM status is set only when one is given, so a missing `sim`
// means no SIM report at all. The firmware string is a parameter because the cellular wording
// depends on it.
std::shared_ptr<ModuleVM> module(std::optional<int64_t> status, std::optional<int64_t> sim = std::nullopt,
                                 CloudPresence presence = CloudPresence::unknown,
                                 QString firmware = "4.70+160") {
    auto m = std::make_shared<ModuleVM>();
    m->mid = QStringLiteral("M1");
    m->name = QStringLiteral("Garden");
    m->api_version = 1;
    m->status_flags = std::make_shared<StatusFlags>(status);
    if (sim) m->sim_status = SimStatusFlags(sim);
    m->v = firmware;
    m->cloud_presence = presence;
    // The backend receipt time is five seconds after the session time, so it is later than the
    // time carried by the facts that have one.
    m->backend_received_at = kSession + std::chrono::seconds(5);
    return m;
}

// As the comments below say, the first field is the direct link and the second the backend socket.
// `kNothing` has neither, so it carries no time.
const LinkStripFacts kDirect{true, true, kSession};
const LinkStripFacts kCloudOnly{false, true, kSession};
const LinkStripFacts kNothing{false, false, std::nullopt};
// The direct link only: the backend socket is down.
const LinkStripFacts kDirectOnly{true, false, std::nullopt};
// The direct link while the app keeps to the local network (the backend socket still up).
const LinkStripFacts kDirectOffline{true, true, kSession, true, AppMode::offline};

class ConnectivitySheetTest : public UiFixture {};

// The verdict from `reachFor` feeds both `headline` and `explanation`, so a wrong verdict shows up
// three times under the same case label.
TEST_F(ConnectivitySheetTest, VerdictsWithHeadlineAndExplanation) {
    struct Case {
        const char* what;
        std::shared_ptr<ModuleVM> m;
        LinkStripFacts facts;
        ReachVerdict verdict;
        QString headline;
        QString explanation;
    };
    // This is the shared text of every local verdict. Cases whose cloud road is open append one
    // sentence to it, and cases with status 0 get it bare.
    const QString direct = QStringLiteral(
        "Your phone is talking to the device over the local network, which is the fastest path.");
    // Only `kDirectOffline` turns a `kRemote` module from local to localOnly. A `disconnected`
    // presence together with `kDirect` still counts as local with the internet sentence. The
    // unreachable explanations prefix the module's last reported fault with "Last reported:" when
    // it has one.
    const std::vector<Case> cases{
        {"direct and cloud", module(kRemote, std::nullopt, CloudPresence::connected), kDirect,
         ReachVerdict::local, QStringLiteral("Connected directly"),
         direct + QStringLiteral(" It is also reachable over the internet.")},
        {"direct, no cloud presence", module(0, std::nullopt, CloudPresence::unknown), kDirect,
         ReachVerdict::local, QStringLiteral("Connected directly"), direct},
        // The relay is a road whatever the backend reported of the module's own link.
        {"direct and cloud access on, reported offline",
         module(kRemote, std::nullopt, CloudPresence::disconnected), kDirect, ReachVerdict::local,
         QStringLiteral("Connected directly"),
         direct + QStringLiteral(" It is also reachable over the internet.")},
        {"direct only, cloud configured, reported offline",
         module(kRemote, std::nullopt, CloudPresence::disconnected), kDirectOffline, ReachVerdict::localOnly,
         QStringLiteral("Reachable on this network only"),
         QStringLiteral(
             "The device is not connected to the internet, so you will not be able to control it once "
             "you leave this Wi-Fi.")},
        {"direct, cloud not configured", module(0, std::nullopt, CloudPresence::disconnected), kDirect,
         ReachVerdict::local, QStringLiteral("Connected directly"), direct},
        {"cloud only", module(kRemote, std::nullopt, CloudPresence::connected), kCloudOnly,
         ReachVerdict::cloud, QStringLiteral("Connected over the internet"),
         QStringLiteral(
             "Commands travel through the cloud. Joining the same Wi-Fi as the device gives a faster, "
             "direct connection.")},
        {"nothing", module(0), kNothing, ReachVerdict::unreachable,
         QStringLiteral("Cannot reach this device"),
         QStringLiteral("It is not answering over any connection.")},
        {"modem silent", module(kSimPresent, 0x20), kNothing, ReachVerdict::unreachable,
         QStringLiteral("Cannot reach this device"),
         QStringLiteral("Last reported: The cellular modem is not responding.")},
        {"wifi not joined", module(256), kNothing, ReachVerdict::unreachable,
         QStringLiteral("Cannot reach this device"),
         QStringLiteral("Last reported: The device cannot join its saved Wi-Fi network.")},
    };
    // Streaming `c.what` into each expectation names the failing case, because all cases run
    // inside one test.
    for (const Case& c : cases) {
        EXPECT_EQ(ConnectivityTexts::reachFor(*c.m, c.facts), c.verdict) << c.what;
        EXPECT_EQ(ConnectivityTexts::headline(c.verdict), c.headline) << c.what;
        EXPECT_EQ(ConnectivityTexts::explanation(c.verdict, *c.m, c.facts), c.explanation) << c.what;
    }
}

TEST_F(ConnectivitySheetTest, ReachRows) {
    // A direct link turns the phone row on. Cloud-only facts leave it with a detail saying there
    // is no direct connection.
    EXPECT_EQ(ConnectivityTexts::phoneRow(kDirect).state, ReachRowState::on);
    EXPECT_EQ(ConnectivityTexts::phoneRow(kCloudOnly).detail,
              QStringLiteral("No direct connection right now"));
    struct Case {
        std::shared_ptr<ModuleVM> m;
        LinkStripFacts facts;
        ReachRowState state;
        QString detail;
    };
    // The row tells the cloud road the headline counts: open whatever the backend reported of the
    // module's own link; closed by the module's setting, or while the app keeps to the local network.
    for (const Case& c :
         {Case{module(kRemote, std::nullopt, CloudPresence::connected), kDirect, ReachRowState::on,
               QStringLiteral("Connected — reachable from anywhere")},
          Case{module(kRemote, std::nullopt, CloudPresence::disconnected), kDirect, ReachRowState::on,
               QStringLiteral("Connected — reachable from anywhere")},
          Case{module(kRemote, std::nullopt, CloudPresence::disconnected), kCloudOnly, ReachRowState::on,
               QStringLiteral("Connected — reachable from anywhere")},
          Case{module(kRemote), kDirect, ReachRowState::on,
               QStringLiteral("Connected — reachable from anywhere")},
          Case{module(kRemote, std::nullopt, CloudPresence::disconnected), kDirectOffline, ReachRowState::off,
               QStringLiteral("Not connected — no access from outside this network")},
          Case{module(kRemote), kDirectOnly, ReachRowState::neutral, QStringLiteral("Not known right now")},
          Case{module(0), kDirect, ReachRowState::neutral, QStringLiteral("Turned off for this device")}}) {
        // The detail is streamed into the state check, so a wrong state prints the sentence that
        // came with it.
        const auto r = ConnectivityTexts::internetRow(*c.m, c.facts);
        EXPECT_EQ(r.state, c.state) << r.detail.toStdString();
        EXPECT_EQ(r.detail, c.detail);
        // Never the cloud headline beside a row that says the cloud does not reach the module.
        if (ConnectivityTexts::reachFor(*c.m, c.facts) == ReachVerdict::cloud)
            EXPECT_EQ(r.state, ReachRowState::on);
    }
}

TEST_F(ConnectivitySheetTest, WifiDetailUsesThePercentSignOfTheLanguage) {
    // The status bits select a saved and joined Wi-Fi network. For -60 dBm the detail is expected
    // to show 50%.
    auto m = module(256 | 512);
    m->rssi = -60;
    // The lambda returns the first transport row with a Wi-Fi glyph. It returns a default
    // `Transport` when there is none, so a missing row fails the field comparisons instead of
    // reading past the list.
    auto wifi = [&] {
        for (const auto& r : ConnectivityTexts::transportRows(*m, kDirect))
            if (r.glyph.kind == GlyphKind::wifi) return r;
        return ConnectivityTexts::Transport{};
    };
    // U+2011 is a non-breaking hyphen, so the title never wraps between "Wi" and "Fi".
    EXPECT_EQ(wifi().title, QString::fromUtf8("Wi\u2011Fi"));
    // The signed level is kept left to right, so its minus stays in front in right-to-left text.
    EXPECT_EQ(wifi().detail, QString::fromUtf8("Connected · 50% (\u2066-60\u2069 dBm)"));
    // After switching to Persian, the detail must use the Arabic percent sign U+066A. The number
    // is still expected as the characters "50".
    applyLanguage(QStringLiteral("fa"));
    EXPECT_TRUE(wifi().detail.contains(QChar(0x066A)));
    EXPECT_TRUE(wifi().detail.contains(QStringLiteral("50")));
    applyLanguage(QStringLiteral("en"));
    // A zero RSSI drops both the percentage and the dBm value, leaving only the lowercase word
    // "connected".
    m->rssi = 0;
    EXPECT_EQ(wifi().detail, QStringLiteral("connected"));
    // A saved network not joined is a warning.
    auto unjoined = module(256);
    // With no link facts this module yields exactly one transport row. It is flagged as a warning
    // and drawn with a slash fault.
    const auto rows = ConnectivityTexts::transportRows(*unjoined, kNothing);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0].warning);
    EXPECT_EQ(rows[0].glyph.fault, GlyphFault::slash);
    EXPECT_EQ(rows[0].detail, QStringLiteral("Saved network not joined"));
}

TEST_F(ConnectivitySheetTest, CellularSummaryPerBit) {
    struct Case {
        std::optional<int64_t> sim;
        QString firmware;
        QString summary;
        GlyphFault fault;
        bool warning;
    };
    // The same bits `kAllSim | 0x4000` give "Data connected" on 4.66+150 but the failing-data
    // warning on 4.67+153, so the cellular wording depends on the firmware string as well as on
    // the bits.
    const std::vector<Case> cases{
        {std::nullopt, "4.70+160", QStringLiteral("No status reported yet"), GlyphFault::none, false},
        {0, "4.70+160", QStringLiteral("Modem not responding"), GlyphFault::alert, true},
        {16, "4.70+160", QStringLiteral("No SIM card detected"), GlyphFault::slash, true},
        {16 | 32, "4.70+160", QStringLiteral("Searching for a network"), GlyphFault::none, false},
        {16 | 32 | 64 | 9, "4.70+160", QStringLiteral("Signal 60% · no data connection"), GlyphFault::alert,
         true},
        {kAllSim | 0x4000, "4.66+150", QStringLiteral("Data connected · 80%"), GlyphFault::none, false},
        {kAllSim | 0x4000, "4.67+153", QStringLiteral("GPRS is connected, but internet data is failing."),
         GlyphFault::alert, true},
        {kAllSim | 2048, "4.70+160", QStringLiteral("Data connected · 80% · roaming"), GlyphFault::roam,
         false},
    };
    for (const Case& c : cases) {
        // `kSimPresent` makes the module carry a cellular row. The test reads it as the last
        // transport row.
        auto m = module(kSimPresent, c.sim, CloudPresence::unknown, c.firmware);
        EXPECT_EQ(ConnectivityTexts::cellularSummary(*m), c.summary);
        const auto rows = ConnectivityTexts::transportRows(*m, kNothing);
        // The assertion stops this case before `back()` is called on an empty vector.
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.back().title, QStringLiteral("Cellular"));
        EXPECT_EQ(rows.back().glyph.fault, c.fault) << c.summary.toStdString();
        EXPECT_EQ(rows.back().warning, c.warning) << c.summary.toStdString();
    }
}

TEST_F(ConnectivitySheetTest, ChainStopsAtTheFirstFailedStep) {
    // The lambda collects only the value column of each chain step. Five values are expected for
    // every SIM status shown.
    auto values = [](int64_t sim) {
        QStringList out;
        for (const auto& s : ConnectivityTexts::cellularChain(*module(kSimPresent, sim))) out << s.value;
        return out;
    };
    // A status of 0 fails the first step. Every later step then shows a dash instead of a guess.
    EXPECT_EQ(values(0), (QStringList{"Not responding", "—", "—", "—", "—"}));
    // Roaming with no data: registration reads "Registered (roaming)", the data step "not
    // connected", and the last step is a dash.
    EXPECT_EQ(values(16 | 32 | 64 | 2048),
              (QStringList{"Responding", "Ready", "Registered (roaming)", "not connected", "—"}));
    EXPECT_EQ(values(kAllSim), (QStringList{"Responding", "Ready", "Registered", "connected", "Assigned"}));
    // With only bit 16, the second step is the failed one and the step after it is unknown, not
    // failed.
    const auto chain = ConnectivityTexts::cellularChain(*module(kSimPresent, 16));
    EXPECT_EQ(chain[1].state, StepState::fail);
    EXPECT_EQ(chain[2].state, StepState::unknown);
}

// `findChildren` searches recursively by default, so this collects the text of every label
// anywhere under the widget, headings included.
QStringList texts(QWidget* w) {
    QStringList out;
    for (auto* l : w->findChildren<QLabel*>()) out << l->text();
    return out;
}

TEST_F(ConnectivitySheetTest, TheSheetShowsItsSectionsAndAgesTheLastReportedLine) {
    // The clock is fixed and the module's `uat` is set five minutes earlier, so the label has an
    // exact age to print.
    Clock::setFake(QDateTime(QDate(2026, 5, 1), QTime(12, 0), QTimeZone::utc()));
    auto m = module(kSimPresent, 0x20);
    m->uat = utctime::fromQDateTime(Clock::now().addSecs(-5 * 60));
    // The fixture's window is the parent and, through Qt's parent-child ownership, deletes the
    // sheet.
    auto* sheet = new ConnectivitySheet(window.get(), m);
    sheet->open();
    // No facts have been applied, so the module counts as unreachable. That is why the checklist
    // appears, and the cellular detail section appears because the module reports a SIM status.
    EXPECT_EQ(sheet->verdict(), ReachVerdict::unreachable);
    const QStringList shown = texts(sheet);
    EXPECT_TRUE(shown.contains(QStringLiteral("THINGS TO CHECK")));
    EXPECT_TRUE(shown.contains(QStringLiteral("CELLULAR DETAIL")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Make sure the device is powered on.")));
    ASSERT_TRUE(sheet->lastReportedLabel());
    EXPECT_EQ(sheet->lastReportedLabel()->text(), QStringLiteral("Last reported 5 minutes ago"));
    EXPECT_TRUE(sheet->isAgeing());
    // At 5 min 31 s the label is expected to read 6 minutes, so the age is not simply truncated to
    // whole minutes.
    Clock::setFake(Clock::now().addSecs(31));
    // The label does not change the moment the fake clock moves, so the test polls until the text
    // differs before checking the new value.
    ASSERT_TRUE(waitUntil(
        [&] { return sheet->lastReportedLabel()->text() != QStringLiteral("Last reported 5 minutes ago"); }));
    EXPECT_EQ(sheet->lastReportedLabel()->text(), QStringLiteral("Last reported 6 minutes ago"));

    QPointer<ConnectivitySheet> guard(sheet);
    // Pressing the sheet's confirm button finishes it and stops the ageing of the last-reported
    // line.
    sheet->findChild<QPushButton*>(QStringLiteral("sheet-confirm"))->click();
    EXPECT_TRUE(sheet->isFinished());
    EXPECT_FALSE(sheet->isAgeing());
    // The system clock is restored so later tests do not inherit the fake time.
    Clock::useSystem();
}

TEST_F(ConnectivitySheetTest, AReachableModuleHasNoChecklistAndASimWithoutStatusNoChain) {
    // A module with cloud access, a SIM but no SIM status, reported connected and updated just
    // now.
    auto m = module(kRemote | kSimPresent, std::nullopt, CloudPresence::connected);
    m->uat = utctime::fromQDateTime(Clock::now());
    ConnectivitySheet sheet(window.get(), m);
    // Without a hub nothing reaches the module.
    EXPECT_EQ(sheet.verdict(), ReachVerdict::unreachable);
    EXPECT_TRUE(texts(&sheet).contains(QStringLiteral("THINGS TO CHECK")));
    // Applying cloud-only facts recomputes the verdict on the open sheet, and the sections shown
    // follow the new verdict.
    sheet.applyFacts(kCloudOnly);
    EXPECT_EQ(sheet.verdict(), ReachVerdict::cloud);
    const QStringList shown = texts(&sheet);
    EXPECT_FALSE(shown.contains(QStringLiteral("THINGS TO CHECK")));
    EXPECT_FALSE(shown.contains(QStringLiteral("CELLULAR DETAIL")));
    // With no SIM status there is no chain section, yet the cellular summary still reads "No
    // status reported yet".
    EXPECT_TRUE(shown.contains(QStringLiteral("No status reported yet")));
    // A reachable module has no last-reported label, so there is nothing to age.
    EXPECT_EQ(sheet.lastReportedLabel(), nullptr);
    EXPECT_FALSE(sheet.isAgeing());
}

}  // namespace
