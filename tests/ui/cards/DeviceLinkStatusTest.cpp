/*
 * Tests how DeviceLinkStatus::compute turns a module's status flags, SIM status, signal reading,
 * firmware and cloud presence, together with the link facts from the hub, into transport glyphs, a
 * chip and an unreachable cause. It then tests how the strip widget shows that view. moduleWith
 * stamps each module as reported five seconds after a fixed session start, so its report falls
 * within the session. The widget tests swap in a screen recorder to see which sheet a click or key
 * opens. They also check that an empty view hides the strip and drops its size, focus and click.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTimeZone>

#include "../UiFixture.h"
#include "cards/DeviceLinkStatus.h"
#include "models/ModuleVM.h"
#include "ports/ScreenRegistry.h"

namespace {

using G = GlyphKind;
using F = GlyphFault;
// Short names keep the glyph rows readable. Each glyph lists its kind, its bars, whether it is lit
// (false is the look the rows call dim), its fault mark and its tone.
constexpr LinkTone Norm = LinkTone::normal;
constexpr LinkTone W = LinkTone::warning;

// A fixed UTC instant used as the session start in the link facts, so the session tests never
// depend on the clock.
const UtcTime kSession = utctime::fromQDateTime(QDateTime(QDate(2026, 5, 1), QTime(10, 0), QTimeZone::utc()));

// A module with cloud presence as the backend reported it during the current session.
std::shared_ptr<ModuleVM> moduleWith(std::optional<int64_t> status, std::optional<int64_t> sim = std::nullopt,
                                     std::optional<int64_t> rssi = std::nullopt,
                                     QString firmware = "4.70+160",
                                     CloudPresence presence = CloudPresence::unknown) {
    auto m = std::make_shared<ModuleVM>();
    m->mid = QStringLiteral("M1");
    m->api_version = 1;
    m->status_flags = std::make_shared<StatusFlags>(status);
    if (sim) m->sim_status = SimStatusFlags(sim);
    m->rssi = rssi;
    m->v = firmware;
    m->cloud_presence = presence;
    // Five seconds after kSession, so the backend's report counts as one from the current session.
    m->backend_received_at = kSession + std::chrono::seconds(5);
    return m;
}

// Local link up, backend up, and the session starting at kSession: the plain reachable case most
// rows use.
LinkStripFacts direct() { return LinkStripFacts{true, true, kSession}; }

// With both bits set the module has wifi on; 256 alone gives the configured-but-not-joined rows
// below.
constexpr int64_t kWifiOn = 256 | 512;
// kSim alone, with no SIM status, gives a dim cellular glyph with no bars.
constexpr int64_t kSim = 0x100000;
// The module's own cloud-access flag. Without it and without a report of it online in the session,
// the cloud is no road to the module.
constexpr int64_t kCloud = 0x400000;
// Modem, SIM ready, registered, data connected.
constexpr int64_t kSimGood = 16 | 32 | 64 | 128;

struct Row {
    const char* name;
    std::shared_ptr<ModuleVM> module;
    LinkStripFacts facts;
    std::vector<LinkGlyph> glyphs;
    LinkChip chip;
};

// Wifi bars by RSSI: -50 and -55 give 3, -60 and -67 give 2, -78 gives 1, and -79 and 0 give none.
// Cellular bars by the low bits of the SIM status: 12 gives 4, 8 and 9 give 3, 4 gives 2, 1 gives
// 1, and 0 gives none. Glyphs come in the order ethernet, access point, wifi, then cloud.
TEST(DeviceLinkStatusTest, GlyphsAndChipFollowTheModuleAndTheHub) {
    // Each cellular fault row drops one bit of kSimGood. Without 16 the glyph is dim with an
    // alert, without 32 dim with a slash, without 64 dim with no mark, and without 128 it keeps
    // its bars with an alert; the alert and slash cases take the warning tone. 0x4000 counts only
    // from firmware 4.67+153. Wifi 256 without 512 is dim and slashed, except on 4.46+128; with
    // 1024 the wifi glyph gives way to the access point.
    const std::vector<Row> rows = {
        {"unreachable: the pill alone, whatever the flags",
         moduleWith(2048 | 1024 | kWifiOn | kSim),
         LinkStripFacts{},
         {},
         LinkChip::unreachable},
        // The backend is up, but the module's cloud access is off (its own flag, and no report of
        // it online in this session) and there is no local link: no road reaches it.
        {"cloud only with the cloud access off: unreachable",
         moduleWith(0, std::nullopt, std::nullopt, "4.70+160", CloudPresence::unknown),
         LinkStripFacts{false, true, kSession},
         {},
         LinkChip::unreachable},
        {"values last known after a reconnect: the last-known pill",
         moduleWith(kWifiOn, std::nullopt, -50),
         LinkStripFacts{true, true, kSession, false},
         {{G::wifi, 3, true, F::none, Norm}},
         LinkChip::lastKnown},
        {"ethernet, access point and wifi, then cloud, then the local chip",
         moduleWith(2048 | 1024 | kWifiOn | kCloud, std::nullopt, -60, "4.70+160", CloudPresence::connected),
         direct(),
         {{G::ethernet, 0, true, F::none, Norm},
          {G::accessPoint, 0, true, F::none, Norm},
          {G::wifi, 2, true, F::none, Norm},
          {G::cloud, 0, true, F::none, Norm}},
         LinkChip::localPeers},
        {"rssi -55",
         moduleWith(kWifiOn, std::nullopt, -55),
         direct(),
         {{G::wifi, 3, true, F::none, Norm}},
         LinkChip::localPeers},
        {"rssi -67",
         moduleWith(kWifiOn, std::nullopt, -67),
         direct(),
         {{G::wifi, 2, true, F::none, Norm}},
         LinkChip::localPeers},
        {"rssi -78",
         moduleWith(kWifiOn, std::nullopt, -78),
         direct(),
         {{G::wifi, 1, true, F::none, Norm}},
         LinkChip::localPeers},
        {"rssi -79",
         moduleWith(kWifiOn, std::nullopt, -79),
         direct(),
         {{G::wifi, 0, true, F::none, Norm}},
         LinkChip::localPeers},
        {"rssi 0",
         moduleWith(kWifiOn, std::nullopt, 0),
         direct(),
         {{G::wifi, 0, true, F::none, Norm}},
         LinkChip::localPeers},
        {"csq 12",
         moduleWith(kSim, kSimGood | 12),
         direct(),
         {{G::cellular, 4, true, F::none, Norm}},
         LinkChip::localPeers},
        {"csq 8",
         moduleWith(kSim, kSimGood | 8),
         direct(),
         {{G::cellular, 3, true, F::none, Norm}},
         LinkChip::localPeers},
        {"csq 4",
         moduleWith(kSim, kSimGood | 4),
         direct(),
         {{G::cellular, 2, true, F::none, Norm}},
         LinkChip::localPeers},
        {"csq 1",
         moduleWith(kSim, kSimGood | 1),
         direct(),
         {{G::cellular, 1, true, F::none, Norm}},
         LinkChip::localPeers},
        {"csq 0",
         moduleWith(kSim, kSimGood),
         direct(),
         {{G::cellular, 0, true, F::none, Norm}},
         LinkChip::localPeers},
        {"roaming",
         moduleWith(kSim, kSimGood | 2048 | 9),
         direct(),
         {{G::cellular, 3, true, F::roam, Norm}},
         LinkChip::localPeers},
        {"sim hardware without a sim status yet",
         moduleWith(kSim),
         direct(),
         {{G::cellular, 0, false, F::none, Norm}},
         LinkChip::localPeers},
        {"modem not responding",
         moduleWith(kSim, 32 | 64),
         direct(),
         {{G::cellular, 0, false, F::alert, W}},
         LinkChip::localPeers},
        {"sim not ready",
         moduleWith(kSim, 16 | 64),
         direct(),
         {{G::cellular, 0, false, F::slash, W}},
         LinkChip::localPeers},
        {"not registered",
         moduleWith(kSim, 16 | 32 | 5),
         direct(),
         {{G::cellular, 0, false, F::none, Norm}},
         LinkChip::localPeers},
        {"registered without data",
         moduleWith(kSim, 16 | 32 | 64 | 9),
         direct(),
         {{G::cellular, 3, true, F::alert, W}},
         LinkChip::localPeers},
        {"data failing from 4.67+153",
         moduleWith(kSim, kSimGood | 0x4000 | 9, std::nullopt, "4.67+153"),
         direct(),
         {{G::cellular, 3, true, F::alert, W}},
         LinkChip::localPeers},
        {"data failing bit before 4.67+153 means nothing",
         moduleWith(kSim, kSimGood | 0x4000 | 9, std::nullopt, "4.67+152"),
         direct(),
         {{G::cellular, 3, true, F::none, Norm}},
         LinkChip::localPeers},
        {"wifi configured, not joined",
         moduleWith(256),
         direct(),
         {{G::wifi, 0, false, F::slash, W}},
         LinkChip::localPeers},
        {"legacy wifi conflict: dim, no slash",
         moduleWith(256, std::nullopt, std::nullopt, "4.46+128"),
         direct(),
         {{G::wifi, 0, false, F::none, Norm}},
         LinkChip::localPeers},
        {"access point on with wifi configured: no wifi glyph",
         moduleWith(256 | 1024),
         direct(),
         {{G::accessPoint, 0, true, F::none, Norm}},
         LinkChip::localPeers},
        {"cloud disconnected",
         moduleWith(kCloud, std::nullopt, std::nullopt, "4.70+160", CloudPresence::disconnected),
         direct(),
         {{G::cloud, 0, true, F::slash, W}},
         LinkChip::localPeers},
        {"presence unknown while the backend is down",
         moduleWith(kCloud, std::nullopt, std::nullopt, "4.70+160", CloudPresence::connected),
         LinkStripFacts{true, false, std::nullopt},
         {{G::cloud, 0, false, F::none, Norm}},
         LinkChip::localPeers},
        // Reported online in this session, whatever its age: the relay is a road although the
        // module's own flag says nothing of its cloud access.
        {"reported online in this session, cloud flag off: the relay reaches it",
         moduleWith(kWifiOn, std::nullopt, -50, "4.70+160", CloudPresence::connected),
         LinkStripFacts{false, true, kSession},
         {{G::wifi, 3, true, F::none, Norm}},
         LinkChip::none},
        {"remote only: no chip",
         moduleWith(kWifiOn | kCloud, std::nullopt, -50, "4.70+160", CloudPresence::connected),
         LinkStripFacts{false, true, kSession},
         {{G::wifi, 3, true, F::none, Norm}, {G::cloud, 0, true, F::none, Norm}},
         LinkChip::none},
    };
    // Both the whole glyph list, in order, and the chip must match for every row.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const LinkStatusView view = DeviceLinkStatus::compute(*row.module, row.facts);
        EXPECT_EQ(view.glyphs, row.glyphs);
        EXPECT_EQ(view.chip, row.chip);
    }
}

// The "Unreachable" pill says why, in the words a command to the module would fail with.
TEST(DeviceLinkStatusTest, TheUnreachablePillNamesTheCause) {
    // Status 0 with unknown presence: the cloud-access flag is off and there is no report of the
    // module online, so with no local link nothing reaches it.
    const auto cloudOff = moduleWith(0, std::nullopt, std::nullopt, "4.70+160", CloudPresence::unknown);
    EXPECT_EQ(DeviceLinkStatus::compute(*cloudOff, LinkStripFacts{false, true, kSession}).cause,
              QStringLiteral("No local connection to this module, and its cloud access is off"));
    // Cloud access on: only a backend socket that is down closes the cloud road. A module the backend
    // last reported offline still takes a command through the relay, so it is not unreachable.
    const auto cloudOn =
        moduleWith(kCloud, std::nullopt, std::nullopt, "4.70+160", CloudPresence::disconnected);
    // No local link, no backend and no session: the cause names both roads.
    EXPECT_EQ(DeviceLinkStatus::compute(*cloudOn, LinkStripFacts{false, false, std::nullopt}).cause,
              QStringLiteral("Module unreachable on the local network and through the cloud"));
    // The same module with the backend up is not unreachable, although its last reported presence
    // is disconnected.
    EXPECT_NE(DeviceLinkStatus::compute(*cloudOn, LinkStripFacts{false, true, kSession}).chip,
              LinkChip::unreachable);
    // A direct link leaves the cause empty.
    EXPECT_TRUE(DeviceLinkStatus::compute(*cloudOn, direct()).cause.isEmpty());
    // Offline mode keeps to the local network: the cloud road is closed whatever the module allows.
    LinkStripFacts offline{false, true, kSession};
    // Offline mode wins over the backend being up and the module allowing cloud access; the cause
    // names the mode instead.
    offline.mode = AppMode::offline;
    EXPECT_EQ(DeviceLinkStatus::compute(*cloudOn, offline).cause,
              QStringLiteral("Offline Mode - Remote features disabled"));
}

// The screens that were asked for, by name and module.
struct RecordedScreens final : ScreenRegistry {
    // Records name:mid, e.g. showDeviceConnectivitySheet:M1; a screen opened without a mid leaves
    // the part after the colon empty.
    void open(const QString& name, const ScreenArgs& args) override {
        opened << name + QLatin1Char(':') + args.values.value(QStringLiteral("mid")).toString();
    }
    QStringList opened;
};

class DeviceLinkStatusWidgetTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // Registered after the base setup and cleared before the base teardown, so the global
        // never points at a destroyed recorder.
        ScreenRegistry::set(&screens);
    }
    void TearDown() override {
        ScreenRegistry::set(nullptr);
        UiFixture::TearDown();
    }
    RecordedScreens screens;
};

TEST_F(DeviceLinkStatusWidgetTest, WithoutAHubItShowsUnreachableAndOpensTheSheetOfItsModule) {
    // No facts have been applied yet, so the strip reads as unreachable with no glyphs, despite
    // its ethernet and wifi flags.
    DeviceLinkStatus strip(moduleWith(2048 | kWifiOn), window.get());
    strip.show();
    EXPECT_EQ(strip.view().chip, LinkChip::unreachable);
    EXPECT_TRUE(strip.view().glyphs.empty());
    ASSERT_NE(strip.findChild<QWidget*>(QStringLiteral("link-unreachable")), nullptr);
    EXPECT_TRUE(strip.isVisible());
    // The click opens the connectivity sheet for the strip's own module, M1.
    QTest::mouseClick(&strip, Qt::LeftButton);
    EXPECT_EQ(screens.opened, QStringList{QStringLiteral("showDeviceConnectivitySheet:M1")});
}

TEST_F(DeviceLinkStatusWidgetTest, AStripWithNothingToShowTakesNoRoomAndNoClick) {
    DeviceLinkStatus strip(moduleWith(kWifiOn, std::nullopt, -50), window.get());
    strip.show();
    // Reachable only through the cloud (online now, which lets commands take it) with nothing
    // configured: what a hub gives for it.
    auto online = moduleWith(0, std::nullopt, std::nullopt, "4.70+160", CloudPresence::connected);
    // Presence stamped now, so the module counts as online at this moment.
    online->cloud_presence_at = utctime::now();
    strip.applyView(DeviceLinkStatus::compute(*online, LinkStripFacts{false, true, kSession}));
    // An empty view hides the strip, gives a zero size hint and no focus, and the click below
    // opens nothing.
    EXPECT_TRUE(strip.view().isEmpty());
    EXPECT_FALSE(strip.isVisible());
    EXPECT_EQ(strip.sizeHint(), QSize(0, 0));
    EXPECT_EQ(strip.focusPolicy(), Qt::NoFocus);
    QTest::mouseClick(&strip, Qt::LeftButton);
    EXPECT_TRUE(screens.opened.isEmpty());

    // A direct link: the glyphs and the labelled local chip, and a click target again.
    strip.applyView(DeviceLinkStatus::compute(*moduleWith(kWifiOn, std::nullopt, -50), direct()));
    EXPECT_TRUE(strip.isVisible());
    auto* chip = strip.findChild<TransportGlyph*>(QStringLiteral("link-local-chip"));
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->accessibleName(), QStringLiteral("Local connection"));
    // The local chip is sized to kChipGlyphSize.
    EXPECT_EQ(chip->width(), DeviceLinkStatus::kChipGlyphSize);
    // Space opens the sheet, and the list holds one entry because the earlier click on the empty
    // strip opened nothing.
    QTest::keyClick(&strip, Qt::Key_Space);
    EXPECT_EQ(screens.opened, QStringList{QStringLiteral("showDeviceConnectivitySheet:M1")});
}

// The module pages make their strip before they lay it out: it never opens as a window of its own
// (which would take the keyboard from the program) and shows with the page.
TEST_F(DeviceLinkStatusWidgetTest, AStripMadeBeforeItsPageShowsOnlyWithThePage) {
    // Made with no parent, so until it is laid out it is a top-level widget that must stay hidden.
    auto* strip = new DeviceLinkStatus(moduleWith(2048 | kWifiOn));
    EXPECT_FALSE(strip->isVisible());
    // Nothing to show while unplaced, then something again: still no window.
    auto online = moduleWith(0, std::nullopt, std::nullopt, "4.70+160", CloudPresence::connected);
    online->cloud_presence_at = utctime::now();
    // An empty view and then a full one while the strip is unplaced; neither may show it.
    strip->applyView(DeviceLinkStatus::compute(*online, LinkStripFacts{false, true, kSession}));
    strip->applyView(DeviceLinkStatus::compute(*moduleWith(kWifiOn, std::nullopt, -50), direct()));
    EXPECT_FALSE(strip->isVisible());
    // No visible top-level widget may be this strip.
    for (QWidget* top : QApplication::topLevelWidgets()) EXPECT_FALSE(top == strip && top->isVisible());

    QWidget page;
    auto* row = new QHBoxLayout(&page);
    // Adding the strip to the page's layout makes it a child of the page.
    row->addWidget(strip);
    page.show();
    // It shows together with the page and is not a window of its own.
    EXPECT_TRUE(strip->isVisible());
    EXPECT_FALSE(strip->isWindow());
}

}  // namespace
