/*
 * Checks that record texts are looked up in the catalogue installed at call time: each
 * ScopedCatalogue block switches the language for its own expectations, and the source texts come
 * back outside the blocks.
 */
#include <gtest/gtest.h>

#include "models/SensorCM1.h"
#include "models/SensorSM1.h"
#include "models/security/SSSensor.h"
#include "models/security/SSState.h"
#include "testkit/ScopedCatalogue.h"
#include "testkit/TestJson.h"

namespace {

TEST(RecordTexts, FollowTheCurrentLanguage) {
    const auto remoteErr = *SensorState2::fromInt(1 + 1 * 16 + 1 * 128);
    const auto notFound = *SensorState2::fromInt(4 + 6 * 128);
    // Without a catalogue, the source-language text is returned.
    EXPECT_EQ(remoteErr.toStringFa(), "Remote Err");
    EXPECT_EQ(SensorType_t::toStringFa(1), "Temperature & Humidity");
    {
        ScopedCatalogue fa(QStringLiteral("models"), QStringLiteral("fa"));
        ASSERT_TRUE(fa.ok());
        EXPECT_EQ(remoteErr.toStringFa(), QString::fromUtf8("خطای ارتباط راه دور"));
        EXPECT_EQ(notFound.toStringFa(), QString::fromUtf8("پیدا نشد"));
        EXPECT_EQ(SensorType_t::toStringFa(4), QString::fromUtf8("فاصله"));
        // A unit symbol with no translation is returned as it is.
        EXPECT_EQ(SensorType_t::toStringFa(5), "%");
        EXPECT_EQ(SSSensorZone::undefined.toLocalized(), QString::fromUtf8("نامشخص"));
        EXPECT_EQ(SSSensor::fromMap(Json::parse(R"({"t":1})")).name, QString::fromUtf8("بی‌نام"));
    }
    {
        ScopedCatalogue de(QStringLiteral("models"), QStringLiteral("de"));
        ASSERT_TRUE(de.ok());
        EXPECT_EQ(SensorType_t::toStringFa(1), "Temperatur & Luftfeuchtigkeit");
        EXPECT_EQ(SSState::away.localizedLabel(), "Abwesend");
    }
    {
        ScopedCatalogue ar(QStringLiteral("models"), QStringLiteral("ar"));
        ASSERT_TRUE(ar.ok());
        EXPECT_EQ(SensorType_t::toStringFa(6), QString::fromUtf8("لتر"));
        // A type code with no text gives a question mark followed by the code.
        EXPECT_EQ(SensorType_t::toStringFa(9), "?9");
    }
    // This is checked after every block has closed, so no catalogue stays installed.
    EXPECT_EQ(SSRuntimeState::trouble.localizedLabel(), "Trouble");
}

}  // namespace
