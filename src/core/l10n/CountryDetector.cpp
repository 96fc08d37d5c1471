/*
 * Guesses a two-letter country code from the user's locale names and UTC offset. detectCountryCode
 * takes the region of the first locale name that has one, falling back to the primary locale, and
 * the region of the offset from a fixed table. Each becomes a weighted Vote, votes for the same
 * code are merged, and the highest total wins. normalizeCountryCode is the gate every code passes,
 * so a result is always two upper-case letters A to Z.
 */
#include "l10n/CountryDetector.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <map>
#include <vector>

#include "platform/Clock.h"

namespace CountryDetectorService {

namespace {

// A candidate code: total is the summed weight of all sources naming it, and order is the lowest
// order among them, used to break ties.
struct Vote {
    QString code;
    double total = 0;
    int order = 0;
};

// A raw value that does not normalise casts no vote. A second vote for a known code adds its
// weight, so locale and offset agreeing give 2.3.
void addVote(std::vector<Vote>& votes, const std::optional<QString>& raw, double weight, int order) {
    const std::optional<QString> code = raw ? normalizeCountryCode(*raw) : std::nullopt;
    if (!code) return;
    for (Vote& v : votes) {
        if (v.code != *code) continue;
        v.total += weight;
        if (order < v.order) v.order = order;
        return;
    }
    votes.push_back({*code, weight, order});
}

// Returns the input untouched when it is not in the table; normalizeCountryCode trims and
// upper-cases it afterwards.
QString replaceWithdrawn(const QString& code) {
    static const std::map<QString, QString> kReplaced{
        {QStringLiteral("BU"), QStringLiteral("MM")}, {QStringLiteral("DD"), QStringLiteral("DE")},
        {QStringLiteral("FX"), QStringLiteral("FR")}, {QStringLiteral("TP"), QStringLiteral("TL")},
        {QStringLiteral("YD"), QStringLiteral("YE")}, {QStringLiteral("ZR"), QStringLiteral("CD")}};
    const auto it = kReplaced.find(code.trimmed().toUpper());
    return it == kReplaced.end() ? code : it->second;
}

}  // namespace

std::optional<QString> normalizeCountryCode(const QString& code) {
    static const QRegularExpression kPattern(QStringLiteral("^[A-Z]{2}$"));
    const QString c = code.trimmed().toUpper();
    if (!kPattern.match(c).hasMatch()) return std::nullopt;
    return c;
}

std::optional<QString> regionOfLocale(const QString& localeName) {
    // "en_US.UTF-8@euro" and "zh-Hant-TW": the region is the first subtag after the language that
    // is not a four-letter script.
    QString name = localeName.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    name.replace(QLatin1Char('-'), QLatin1Char('_'));
    const QStringList parts = name.split(QLatin1Char('_'), Qt::SkipEmptyParts);
    // Only the first non-script subtag is tried: for "es_419" the digits fail normalisation and
    // the result is none, with no later subtag looked at.
    for (int i = 1; i < parts.size(); ++i) {
        if (parts[i].size() == 4) continue;  // script
        return normalizeCountryCode(replaceWithdrawn(parts[i]));
    }
    return std::nullopt;
}

std::optional<QString> regionOfUtcOffset(int utcOffsetMinutes) {
    static const std::map<int, const char*> kZones{
        {-720, "US"}, {-660, "AS"}, {-600, "US"}, {-570, "PF"}, {-540, "US"}, {-480, "US"}, {-420, "US"},
        {-360, "US"}, {-300, "US"}, {-270, "VE"}, {-240, "BR"}, {-210, "CA"}, {-180, "AR"}, {-120, "BR"},
        {-60, "CV"},  {0, "GB"},    {60, "FR"},   {120, "GR"},  {210, "IR"},  {240, "AE"},  {270, "AF"},
        {300, "PK"},  {330, "IN"},  {345, "NP"},  {360, "BD"},  {390, "MM"},  {420, "TH"},  {480, "CN"},
        {525, "AU"},  {540, "JP"},  {570, "AU"},  {600, "AU"},  {630, "AU"},  {660, "SB"},  {720, "NZ"},
        {765, "NZ"},  {780, "FJ"},  {840, "KI"}};
    const auto it = kZones.find(utcOffsetMinutes);
    if (it == kZones.end()) return std::nullopt;
    return normalizeCountryCode(QString::fromLatin1(it->second));
}

// Example: locales ["de_DE"] with offset 60 give DE at 1.0 and FR at 1.3, so FR wins; "en_GB" with
// offset 0 has both naming GB, which wins at 2.3.
std::optional<QString> detectCountryCode(const QStringList& preferredLocales, const QString& primaryLocale,
                                         int utcOffsetMinutes) {
    std::optional<QString> localeVote;
    for (const QString& name : preferredLocales) {
        localeVote = regionOfLocale(name);
        if (localeVote) break;
    }
    if (!localeVote) localeVote = regionOfLocale(primaryLocale);

    std::vector<Vote> votes;
    addVote(votes, localeVote, 1.0, 0);
    addVote(votes, regionOfUtcOffset(utcOffsetMinutes), 1.3, 1);
    if (votes.empty()) return std::nullopt;

    double bestTotal = -1.0;
    int bestOrder = 9999;
    std::optional<QString> winner;
    for (const Vote& v : votes) {
        // The 0.0001 margin treats totals that differ only by rounding as equal, and then the
        // lower order (the locale's vote) wins.
        if (v.total > bestTotal + 0.0001) {
            winner = v.code;
            bestTotal = v.total;
            bestOrder = v.order;
        } else if (std::abs(v.total - bestTotal) <= 0.0001 && v.order < bestOrder) {
            winner = v.code;
            bestOrder = v.order;
        }
    }
    return winner;
}

std::optional<QString> detectCountryCode() {
    const QLocale system = QLocale::system();
    // Whole minutes, rounded toward zero.
    const int offsetMinutes = Clock::now().toTimeZone(Clock::zone()).offsetFromUtc() / 60;
    return detectCountryCode(system.uiLanguages(), system.name(), offsetMinutes);
}

}  // namespace CountryDetectorService
