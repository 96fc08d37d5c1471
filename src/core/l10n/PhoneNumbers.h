#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Phone numbers and country dial codes for the sign-in screen, from the phone-number metadata.
namespace PhoneNumbers {

// What the phone field reports for a text under a selected region.
struct Report {
    // The number in E.164 form when it is valid for the region, else the region's dial code
    // followed by the text's digits and "+" signs.
    QString number;
    QString dialCode;  // "+98"
    QString regionCode;
    bool valid = false;
};

// Every character but digits and "+" removed; Persian and Arabic-Indic digits given as ASCII.
QString strip(const QString& text);
Report report(const QString& text, const QString& regionCode);
// The region a text starting with "+" belongs to, or none.
std::optional<QString> regionOf(const QString& plusText, const QString& currentRegion);
// "+" and the country calling code of a region ("+1" for US), empty for an unknown region.
QString dialCode(const QString& regionCode);
// The regions the metadata knows, sorted by code.
QStringList supportedRegions();

}  // namespace PhoneNumbers
