/*
 * Checks the dashboard's alert list: moduleAlerts turns one module's state into alerts in a fixed
 * order of causes, and collectAlerts gathers them over many modules, puts critical alerts first
 * and cuts the list to kMaxAlerts. Modules come from the dashboard_test builders. Reachability is
 * passed in as a callback, built here by reachUnless from a list of module ids that count as down.
 */
#include <gtest/gtest.h>

#include "DashboardTestData.h"
#include "home/DashboardAlerts.h"

namespace {

using namespace dashboard_test;

// Reduces alerts to their titles so a whole ordered list can be checked in one assertion.
QStringList titles(const QList<DashboardAlert>& alerts) {
    QStringList out;
    for (const DashboardAlert& a : alerts) out << a.title;
    return out;
}

// Reachable unless the module's id is in `down`.
DashboardReach reachUnless(QStringList down) {
    // The id list is captured by value, so the callback stays usable after the caller's list is
    // gone.
    return [down](const ModuleVM& m) { return !down.contains(m.mid); };
}

TEST(DashboardAlerts, EachCauseGivesItsAlertInOrder) {
    auto m = module(QStringLiteral("A"), QStringLiteral("Barn"));
    m->douts = std::vector<ModuleDOut>{out(0, 1, QStringLiteral("Siren"))};
    // withSiren points the security config's alarm pin at output 0, the "Siren" output built just
    // above.
    withSiren(*m, 0);
    m->security_runtime_state = SSRuntimeState::alarm;  // the siren alert wins over the alarm alert
    // Status codes: 0 NA, 1 OK, 2 Error, 3 Not connected, 4 Not found.
    m->sensors_v1 = std::vector<SensorVM1>{
        sensor(1, QStringLiteral("Hall"), {}, 2), sensor(2, {}, {}, 3),
        sensor(3, QStringLiteral("Ok"), {}, 1),   sensor(4, QStringLiteral("Na"), {}, 0),
        sensor(5, QStringLiteral("Lost"), {}, 4), sensor(6, QStringLiteral("Quiet"), {})};
    // Of these five legacy readings only two give a water-sensor alert, which is why that title
    // closes the expected list twice; the flag values decide which ones.
    m->sensors_v0 = std::vector<ModuleSensorV0>{level(1, 2), level(1, 5), level(1, 6), level(1, std::nullopt),
                                                level(1, 8)};

    // Module A is down, so the unreachable alert leads, then the siren, then sensor problems in
    // sensor order, then legacy readings.
    const QList<DashboardAlert> alerts = Dashboard::moduleAlerts(*m, reachUnless({"A"}));
    // An unnamed sensor takes the module label: sensor 2 (status 3) gives "Barn needs attention".
    // Statuses OK and NA, and a sensor with no status, give nothing.
    EXPECT_EQ(titles(alerts),
              (QStringList{"Barn is unreachable", "Barn siren is active", "Hall needs attention",
                           "Barn needs attention", "Lost needs attention", "Barn water sensor",
                           "Barn water sensor"}));
    QStringList messages;
    for (const DashboardAlert& a : alerts) messages << a.message;
    EXPECT_EQ(messages,
              (QStringList{"No local connection to this module, and its cloud access is off",
                           "Alarm siren output is on.", "Error", "Disconnected", "Not Found",
                           "The water sensor needs attention.", "The water sensor needs attention."}));
    // The siren alert is critical with the speaker icon, while the unreachable alert is only a
    // warning.
    EXPECT_EQ(alerts[1].severity, DashboardAlertSeverity::critical);
    EXPECT_EQ(alerts[1].icon, DashboardIcon::speaker);
    EXPECT_EQ(alerts[0].severity, DashboardAlertSeverity::warning);

    // Without the siren on, the alarm state speaks.
    auto alarm = module(QStringLiteral("B"), QStringLiteral("Gate"));
    alarm->security_runtime_state = SSRuntimeState::alarm;
    const QList<DashboardAlert> only = Dashboard::moduleAlerts(*alarm, reachUnless({}));
    ASSERT_EQ(only.size(), 1);
    // The title joins the module label, "security" and the runtime state's localized label.
    EXPECT_EQ(only[0].title, QStringLiteral("Gate security ") + SSRuntimeState::alarm.localizedLabel());
    EXPECT_EQ(only[0].message, QStringLiteral("Check zones and siren state."));
    EXPECT_EQ(only[0].severity, DashboardAlertSeverity::critical);

    // A healthy reachable module has none; without a reachability test every module is unreachable.
    auto fine = module(QStringLiteral("C"), QStringLiteral("Fine"));
    EXPECT_TRUE(Dashboard::moduleAlerts(*fine, reachUnless({})).isEmpty());
    // A default-constructed DashboardReach is treated as unreachable for every module.
    EXPECT_EQ(titles(Dashboard::moduleAlerts(*fine, {})), (QStringList{"Fine is unreachable"}));
}

// Nine alerts in module order: four unreachable warnings, Shed's siren (critical) and three sensor
// warnings, then Zone's alarm (critical).
TEST(DashboardAlerts, CriticalAlertsComeFirstBeforeTheCutToSix) {
    ModuleVmList ms;
    for (int i = 0; i < 4; ++i)
        ms.push_back(module(QStringLiteral("U%1").arg(i), QStringLiteral("Lost %1").arg(i)));
    auto late = module(QStringLiteral("S"), QStringLiteral("Shed"));
    late->douts = std::vector<ModuleDOut>{out(0, 1)};
    withSiren(*late, 0);
    late->sensors_v1 =
        std::vector<SensorVM1>{sensor(1, QStringLiteral("S1"), {}, 2), sensor(2, QStringLiteral("S2"), {}, 2),
                               sensor(3, QStringLiteral("S3"), {}, 2)};
    ms.push_back(late);
    auto alarm = module(QStringLiteral("Z"), QStringLiteral("Zone"));
    alarm->security_runtime_state = SSRuntimeState::alarm;
    ms.push_back(alarm);

    const DashboardReach reach = reachUnless({"U0", "U1", "U2", "U3"});
    const QList<DashboardAlert> alerts = Dashboard::collectAlerts(ms, reach);
    ASSERT_EQ(alerts.size(), Dashboard::kMaxAlerts);
    // Both critical alerts survive the cut even though eight warnings come before the last one.
    EXPECT_EQ(titles(alerts),
              (QStringList{"Shed siren is active",
                           QStringLiteral("Zone security ") + SSRuntimeState::alarm.localizedLabel(),
                           "Lost 0 is unreachable", "Lost 1 is unreachable", "Lost 2 is unreachable",
                           "Lost 3 is unreachable"}));

    // Fewer than six: everything, warnings in module order after the critical ones.
    const QList<DashboardAlert> few = Dashboard::collectAlerts(modules({late}), reachUnless({}));
    // Four alerts fit under the limit, so nothing is cut and the critical siren alert still comes
    // first.
    EXPECT_EQ(titles(few), (QStringList{"Shed siren is active", "S1 needs attention", "S2 needs attention",
                                        "S3 needs attention"}));
    // An empty module list gives an empty list, not an error.
    EXPECT_TRUE(Dashboard::collectAlerts({}, reach).isEmpty());
}

}  // namespace
