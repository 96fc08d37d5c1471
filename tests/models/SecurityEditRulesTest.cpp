/*
 * Tests two pieces of security code. RecentCodes is the timed window that keeps a pushed code lit.
 * SSSensorEditForm turns a sensor entry plus user edits into either a notice or a saved entry.
 * Each save row builds a form from an entry map, applies one edit lambda, calls save, and compares
 * the written map with the expected text through T and N. RecentCodes is driven with explicit
 * millisecond times, so its tests need no clock.
 */
#include <gtest/gtest.h>

#include "models/security/RecentCodes.h"
#include "models/security/SSSensorEditForm.h"
#include "testkit/TestJson.h"

namespace {

// Parses the JSON text with J and reads it as the SSSensor that a form starts from.
SSSensor entry(const char* map) { return SSSensor::fromMap(J(map)); }

// Which codes are lit after a sequence of pushes, at a given time (ms).
TEST(RecentCodes, APushLightsItsCodeFor800MsCountedFromTheLastPush) {
    RecentCodes recent;
    recent.add(4242, 0);
    EXPECT_TRUE(recent.contains(4242));
    EXPECT_FALSE(recent.contains(42));
    // Pushing again at 500 adds a second expiry at 1300 instead of moving the first, so
    // expire(800) reports an end while the code stays lit.
    recent.add(4242, 500);  // the same code again within the window
    recent.expire(799);
    EXPECT_TRUE(recent.contains(4242));
    EXPECT_TRUE(recent.expire(800));     // the first push is over ...
    EXPECT_TRUE(recent.contains(4242));  // ... the second still lights the card
    // 500 + 800 = 1300: after the first push has ended, the earliest pending expiry is the second
    // push's.
    EXPECT_EQ(recent.nextExpiry(), 1300);
    // expire returns true only when some window ends by the given time. A push at t ends at
    // exactly t + 800, so 1300 ends the push made at 500.
    EXPECT_FALSE(recent.expire(1299));
    EXPECT_TRUE(recent.expire(1300));
    EXPECT_FALSE(recent.contains(4242));
    EXPECT_TRUE(recent.empty());
    EXPECT_EQ(recent.nextExpiry(), std::nullopt);
}

// Code 1 pushed at 0 ends at 800, while code 2 pushed at 300 lasts until 1100, so each code keeps
// its own window.
TEST(RecentCodes, DifferentCodesEndApart) {
    RecentCodes recent;
    recent.add(1, 0);
    recent.add(2, 300);
    recent.expire(800);
    EXPECT_FALSE(recent.contains(1));
    EXPECT_TRUE(recent.contains(2));
}

TEST(SSSensorEditForm, NameRule) {
    struct Case {
        QString typed;
        std::optional<QString> error;
    };
    // Only the empty string fails as empty; three blanks pass because the rule does not trim, and
    // 16 characters is still within the limit.
    const Case cases[] = {
        {QString(), QStringLiteral("Name cannot be empty")},
        {QStringLiteral("   "), std::nullopt},  // blanks pass the rule
        {QString(16, QLatin1Char('a')), std::nullopt},
        {QString(17, QLatin1Char('a')), QStringLiteral("Name must be at most 16 characters")},
        {QStringLiteral("Front Door"), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SSSensorEditForm::nameError(c.typed), c.error) << c.typed.toStdString();
}

TEST(SSSensorEditForm, SaveChecksAndResults) {
    struct Case {
        const char* name;
        const char* entry;
        std::function<void(SSSensorEditForm&)> edit;
        QString notice;      // empty when Save returns an entry
        const char* result;  // the returned entry's map
    };
    // Across these rows, save trims the name. It rejects a 17-character name with the generic
    // notice rather than the name rule's text. It needs a zone for sensors and a command for
    // remotes (type 10), and it writes "si" only where the siren differs from the rows' zone
    // default, which is off for panic and on for perimeter.
    const Case cases[] = {
        {"new RF sensor named in perimeter",
         R"({"c":4242,"t":1})",
         [](SSSensorEditForm& f) {
             f.name = QStringLiteral(" Front Door ");
             f.chooseZone(SSSensorZone::perimeter);
         },
         {},
         R"({"c":4242,"n":"Front Door","z":2,"t":1})"},
        {"17 characters", R"({"c":1,"t":1,"z":2})", [](SSSensorEditForm& f) { f.name = QString(17, 'x'); },
         QStringLiteral("Please fill in the required fields"), nullptr},
        {"blank name is saved empty",
         R"({"c":1,"t":1,"z":2})",
         [](SSSensorEditForm& f) { f.name = QStringLiteral("  "); },
         {},
         R"({"c":1,"n":"","z":2,"t":1})"},
        {"sensor without zone", R"({"c":1,"t":1})", [](SSSensorEditForm& f) { f.name = QStringLiteral("A"); },
         QStringLiteral("Zone cannot be empty"), nullptr},
        {"remote without command", R"({"c":9,"t":10})",
         [](SSSensorEditForm& f) { f.name = QStringLiteral("Fob"); },
         QStringLiteral("Command cannot be empty"), nullptr},
        {"remote with a command",
         R"({"c":9,"t":10})",
         [](SSSensorEditForm& f) {
             f.name = QStringLiteral("Fob");
             f.chooseAction(SSRemoteAction::Disarm);
         },
         {},
         R"({"c":9,"n":"Fob","a":2,"t":10})"},
        {"panic turns the siren off",
         R"({"c":1,"n":"P","t":1,"z":2})",
         [](SSSensorEditForm& f) { f.chooseZone(SSSensorZone::panic24h); },
         {},
         R"({"c":1,"n":"P","z":8,"t":1})"},
        {"siren on again after panic is written",
         R"({"c":1,"n":"P","t":1,"z":2})",
         [](SSSensorEditForm& f) {
             // Choosing panic24h turns the siren off; setting siren after it wins because it comes
             // later.
             f.chooseZone(SSSensorZone::panic24h);
             f.siren = true;
         },
         {},
         R"({"c":1,"n":"P","z":8,"t":1,"si":1})"},
        {"perimeter after panic leaves the siren off",
         R"({"c":1,"n":"P","t":1,"z":2})",
         [](SSSensorEditForm& f) {
             f.chooseZone(SSSensorZone::panic24h);
             // Going back to perimeter does not turn the siren back on, so "si":0 is now written.
             f.chooseZone(SSSensorZone::perimeter);
         },
         {},
         R"({"c":1,"n":"P","z":2,"t":1,"si":0})"},
        {"chime 2 is saved as 0, siren 2 as 1",
         R"({"c":1,"n":"P","t":1,"z":2,"ch":2,"si":2})",
         [](SSSensorEditForm&) {},
         {},
         R"({"c":1,"n":"P","z":2,"t":1})"},
        {"undefined zone passes unchanged",
         R"({"c":1,"n":"U","t":0,"z":0})",
         [](SSSensorEditForm&) {},
         {},
         R"({"c":1,"n":"U","z":0,"t":0})"},
        {"a remote's zone passes through",
         R"({"rid":7,"c":9,"n":"Fob","t":10,"a":5,"z":2})",
         [](SSSensorEditForm&) {},
         {},
         R"({"rid":7,"c":9,"n":"Fob","z":2,"a":5,"t":10})"},
    };
    for (const Case& c : cases) {
        // Tags every failure in this iteration, including the ASSERT, with the row name.
        SCOPED_TRACE(c.name);
        SSSensorEditForm form(entry(c.entry));
        c.edit(form);
        const SSSensorEditForm::Result r = form.save();
        EXPECT_EQ(r.notice, c.notice);
        // A mismatch here returns from the whole test, so later rows are skipped rather than
        // reading an entry that is not there.
        ASSERT_EQ(r.entry.has_value(), c.result != nullptr);
        if (r.entry) {
            EXPECT_EQ(T(r.entry->toMap()), N(c.result));
            // Checked on its own because toMap never writes "na"; no row here sets it, and each
            // saved entry carries 0.
            EXPECT_EQ(r.entry->night_active, 0);
        }
    }
}

TEST(SSSensorEditForm, StartsFromTheEntry) {
    // A stored 2 reads as chime off and siren on, the same reading that save writes back.
    const SSSensorEditForm chimeTwo(entry(R"({"c":1,"t":1,"z":2,"ch":2,"si":2})"));
    EXPECT_FALSE(chimeTwo.chime);
    EXPECT_TRUE(chimeTwo.siren);
    // Type 10 makes the form a remote; with no "a" in the entry no action is preselected, so save
    // would ask for a command.
    const SSSensorEditForm fresh(entry(R"({"c":1,"t":10})"));
    EXPECT_TRUE(fresh.isRemote());
    EXPECT_FALSE(fresh.action.has_value());
}

}  // namespace
