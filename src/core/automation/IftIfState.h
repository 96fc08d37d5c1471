#pragma once

#include <QHash>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "automation/IfBase.h"
#include "records/IRCodeM.h"
#include "records/RFCodeM.h"

// A time of day as the condition editor holds it.
struct ClockTime {
    int hour = 0;
    int minute = 0;
    bool operator==(const ClockTime&) const = default;
};

// One row of the input, output, sensor and Internet cards (and one loaded condition of those kinds).
struct DioFieldState {
    bool selected = false;
    // Inputs and outputs: 1 On, 0 Off; Internet: 1 connected, 0 disconnected; sensor: 1 greater
    // than, 0 less than.
    std::optional<int> value;
    QString threshold;  // sensor rows: as typed
    QString hold;       // hold time in seconds, as typed
    // A loaded condition of a kind no card edits (temperature, humidity, level meter): returned as
    // it was read.
    std::shared_ptr<const IfDIO> kept;
};

// The cards the condition editor shows for a module, each by its own gate.
struct ConditionCards {
    bool input = false;
    bool output = false;
    bool sensor = false;
    bool internet = true;
    bool timeRange = false;
    bool security = false;
    bool rf = false;
    bool ir = false;
};

// What a code-list request brought back: the codes, or the error text of a failed load.
template <class Code>
struct CodeListReply {
    std::optional<std::vector<Code>> codes;  // set when the load succeeded
    QString error;                           // the failure's text otherwise
};

// The state of the condition editor: one AND group of a rule's conditions being edited. It is
// filled from the group, changed by the cards and turned back into a new list of conditions on Save.
// It holds no widgets and sends nothing; the screen is a thin layer over it.
class IftIfState final {
public:
    // --- rows ---
    struct Row {
        QString key;
        IfType kind;
        int64_t id = 0;
        std::optional<int64_t> index;  // sensor rows: the value index
        DioFieldState field;
    };

    // "<kind name>:<id>:<value index or nothing>".
    static QString key(IfType kind, int64_t id, std::optional<int64_t> index = std::nullopt);
    // The row of that key, appended with initial values when there is none.
    DioFieldState& ensure(IfType kind, int64_t id, std::optional<int64_t> index = std::nullopt);
    DioFieldState* field(const QString& key);
    const DioFieldState* field(const QString& key) const;
    const std::vector<Row>& rows() const { return _fields; }

    // Fills the state from the group; later conditions overwrite what earlier ones set.
    void hydrateFromIff(const std::vector<IfPtr>& group);

    // A state control: the new value, the row on exactly when it is set.
    void setRowValue(const QString& key, std::optional<int> value);
    // A sensor row's switch: on keeps its comparison (greater than when none), off clears it.
    void switchSensorRow(const QString& key, bool on);
    // How many of these rows are on.
    int selectedCount(const std::vector<QString>& keys) const;

    // The value a state pill gives when tapped: none when it shows selected, else its own value.
    static std::optional<int> tapPill(std::optional<int> current, int pill);

    // --- time range ---
    bool trEnabled = false;
    ClockTime trStart{8, 0};
    ClockTime trEnd{18, 0};
    int64_t trDays = 127;  // bit 0 Saturday .. bit 6 Friday, as stored (higher bits kept)
    bool trInverted = false;

    void toggleDay(int day);  // 0 Saturday .. 6 Friday
    // "08:00 – 18:00 · daily" in the current language, " Inverted" appended when inverted: the
    // window (timeRangeWindow) and the days (timeRangeDays).
    QString timeRangeSummary() const;
    QString timeRangeWindow() const;  // "08:00 – 18:00"
    QString timeRangeDays() const;    // "daily", "2 days Inverted"

    // --- security ---
    bool securityModeEnabled = false;
    std::optional<int64_t> securityMode;
    QString securityModeHold;
    bool alarmEnabled = false;
    std::optional<int64_t> alarm;
    QString alarmHold;

    // --- RF ---
    bool rfEnabled = false;
    std::optional<int64_t> rfRid;
    std::optional<int64_t> rfCode;
    std::optional<int64_t> rfTimeout;
    bool rfLoading = false;
    std::optional<QString> rfError;
    std::vector<RFCodeM> rfCodes;

    // Remote id, else raw code, else 0.
    static int64_t rfIdentity(const RFCodeM& code);
    // The current choice's identity (remote id, else raw code), or none.
    std::optional<int64_t> rfChoice() const;
    // The fetched codes and, when the choice is none of them, an entry standing for it.
    std::vector<RFCodeM> shownRfCodes() const;
    // Picks the fetched code of that identity; any other value (the entry standing for the current
    // choice) keeps the choice.
    void pickRf(int64_t identity);

    // --- IR ---
    bool irEnabled = false;
    std::optional<int64_t> irCodeId;
    std::optional<int64_t> irHash;
    bool irLoading = false;
    std::optional<QString> irError;
    std::vector<IRCodeM> irCodes;

    // The fetched codes and, when the chosen id is none of them, an entry standing for it.
    std::vector<IRCodeM> shownIrCodes() const;
    void pickIr(int64_t id);
    // "Hash 0x0000004D" while only the hash of the choice is known.
    std::optional<QString> irHashLine() const;

    // --- code lists ---
    enum class LoadStart { ignored, refused, send };
    // Before a list request: ignored while one runs; RF without a connected local socket is refused
    // with "Local connection required" and nothing is sent.
    LoadStart beginRfLoad(bool localConnected);
    LoadStart beginIrLoad();
    // After the request: a failed RF load offers the stored configuration's codes (`stored`) instead;
    // a loaded IR list finds the chosen code's id by its hash when only the hash is known.
    void finishRfLoad(const CodeListReply<RFCodeM>& reply, const std::optional<std::vector<RFCodeM>>& stored);
    void finishIrLoad(const CodeListReply<IRCodeM>& reply);

    // --- save ---
    struct SaveResult {
        std::vector<IfPtr> conditions;
        std::optional<QString> error;  // the first error met; nothing is returned with it
    };
    // Rows in order, then time range, security mode, alarm status, RF and IR. A hold text that is empty
    // or does not read as a whole number gives a condition without "to" (a loaded hold of 0 shows an empty
    // field, so it goes without "to" too); a hold of 0 typed gives "to" 0. A threshold that does not read
    // is an error.
    SaveResult save() const;

    // A whole number as NumberReader reads it (any digits, optional sign), none when empty or not one.
    static std::optional<int64_t> parseInt(const QString& text);
    // A decimal number as NumberReader reads it ("." or the language's separator, optional sign);
    // none otherwise.
    static std::optional<double> parseThreshold(const QString& text);
    // Hold fields take at most this many digits, so that what is typed is what is saved.
    static constexpr int kHoldDigits = 9;

private:
    std::vector<Row> _fields;
    QHash<QString, int> _index;
};
