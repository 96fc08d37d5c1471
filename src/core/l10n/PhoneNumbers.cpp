/*
 * Cleans and checks phone numbers for a selected region. When TAVIK_HAVE_PHONENUMBER is defined it
 * uses the libphonenumber singleton; otherwise a stub knows only US and never validates. strip
 * feeds both report and regionOf. report builds a dial-code-prefixed number and swaps in the E.164
 * form only when the number parses and is valid for the region.
 */
#include "l10n/PhoneNumbers.h"

#include <QRegularExpression>
#include <algorithm>
#include <set>
#include <string>

#include "utils/NumberReader.h"

#ifdef TAVIK_HAVE_PHONENUMBER
#include <phonenumbers/phonenumber.pb.h>
#include <phonenumbers/phonenumberutil.h>
#endif

namespace PhoneNumbers {

#ifdef TAVIK_HAVE_PHONENUMBER
using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberUtil;

namespace {
PhoneNumberUtil& util() { return *PhoneNumberUtil::GetInstance(); }
}  // namespace
#endif

// A "+" is kept wherever it appears, not only at the start.
QString strip(const QString& text) {
    QString out;
    for (const QChar c : NumberReader::asciiDigits(text))
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+')) out.append(c);
    return out;
}

QString dialCode(const QString& regionCode) {
#ifdef TAVIK_HAVE_PHONENUMBER
    const int code = util().GetCountryCodeForRegion(regionCode.toUpper().toStdString());
    return code > 0 ? QStringLiteral("+%1").arg(code) : QString();
#else
    return regionCode.toUpper() == QLatin1String("US") ? QStringLiteral("+1") : QString();
#endif
}

Report report(const QString& text, const QString& regionCode) {
    Report r;
    r.regionCode = regionCode.toUpper();
    r.dialCode = dialCode(r.regionCode);
    const QString stripped = strip(text);
    // Example: "(555) 123" under "us" gives "+1555123" here, and that stays the number unless the
    // library accepts it as valid for US.
    r.number = r.dialCode + stripped;
#ifdef TAVIK_HAVE_PHONENUMBER
    // Empty input is reported with only the dial code and valid left false.
    if (stripped.isEmpty()) return r;
    PhoneNumber number;
    const auto parsed = util().Parse(stripped.toStdString(), r.regionCode.toStdString(), &number);
    if (parsed == PhoneNumberUtil::NO_PARSING_ERROR &&
        util().IsValidNumberForRegion(number, r.regionCode.toStdString())) {
        std::string e164;
        util().Format(number, PhoneNumberUtil::E164, &e164);
        r.number = QString::fromStdString(e164);
        r.valid = true;
    }
#endif
    return r;
}

std::optional<QString> regionOf(const QString& plusText, const QString& currentRegion) {
    const QString stripped = strip(plusText);
    if (!stripped.startsWith(QLatin1Char('+'))) return std::nullopt;
#ifdef TAVIK_HAVE_PHONENUMBER
    PhoneNumber number;
    const auto parsed = util().Parse(stripped.toStdString(), currentRegion.toUpper().toStdString(), &number);
    std::string region;
    if (parsed != PhoneNumberUtil::NO_PARSING_ERROR) {
        // Too short to parse ("+44"): calling codes are prefix-free, so the first one that names a
        // region is the number's.
        const QString digits = stripped.mid(1);
        // Example: "+44" finds no region for 4, then GB for 44; "ZZ" and "001" (unknown and
        // non-geographic) are not accepted as answers.
        for (int len = 1; len <= 3 && len <= digits.size(); ++len) {
            util().GetRegionCodeForCountryCode(digits.left(len).toInt(), &region);
            if (!region.empty() && region != "ZZ" && region != "001") return QString::fromStdString(region);
        }
        return std::nullopt;
    }
    util().GetRegionCodeForNumber(number, &region);
    // A parsed number that matches no region's patterns still yields the main region of its
    // country code.
    if (region.empty() || region == "ZZ") {
        // A number still being typed: the main region of its calling code.
        util().GetRegionCodeForCountryCode(number.country_code(), &region);
    }
    if (region.empty() || region == "ZZ" || region == "001") return std::nullopt;
    return QString::fromStdString(region);
#else
    Q_UNUSED(currentRegion);
    return std::nullopt;
#endif
}

QStringList supportedRegions() {
    QStringList out;
#ifdef TAVIK_HAVE_PHONENUMBER
    std::set<std::string> regions;
    util().GetSupportedRegions(&regions);
    // std::set iterates in ascending order, which is what keeps the list sorted.
    for (const std::string& r : regions) out << QString::fromStdString(r);
#else
    out << QStringLiteral("US");
#endif
    return out;
}

}  // namespace PhoneNumbers
