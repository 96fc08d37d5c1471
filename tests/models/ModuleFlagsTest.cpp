/*
 * Checks ModuleVM's firmware version comparison and the feature gates built on it, the readings of
 * the status and SIM status words, and capability checks from config bits and the module's own
 * switches. It also checks how a backend status record resolves to cloud presence against a
 * FakeNow clock, how cloud access is judged, and which local address is shown. Each view model is
 * built from a config map, a state map and, in some cases, a status record, all through helpers
 * from ViewModelTestUtil.
 */
#include <gtest/gtest.h>

#include "ViewModelTestUtil.h"

namespace {

// Versions compare run of digits by run of digits, as numbers of any length: leading zeros drop
// ("4.007" equals "4.7"), separators and spaces do not matter, and a missing run counts as 0. An
// empty or absent version equals the other empty one and is below any real version.
TEST(FirmwareVersions, CompareByTheirRunsOfDigits) {
    struct Case {
        std::optional<QString> a, b;
        int expected;
    };
    const std::vector<Case> cases = {
        {"4.41+124", "4.41+124", 0},
        {"4.40+200", "4.41+0", -1},
        {"4.41", "4.41+1", -1},
        {"4.41", "4.41+0", 0},
        {"", "", 0},
        {std::nullopt, "", 0},
        {"", "4.00+63", -1},
        {"4.00+63", "", 1},
        {"4.87 (181)", "4.87+181", 0},
        {" 4.10+7 ", "4.9+200", 1},
        {"4.007+1", "4.7+1", 0},
        // Runs too long for any integer type still compare as numbers.
        {"4.123456789012345678901234567890", "4.99999999999999999999", 1},
        {"4.00000000000000000000000000001", "4.2", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ModuleVM::compareFirmwareVersions(c.a, c.b), c.expected)
            << c.a.value_or("<none>").toStdString() << " vs " << c.b.value_or("<none>").toStdString();
        // Swapping the arguments must negate the result.
        EXPECT_EQ(ModuleVM::compareFirmwareVersions(c.b, c.a), -c.expected);
    }
}

TEST(FirmwareGates, OpenAtTheirVersionAndNeverWithoutOne) {
    // Builds a config of the given type with a "v" key only when v is given; with p1 false the
    // model goes through from_config_state_v0 instead.
    const auto at = [](const char* v, int type = 2, bool p1 = true) {
        const std::string config = std::string(R"({"mid":"M","type":)") + std::to_string(type) +
                                   (v ? std::string(R"(,"v":")") + v + "\"" : "") + "}";
        if (p1) return v1(config.c_str(), R"({"mid":"M"})");
        return ModuleVM::from_config_state_v0(cfg(config.c_str()), st(R"({"mid":"M"})"),
                                              WSReconnectStatus::disconnected);
    };
    // Each gate opens exactly at its version: 4.41+124 passes, and one build lower fails.
    EXPECT_TRUE(at("4.41+124").supportsLocalAuth());
    EXPECT_FALSE(at("4.41+123").supportsLocalAuth());
    EXPECT_TRUE(at("4.00+63").supportsWifiNetworkScan());
    EXPECT_TRUE(at("4.03+101").supportsLocalEnrollment());
    // The same version still fails through the protocol 0 path.
    EXPECT_FALSE(at("4.03+101", 2, false).supportsLocalEnrollment());  // protocol 0
    EXPECT_TRUE(at("4.35+119").supportsIfttSecurityState());
    EXPECT_FALSE(at("4.34+200").supportsIfttSecurityState());
    EXPECT_TRUE(at("4.87+181").supportsSchedulePowerLossRecovery());
    EXPECT_FALSE(at("4.87+181", 2, false).supportsSchedulePowerLossRecovery());
    EXPECT_TRUE(at("4.67+153").supportsGprsDataHealth());

    // Without a version, every gate stays closed.
    const ModuleVM none = at(nullptr, 20);
    EXPECT_FALSE(none.supportsLocalAuth());
    EXPECT_FALSE(none.supportsWifiNetworkScan());
    EXPECT_FALSE(none.hasLegacyWifiStaTelemetry());
    EXPECT_TRUE(none.needs_update());  // an HM9 of protocol 1 without a version
    // needs_update holds only for type 20 below 3.12+0 under protocol 1.
    EXPECT_FALSE(at("3.12+0", 20).needs_update());
    EXPECT_TRUE(at("3.11+99", 20).needs_update());
    EXPECT_FALSE(at("3.11+99", 20, false).needs_update());
    EXPECT_FALSE(at("3.11+99", 7).needs_update());
    // Legacy telemetry is the reverse kind of gate, true for versions below 4.46+129 and false for
    // a blank version.
    EXPECT_TRUE(at("4.45+300").hasLegacyWifiStaTelemetry());
    EXPECT_FALSE(at("4.46+129").hasLegacyWifiStaTelemetry());
    EXPECT_FALSE(at("  ").hasLegacyWifiStaTelemetry());

    // The cloud SMS check needs "rt" 2 as well as the version; "rt" 1 fails.
    const auto sms = v1(R"({"mid":"M","type":2,"v":"4.98+192","rt":2})", R"({"mid":"M"})");
    EXPECT_TRUE(sms.canUseIfttCloudSms());
    EXPECT_FALSE(v1(R"({"mid":"M","type":2,"v":"4.98+192","rt":1})", R"({"mid":"M"})").canUseIfttCloudSms());
}

TEST(FirmwareGates, LegacyWifiTelemetryConflictNeedsADirectLinkAndAStationNotConnected) {
    const auto with = [](int64_t s) {
        return v1(R"({"mid":"M","type":2,"v":"4.45+1"})",
                  (R"({"mid":"M","s":)" + std::to_string(s) + "}").c_str());
    };
    // The conflict needs the direct-link argument and status bit 256 without 512 or 1024; for
    // example, 256 | 512 is a connected station, so it gives no conflict.
    EXPECT_TRUE(with(256).hasLegacyWifiStaTelemetryConflict(true));
    EXPECT_FALSE(with(256).hasLegacyWifiStaTelemetryConflict(false));
    EXPECT_FALSE(with(256 | 512).hasLegacyWifiStaTelemetryConflict(true));
    EXPECT_FALSE(with(256 | 1024).hasLegacyWifiStaTelemetryConflict(true));
    EXPECT_FALSE(with(0).hasLegacyWifiStaTelemetryConflict(true));
}

TEST(ModuleFlags, StatusWordReadings) {
    // Bit 256 alone reads as configured but not connected and 768 as connected, while 512 without
    // 256 still reads as not configured.
    EXPECT_EQ(StatusFlags(0).FLAG_VIRT_WIFI_STATE(), WifiVirtualState::notConfigured);
    EXPECT_EQ(StatusFlags(256).FLAG_VIRT_WIFI_STATE(), WifiVirtualState::configuredNotConnected);
    EXPECT_EQ(StatusFlags(768).FLAG_VIRT_WIFI_STATE(), WifiVirtualState::configuredConnected);
    EXPECT_EQ(StatusFlags(512).FLAG_VIRT_WIFI_STATE(), WifiVirtualState::notConfigured);

    const std::vector<std::pair<int64_t, ResetReasonLast>> causes = {
        {0, ResetReasonLast::none},     {1, ResetReasonLast::software},  {2, ResetReasonLast::wdt},
        {3, ResetReasonLast::brownout}, {4, ResetReasonLast::exception}, {5, ResetReasonLast::stackOverflow},
        {6, ResetReasonLast::none},     {7, ResetReasonLast::other}};
    for (const auto& [code, cause] : causes) {
        // The cause sits in the bits from 28 up; the low bits 3 are set to show they do not
        // interfere, code 6 reads as none, and any cause other than none counts as a panic.
        const StatusFlags flags((code << 28) | 3);
        EXPECT_EQ(flags.FLAG_VIRT_RESET_REASON_LAST(), cause) << code;
        EXPECT_EQ(flags.FLAG_VIRT_HAD_LAST_PANIC(), cause != ResetReasonLast::none) << code;
    }
    EXPECT_EQ(StatusFlags().FLAG_VIRT_RESET_REASON_LAST(), ResetReasonLast::none);
    // Default flags read no reset cause and report no bit as set.
    EXPECT_FALSE(StatusFlags().has(1));
}

TEST(ModuleFlags, SignalQualityLabel) {
    const std::vector<std::pair<std::optional<int64_t>, QString>> cases = {{31, "15/15 (100%)"},
                                                                           {16, "0/15 (Unknown)"},
                                                                           {1, "1/15 (7%)"},
                                                                           {9, "9/15 (60%)"},
                                                                           {std::nullopt, "N/A"}};
    // 31 reads as full strength, 16 as unknown, and 1 and 9 as shown; an absent value gives "N/A".
    for (const auto& [bits, label] : cases) EXPECT_EQ(SimStatusFlags(bits).csqLabel(), label);
    // These three bits turn on the modem, registration and IP readings, and leave the SIM and
    // roaming readings off.
    const SimStatusFlags sim(16 | 64 | 4096);
    EXPECT_TRUE(sim.modemOk());
    EXPECT_TRUE(sim.netRegistered());
    EXPECT_TRUE(sim.ipAssigned());
    EXPECT_FALSE(sim.simReady());
    EXPECT_FALSE(sim.roaming());
}

TEST(ModuleFlags, OptimisticCloudSwitchChangesTheHeldModelInPlace) {
    const auto vm = std::make_shared<const ModuleVM>(
        v1(R"({"mid":"M","type":2,"v":"4.03+100"})", R"({"mid":"M","s":256})"));
    EXPECT_FALSE(vm->isCloudAccessEnabled());
    // The flags can be changed through a pointer to a const ModuleVM; set ORs in kRemoteEnabled
    // and clear removes only that bit, leaving 256.
    vm->status_flags->set();
    EXPECT_EQ(vm->status_flags->bits, 256 | StatusFlags::kRemoteEnabled);
    EXPECT_TRUE(vm->isCloudAccessEnabled());
    vm->status_flags->clear();
    EXPECT_EQ(vm->status_flags->bits, 256);
    StatusFlags absent;
    // On default flags, set gives just the remote bit.
    absent.set();
    EXPECT_EQ(absent.bits, StatusFlags::kRemoteEnabled);
}

TEST(ModuleCapabilities, ConfigBitsAndTheModulesOwnSwitches) {
    const auto with = [](const char* extra, const char* state = R"({"mid":"M"})") {
        return v1((std::string(R"({"mid":"M","type":2)") + extra + "}").c_str(), state);
    };
    // "sc" 1 grants scheduling and 2 does not.
    EXPECT_TRUE(with(R"(,"cf":4)").hasSchedCapability());
    EXPECT_TRUE(with(R"(,"sc":1)").hasSchedCapability());
    EXPECT_FALSE(with(R"(,"sc":2)").hasSchedCapability());
    EXPECT_TRUE(with(R"(,"ss":1)").hasSecuritySystemCapability());
    EXPECT_TRUE(with(R"(,"mqe":1)").hasMqttCapability());
    EXPECT_TRUE(with(R"(,"rs":1)").hasModbusSlaveCapability());
    // SIM hardware shows either through state bit 1048576 or through config bit 1.
    EXPECT_TRUE(with("", R"({"mid":"M","s":1048576})").hasSimHardware());
    EXPECT_TRUE(with(R"(,"cf":1)").hasSimHardware());
    EXPECT_TRUE(with(R"(,"cf":2048)").hasIrReceiveCapability());
    EXPECT_TRUE(with(R"(,"cf":1024)").hasIrReceiveCapability());
    // Bit 1024 alone counts as IR receive, but 5120 (1024 | 4096) is read as transmit only.
    EXPECT_FALSE(with(R"(,"cf":5120)").hasIrReceiveCapability());  // IR with transmit only
    EXPECT_TRUE(with(R"(,"cf":5120)").hasIrTransmitCapability());
    EXPECT_TRUE(with(R"(,"cf":16384)").hasRfCodeLibraryCapability());
    EXPECT_TRUE(with(R"(,"cf":65536)").supportsRemoteDirectNotifications());
    // Bit 128 grants the IFTT capability and not Ethernet.
    EXPECT_FALSE(with(R"(,"cf":128)").hasEthernetCapability());
    EXPECT_TRUE(with(R"(,"cf":128)").hasIfttCapability());
}

class Presence : public ::testing::Test {
protected:
    // Kept alive for each test; report times are given in seconds before its now.
    FakeNow _now;

    // Builds a status record observed the given seconds ago, with an optional receipt time and
    // stale mark.
    static BStatM report(bool online, int64_t observedSecondsAgo,
                         std::optional<int64_t> receivedSecondsAgo = {}, bool stale = false) {
        Json m{{"t", "bstat"},
               {"mid", "M"},
               {"online", online},
               {"observedAt", FakeNow::iso(-observedSecondsAgo)}};
        if (stale) m["stale"] = true;
        if (receivedSecondsAgo) m["_backendReceivedAt"] = FakeNow::iso(-*receivedSecondsAgo);
        return bstat(m);
    }
};

TEST_F(Presence, ResolvesFromTheRecordAndItsReceipt) {
    // No record, or a stale one, resolves to unknown.
    EXPECT_EQ(ModuleVM::resolveCloudPresence(nullptr).presence, CloudPresence::unknown);
    const BStatM stale = report(true, 0, 0, true);
    EXPECT_EQ(ModuleVM::resolveCloudPresence(&stale).presence, CloudPresence::unknown);

    // Observed 200 s ago with no receipt, the record is too old, and the module counts as offline.
    const BStatM old = report(true, 200);
    EXPECT_EQ(ModuleVM::resolveCloudPresence(&old).presence, CloudPresence::unknown);
    EXPECT_TRUE(v1(R"({"mid":"M","type":2})", R"({"mid":"M"})", &old).offline.value());

    // With a receipt time, the same old record resolves to connected and carries both times.
    const BStatM received = report(true, 200, 200);
    const ResolvedCloudPresence r = ModuleVM::resolveCloudPresence(&received);
    EXPECT_EQ(r.presence, CloudPresence::connected);
    EXPECT_EQ(r.observedAt, FakeNow::utc(-200));
    EXPECT_EQ(r.receivedAt, FakeNow::utc(-200));
    const auto vm = v1(R"({"mid":"M","type":2})", R"({"mid":"M"})", &received);
    EXPECT_EQ(vm.cloudPresence(), CloudPresence::unknown);  // too old to count on its own
    // Effective presence is connected only when the first argument is true and the session start
    // is at or before the receipt: -300 is before the receipt at -200, and -100 is after it.
    EXPECT_EQ(vm.effectiveCloudPresence(true, FakeNow::utc(-300)), CloudPresence::connected);
    EXPECT_EQ(vm.effectiveCloudPresence(true, FakeNow::utc(-100)), CloudPresence::unknown);
    EXPECT_EQ(vm.effectiveCloudPresence(false, FakeNow::utc(-300)), CloudPresence::unknown);
    EXPECT_EQ(vm.effectiveCloudPresence(true, std::nullopt), CloudPresence::unknown);
    EXPECT_FALSE(vm.offline.value());

    // An "online" false record resolves to disconnected; no record at all also counts as offline.
    const BStatM offline = bstat(Json{{"mid", "M"}, {"online", false}, {"uat", FakeNow::iso(0)}});
    EXPECT_EQ(ModuleVM::resolveCloudPresence(&offline).presence, CloudPresence::disconnected);
    EXPECT_TRUE(v1(R"({"mid":"M","type":2})", R"({"mid":"M"})", &offline).offline.value());
    EXPECT_TRUE(v1(R"({"mid":"M","type":2})", R"({"mid":"M"})").offline.value());
}

TEST_F(Presence, FreshnessWindowIsInclusive) {
    const auto presenceAt = [](int64_t secondsAgo) {
        const BStatM b =
            bstat(Json{{"mid", "M"}, {"online", true}, {"observedAt", FakeNow::iso(-secondsAgo)}});
        return v1(R"({"mid":"M","type":2})", R"({"mid":"M"})", &b).cloudPresence();
    };
    // A record counts up to 180 s old and up to 30 s in the future, both limits included.
    EXPECT_EQ(presenceAt(180), CloudPresence::connected);
    EXPECT_EQ(presenceAt(181), CloudPresence::unknown);
    EXPECT_EQ(presenceAt(-30), CloudPresence::connected);
    EXPECT_EQ(presenceAt(-31), CloudPresence::unknown);
}

TEST_F(Presence, ReceiptAtTheSessionStartCounts) {
    const BStatM b = report(true, 500, 400);
    const auto vm = v1(R"({"mid":"M","type":2})", R"({"mid":"M"})", &b);
    // A session start equal to the receipt time counts; 1 ms later does not.
    EXPECT_EQ(vm.effectiveCloudPresence(true, FakeNow::utc(-400)), CloudPresence::connected);
    const UtcTime justAfter = FakeNow::utc(-400) + std::chrono::milliseconds{1};
    EXPECT_EQ(vm.effectiveCloudPresence(true, justAfter), CloudPresence::unknown);
}

TEST_F(Presence, CloudAccessByFlagVersionOrNetwork) {
    const BStatM b = report(true, 10);
    struct Case {
        const char* config;
        const char* state;
        bool withPresence, enabled, configured;
    };
    // From 4.03+100, status bit 4194304 both enables and configures cloud access, and "network" 2
    // alone does neither. Below that version "network" 2 does both. A fresh presence record
    // enables access, and configures it only when the version is absent and "network" is not 1.
    const std::vector<Case> cases = {
        {R"({"mid":"M","type":2,"v":"4.03+100"})", R"({"mid":"M","s":4194304})", false, true, true},
        {R"({"mid":"M","type":2,"v":"4.03+100","network":2})", R"({"mid":"M","s":0})", false, false, false},
        {R"({"mid":"M","type":2,"v":"4.03+100"})", R"({"mid":"M","s":0})", true, true, false},
        {R"({"mid":"M","type":2,"v":"4.02+1","network":2})", R"({"mid":"M","s":0})", false, true, true},
        {R"({"mid":"M","type":2,"network":1})", R"({"mid":"M"})", true, true, false},
        {R"({"mid":"M","type":2})", R"({"mid":"M"})", true, true, true},
        {R"({"mid":"M","type":2})", R"({"mid":"M"})", false, false, false},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        const auto vm = v1(c.config, c.state, c.withPresence ? &b : nullptr);
        EXPECT_EQ(vm.isCloudAccessEnabled(), c.enabled) << i;
        EXPECT_EQ(vm.isCloudAccessConfigured(), c.configured) << i;
    }
}

TEST(ModuleAddresses, EthernetWinsWhileConnected) {
    struct Case {
        const char* state;
        std::optional<QString> ip, wifi, eip;
        bool hasLocal;
    };
    const std::vector<Case> cases = {
        {R"({"mid":"M","s":2048,"ip":"10.0.0.5","eip":"10.0.0.6"})", "10.0.0.6", "10.0.0.5", "10.0.0.6",
         true},
        {R"({"mid":"M","s":0,"ip":"10.0.0.5","eip":"10.0.0.6"})", "10.0.0.5", "10.0.0.5", "10.0.0.6", true},
        {R"j({"mid":"M","ip":"(IP unset)","eip":"10.0.0.6"})j", "10.0.0.6", std::nullopt, "10.0.0.6", true},
        {R"j({"mid":"M","ip":"(IP unset)"})j", "(IP unset)", std::nullopt, std::nullopt, false},
        {R"({"mid":"M","ip":""})", "", std::nullopt, std::nullopt, false},
        {R"({"mid":"M"})", std::nullopt, std::nullopt, std::nullopt, false},
    };
    for (const auto& c : cases) {
        const auto vm = v1(R"({"mid":"M","type":2})", c.state);
        EXPECT_EQ(vm.ip, c.ip) << c.state;
        EXPECT_EQ(vm.wifi_ip, c.wifi) << c.state;
        EXPECT_EQ(vm.eip, c.eip) << c.state;
        EXPECT_EQ(vm.hasLocalIp(), c.hasLocal) << c.state;
    }
}

}  // namespace
