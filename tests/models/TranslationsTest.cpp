#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTranslator>

#include "ModelTestUtil.h"
#include "models/SensorCM1.h"
#include "models/SensorSM1.h"
#include "models/security/SSSensor.h"
#include "models/security/SSState.h"

namespace {

// Installs one compiled catalogue of the record texts for the lifetime of the object.
class ScopedCatalogue {
public:
    explicit ScopedCatalogue(const char* lang) {
        _ok = _tr.load(QStringLiteral(":/i18n/models_%1.qm").arg(QLatin1String(lang)));
        if (_ok) QCoreApplication::installTranslator(&_tr);
    }
    ~ScopedCatalogue() { QCoreApplication::removeTranslator(&_tr); }
    bool ok() const { return _ok; }

private:
    QTranslator _tr;
    bool _ok = false;
};

TEST(RecordTexts, FollowTheCurrentLanguage) {
    const auto remoteErr = *SensorState2::fromInt(1 + 1 * 16 + 1 * 128);
    const auto notFound = *SensorState2::fromInt(4 + 6 * 128);
    EXPECT_EQ(remoteErr.toStringFa(), "Remote Err");
    EXPECT_EQ(SensorType_t::toStringFa(1), "Temperature & Humidity");
    {
        ScopedCatalogue fa("fa");
        ASSERT_TRUE(fa.ok());
        EXPECT_EQ(remoteErr.toStringFa(), QString::fromUtf8("خطای ارتباط راه دور"));
        EXPECT_EQ(notFound.toStringFa(), QString::fromUtf8("پیدا نشد"));
        EXPECT_EQ(SensorType_t::toStringFa(4), QString::fromUtf8("فاصله"));
        EXPECT_EQ(SensorType_t::toStringFa(5), "%");
        EXPECT_EQ(SSSensorZone::undefined.toLocalized(), QString::fromUtf8("نامشخص"));
        EXPECT_EQ(SSSensor::fromMap(Json::parse(R"({"t":1})")).name, QString::fromUtf8("بی‌نام"));
    }
    {
        ScopedCatalogue de("de");
        ASSERT_TRUE(de.ok());
        EXPECT_EQ(SensorType_t::toStringFa(1), "Temperatur & Luftfeuchtigkeit");
        EXPECT_EQ(SSState::away.localizedLabel(), "Abwesend");
    }
    {
        ScopedCatalogue ar("ar");
        ASSERT_TRUE(ar.ok());
        EXPECT_EQ(SensorType_t::toStringFa(6), QString::fromUtf8("لتر"));
        EXPECT_EQ(SensorType_t::toStringFa(9), "?9");
    }
    EXPECT_EQ(SSRuntimeState::trouble.localizedLabel(), "Trouble");
}

}  // namespace
