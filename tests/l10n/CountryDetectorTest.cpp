// The country guess of the sign-in page and the phone number rules it relies on.
#include <gtest/gtest.h>

#include "l10n/CountryDetector.h"
#include "l10n/PhoneNumbers.h"

namespace {

using CountryDetectorService::detectCountryCode;

// One guess: preferred locales in order, the primary locale, the UTC offset in minutes, and the
// country expected, or none.
struct GuessCase {
    const char* name;
    QStringList locales;
    QString primary;
    int offsetMinutes;
    std::optional<QString> expected;
};

// When the offset is in the table, the time zone's country is expected even against a locale
// region, as en_US at offset 0 gives GB and zh-Hant-TW at 480 gives CN. The locale region decides
// when the offset is not in the table, as with 999, 17 or 7. The first preferred locale that has a
// region beats the primary one.
TEST(CountryDetector, LocaleAndTimeZoneVotes) {
    const GuessCase cases[] = {
        {"time zone beats a different locale", {"en_US"}, "en_US", 0, "GB"},
        {"both votes agree", {"fa_IR"}, "fa_IR", 210, "IR"},
        {"locale without a two-letter region", {"es_419"}, "es_419", 60, "FR"},
        {"no region and an offset outside the table", {"en"}, "C", 180, std::nullopt},
        {"withdrawn region DD votes DE", {"de_DD"}, "", -150, "DE"},
        {"withdrawn region ZR votes CD", {"fr-ZR"}, "", 17, "CD"},
        {"half-hour offset west", {}, "", -210, "CA"},
        {"quarter-hour offset east", {}, "", 345, "NP"},
        {"lower-case region normalises", {"en_gb"}, "", 999, "GB"},
        {"first preferred locale with a region wins", {"en", "de-AT", "fr_FR"}, "fr_FR", 999, "AT"},
        {"primary locale when no preferred one has a region", {"en", "fa"}, "de_CH", 999, "CH"},
        {"script subtag skipped", {"zh-Hant-TW"}, "", 480, "CN"},
        {"encoding suffix ignored", {"pt_BR.UTF-8"}, "", -180, "AR"},
        {"locale alone", {"ja_JP"}, "", 7, "JP"},
        {"time zone alone", {}, "", 330, "IN"},
    };
    // Each failing case is reported with its description.
    for (const GuessCase& c : cases)
        EXPECT_EQ(detectCountryCode(c.locales, c.primary, c.offsetMinutes), c.expected) << c.name;
}

TEST(CountryDetector, NormalisedCodesOnly) {
    using CountryDetectorService::normalizeCountryCode;
    EXPECT_EQ(normalizeCountryCode(QStringLiteral(" gb ")), QStringLiteral("GB"));
    // An empty code, one or three letters, a digit, a non-ASCII letter and a numeric region are
    // all rejected.
    for (const char* bad : {"", "G", "GBR", "4X", "É1", "419"})
        EXPECT_FALSE(normalizeCountryCode(QString::fromUtf8(bad))) << bad;
}

// A leading "+" is what makes the text a prefix. The current region does not override it: +1 with
// DE still gives US.
TEST(PhoneNumbers, PrefixesNameTheirRegion) {
    struct Case {
        const char* text;
        const char* current;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"+49 30 1234567", "US", "DE"},
        {"+4930", "US", "DE"},
        {"+98 912 123 4567", "US", "IR"},
        {"+1 202 555 0100", "DE", "US"},
        {"+44", "US", "GB"},
        {"4930 1234567", "US", std::nullopt},  // no "+": not a prefix
        {"+", "US", std::nullopt},
        {"+999", "US", std::nullopt},  // no such calling code
    };
    // Without the phone metadata, fewer than two regions are supported, so the test is skipped
    // rather than failed.
    if (PhoneNumbers::supportedRegions().size() < 2) GTEST_SKIP() << "built without phone-number metadata";
    for (const Case& c : cases)
        EXPECT_EQ(PhoneNumbers::regionOf(QString::fromLatin1(c.text), QString::fromLatin1(c.current)),
                  c.expected)
            << c.text;
}

TEST(PhoneNumbers, AValidNumberIsReportedInE164Form) {
    if (PhoneNumbers::supportedRegions().size() < 2) GTEST_SKIP() << "built without phone-number metadata";
    struct Case {
        const char* text;
        const char* region;
        const char* number;
        bool valid;
    };
    // Valid input comes back in E.164 form. Invalid input keeps the typed characters behind the
    // region's dial code, so "+98 912 123 4567" for US reads "+1+989121234567".
    const Case cases[] = {
        // The national trunk prefix is dropped and the dial code put in front, whatever was typed.
        {"0912 123-4567", "IR", "+989121234567", true},
        {"(030) 1234 5678", "DE", "+493012345678", true},
        {"+98 912 123 4567", "IR", "+989121234567", true},
        // Not valid for the selected region: the dial code and the digits as typed.
        {"0912 123", "IR", "+980912123", false},
        {"+98 912 123 4567", "US", "+1+989121234567", false},
    };
    for (const Case& c : cases) {
        const PhoneNumbers::Report r =
            PhoneNumbers::report(QString::fromLatin1(c.text), QString::fromLatin1(c.region));
        EXPECT_EQ(r.number, QString::fromLatin1(c.number)) << c.text;
        EXPECT_EQ(r.valid, c.valid) << c.text;
        // In every case here, regionCode is the region asked for, valid or not.
        EXPECT_EQ(r.regionCode, QString::fromLatin1(c.region));
    }
    // dialCode takes a lower-case region and gives an empty string for a region it does not know.
    EXPECT_EQ(PhoneNumbers::dialCode(QStringLiteral("ir")), QStringLiteral("+98"));
    EXPECT_EQ(PhoneNumbers::dialCode(QStringLiteral("ZZ")), QString());
}

}  // namespace
