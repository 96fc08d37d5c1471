#pragma once

#include <QString>
#include <vector>

#include "models/CodeTable.h"
#include "models/Document.h"

// Kind of a sensor or of one of its value channels.
class SensorType_t final : public CodeTable<SensorType_t> {
public:
    static const SensorType_t NA, TemperatureHumidity, Temperature, Humidity, WaterLevel_raw,
        WaterLevel_percent, WaterLevel_liter, WaterLevel_power, Test;

    // Nothing or a code outside the table gives nothing.
    static std::optional<SensorType_t> fromInt(std::optional<int64_t> code) { return find(code); }
    // The kind label in the current language; "?" and the code for a code outside the table.
    static QString toStringFa(int64_t code);
    QString toStringFa() const { return toStringFa(code()); }
    QString toString() const;  // "{v:2, n:Temperature}"

private:
    friend class CodeTable<SensorType_t>;
    constexpr explicit SensorType_t(int row) : CodeTable(row) {}
    static const CodeEntry* entries();
    static int count();
};

class SensorSubtype_t final : public CodeTable<SensorSubtype_t> {
public:
    static const SensorSubtype_t SensorSubtype_NA, SensorSubtype_WL_CUBIC, SensorSubtype_WL_CYL_VER,
        SensorSubtype_WL_CYL_HOR, SensorSubtype_TH_ATH10;

    static std::optional<SensorSubtype_t> fromInt(std::optional<int64_t> code) { return find(code); }
    QString toString() const;  // "{v:40, n:SensorSubtype_WL_CUBIC}"

private:
    friend class CodeTable<SensorSubtype_t>;
    constexpr explicit SensorSubtype_t(int row) : CodeTable(row) {}
    static const CodeEntry* entries();
    static int count();
};

// One value channel of a sensor configuration. Its id is neither read nor written.
class SensorValue final : public Document {
public:
    std::optional<QString> name;       // "n"
    std::optional<double> value;       // "v": current value
    std::optional<SensorType_t> type;  // "t"
    std::optional<int64_t> m;          // "m": value pattern of a virtual value
    std::optional<double> lo;          // "lo": low bound
    std::optional<double> hi;          // "hi": high bound
    std::optional<double> d;           // "d": step
    std::optional<double> p;           // "p": period
    std::optional<double> j;           // "j": noise

    static SensorValue fromMap(const Json& map);
    Json toMap() const override;
    QString toString() const override;
};

// Input and output range of a sensor ("cd"). Its id is neither read nor written.
class SensorConstrainData final : public Document {
public:
    std::optional<int64_t> imx, imn, omx, omn;  // input max/min, output max/min

    static SensorConstrainData fromMap(const Json& map);
    // Always the four keys, unset ones as null.
    Json toMap() const override;
    QString toString() const override;
};

// Look-up table of a sensor ("lut").
class LutData final {
public:
    std::optional<std::vector<double>> x, y;

    static LutData fromMap(const Json& map);
    Json toMap() const;
    QString toString() const;
};

// Tank geometry of a level sensor ("tarno").
class TarnoData final {
public:
    std::optional<int64_t> t;  // tank kind
    std::optional<double> max, min, vol, ts, te;

    static TarnoData fromMap(const Json& map);
    Json toMap() const;
    QString toString() const;
};

// One item of a module's "sensors" collection.
class SensorCM1 final : public Document {
public:
    std::optional<SensorConstrainData> cd;           // "cd"
    std::optional<QString> name;                     // "n"
    std::optional<SensorType_t> type;                // "t"
    std::optional<SensorSubtype_t> subtype;          // "st"
    std::optional<int64_t> p;                        // "p" (a virtual sensor carries 50)
    std::optional<int64_t> s;                        // "s": configured status code
    std::optional<int64_t> cl;                       // "cl": configured local quality code
    std::optional<int64_t> cr;                       // "cr": configured remote quality code
    std::optional<int64_t> pe;                       // "pe": configured pulse error flag
    std::optional<std::vector<SensorValue>> values;  // "values"
    std::optional<LutData> lut;                      // "lut", only when an object
    std::optional<TarnoData> tarno;                  // "tarno", only when an object

    // The item parser of the "sensors" collection; throws JsonTypeError on a value of the wrong kind.
    static SensorCM1 fromMap(const Json& map);
    Json toMap() const override;
    QString toString() const override;
};
