/*
 * Holds the editing state for one condition group of a rule and turns it back into conditions.
 * hydrateFromIff spreads a group into per-condition rows and into single slots for the time range,
 * security mode, alarm, RF and IR. Rows live in _fields in the order they were first seen, and
 * _index maps each key to its position. Setters and pill taps change this state. Code lists load
 * through a begin… call, the caller's request, then the matching finish… call. save() rebuilds the
 * conditions in a fixed order, or returns the first error with no conditions.
 */
#include "automation/IftIfState.h"

#include <QCoreApplication>
#include <cmath>

#include "utils/NumberReader.h"

namespace {

QString text(const char* source) { return QCoreApplication::translate("IFT_ifV", source); }

// The hold text a loaded hold time gives: the number when it is at least one second.
void loadHold(QString& hold, const std::optional<int64_t>& to) {
    // A missing hold, or one below one second, leaves the hold text as it was instead of clearing
    // it.
    if (to && *to >= 1) hold = QString::number(*to);
}

// A code rounded half away from zero.
std::optional<int64_t> roundedCode(const std::optional<double>& v) {
    if (!v) return std::nullopt;
    // Uses the same rounding as the condition text in IfBase: 1.5 gives 2 and -1.5 gives -2.
    return static_cast<int64_t>(std::llround(*v));
}

// Hours come from truncating division; minutes come from the remainder, moved into 0..59 when
// negative. Leftover seconds are dropped, so 30659 gives 08:30. Hours are not capped, so 90000
// gives 25:00.
ClockTime clockOf(int64_t seconds) {
    int64_t rest = seconds % 3600;
    if (rest < 0) rest += 3600;
    return ClockTime{static_cast<int>(seconds / 3600), static_cast<int>(rest / 60)};
}

// This inverts clockOf only down to the minute: 08:30 gives 30600.
int64_t secondsOf(const ClockTime& t) { return int64_t{t.hour} * 3600 + int64_t{t.minute} * 60; }

QString twoDigits(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

QString withoutExceptionPrefix(const QString& error) {
    static const QString prefix = QStringLiteral("Exception: ");
    return error.startsWith(prefix) ? error.mid(prefix.size()) : error;
}

}  // namespace

// ---- rows

QString IftIfState::key(IfType kind, int64_t id, std::optional<int64_t> index) {
    // The key is the kind name, the id and then the index, which only sensors have. For example,
    // "Sensor:5:2" or "DI_Trigger:3:". The trailing colon keeps a missing index distinct from
    // index 0.
    QString k = QLatin1String(kind.name()) + QLatin1Char(':') + QString::number(id) + QLatin1Char(':');
    if (index) k += QString::number(*index);
    return k;
}

// A key that is already present returns its existing row, so loading the same condition twice
// reuses one row. A new key is appended and indexed by its position.
DioFieldState& IftIfState::ensure(IfType kind, int64_t id, std::optional<int64_t> index) {
    const QString k = key(kind, id, index);
    if (const auto it = _index.constFind(k); it != _index.constEnd()) return _fields[*it].field;
    _index.insert(k, static_cast<int>(_fields.size()));
    _fields.push_back(Row{k, kind, id, index, {}});
    return _fields.back().field;
}

DioFieldState* IftIfState::field(const QString& key) {
    const auto it = _index.constFind(key);
    return it == _index.constEnd() ? nullptr : &_fields[*it].field;
}

const DioFieldState* IftIfState::field(const QString& key) const {
    const auto it = _index.constFind(key);
    return it == _index.constEnd() ? nullptr : &_fields[*it].field;
}

// Loading only switches slots on and overwrites them. If the group holds two conditions of the
// same kind, the later one wins. Slots missing from the group keep their current values.
void IftIfState::hydrateFromIff(const std::vector<IfPtr>& group) {
    for (const IfPtr& condition : group) {
        if (!condition) continue;
        if (const auto* tr = dynamic_cast<const IfTimeRange*>(condition.get())) {
            trEnabled = true;
            trStart = clockOf(tr->st);
            trEnd = clockOf(tr->et);
            trDays = tr->dw;
            trInverted = tr->inv == 1;
        } else if (const auto* rf = dynamic_cast<const IfRF*>(condition.get())) {
            rfEnabled = true;
            // A zero id, code, hash or code id from the condition becomes "none" here.
            rfRid = rf->rid != 0 ? std::optional<int64_t>(rf->rid) : std::nullopt;
            rfCode = rf->code != 0 ? std::optional<int64_t>(rf->code) : std::nullopt;
            rfTimeout = rf->timeout;
        } else if (const auto* ir = dynamic_cast<const IfIR*>(condition.get())) {
            irEnabled = true;
            irHash = ir->irh != 0 ? std::optional<int64_t>(ir->irh) : std::nullopt;
            irCodeId = ir->irid != 0 ? std::optional<int64_t>(ir->irid) : std::nullopt;
        } else if (const auto* dio = dynamic_cast<const IfDIO*>(condition.get())) {
            const IfType kind = dio->type();
            if (kind == IfType::SecurityState_Trigger) {
                securityModeEnabled = true;
                securityMode = roundedCode(dio->v);
                loadHold(securityModeHold, dio->to);
                continue;
            }
            if (kind == IfType::SecurityRuntime_Trigger) {
                alarmEnabled = true;
                alarm = roundedCode(dio->v);
                loadHold(alarmHold, dio->to);
                continue;
            }
            std::optional<int64_t> id = dio->i;
            // An Internet condition without an id is filed under id 0. Any other
            // input/output-style condition without an id is skipped.
            if (!id && kind == IfType::IntertnetConnection_Trigger) id = 0;
            if (!id) continue;
            const bool sensor = kind == IfType::Sensor;
            DioFieldState& f =
                ensure(kind, *id, sensor ? std::optional<int64_t>(dio->i2.value_or(0)) : std::nullopt);
            f.selected = true;
            if (sensor) {
                // For sensors, the value stores the direction: 1 when c is 1 (more than),
                // otherwise 0. The threshold becomes text through doubleText, so 24.5 gives "24.5"
                // and 3 gives "3.0".
                f.value = dio->c == 1 ? 1 : 0;
                f.threshold = dio->v ? IfBase::doubleText(*dio->v) : QString();
            } else {
                f.value = dio->v && *dio->v != 0 ? 1 : 0;
            }
            loadHold(f.hold, dio->to);
            const bool noCard = kind == IfType::TEMP || kind == IfType::HUM || kind == IfType::LevelMeter;
            // For TEMP, HUM and LevelMeter, the whole condition is copied. save() then re-emits
            // that copy unchanged while the row stays selected with a value, whatever the row's
            // hold or value say.
            f.kept = noCard ? std::make_shared<const IfDIO>(*dio) : nullptr;
        }
    }
}

// A value of none also deselects the row. An unknown key is ignored.
void IftIfState::setRowValue(const QString& key, std::optional<int> value) {
    DioFieldState* f = field(key);
    if (!f) return;
    f->value = value;
    f->selected = value.has_value();
}

void IftIfState::switchSensorRow(const QString& key, bool on) {
    const DioFieldState* f = field(key);
    if (!f) return;
    // Turning a row on keeps its previous value, or uses 1 if it had none. Turning it off clears
    // the value, so off and then on turns a value of 0 into 1.
    setRowValue(key, on ? std::optional<int>(f->value.value_or(1)) : std::nullopt);
}

int IftIfState::selectedCount(const std::vector<QString>& keys) const {
    int n = 0;
    for (const QString& k : keys)
        if (const DioFieldState* f = field(k); f && f->selected) ++n;
    return n;
}

// Tapping the pill that is already chosen clears the choice. For example, current 1 and pill 1
// give none, while current 0 and pill 1 give 1.
std::optional<int> IftIfState::tapPill(std::optional<int> current, int pill) {
    if (current == pill) return std::nullopt;
    return pill;
}

// ---- time range

void IftIfState::toggleDay(int day) {
    if (day < 0 || day > 6) return;
    // Flips one day bit, so toggling day 0 on 127 gives 126. Days outside 0..6 are ignored.
    trDays ^= int64_t{1} << day;
}

QString IftIfState::timeRangeSummary() const {
    return timeRangeWindow() + QStringLiteral(" · ") + timeRangeDays();
}

QString IftIfState::timeRangeWindow() const {
    return twoDigits(trStart.hour) + QLatin1Char(':') + twoDigits(trStart.minute) + QStringLiteral(" – ") +
           twoDigits(trEnd.hour) + QLatin1Char(':') + twoDigits(trEnd.minute);
}

QString IftIfState::timeRangeDays() const {
    int count = 0;
    for (int bit = 0; bit < 7; ++bit)
        if (trDays & (int64_t{1} << bit)) ++count;
    QString days;
    // Seven days read "daily". A mask with no days reads "0 days".
    if (count == 7) {
        days = QCoreApplication::translate("IFT_ifV", "daily");
    } else if (count == 1) {
        days = QCoreApplication::translate("IFT_ifV", "1 day");
    } else {
        days = QCoreApplication::translate("IFT_ifV", "%1 days").arg(count);
    }
    if (trInverted) days += QLatin1Char(' ') + QCoreApplication::translate("IFT_ifV", "Inverted");
    return days;
}

// ---- RF

int64_t IftIfState::rfIdentity(const RFCodeM& code) {
    // The library id is used when it is nonzero, otherwise the raw code, otherwise 0. rfChoice and
    // pickRf compare in this same number space.
    if (code.rid && *code.rid != 0) return *code.rid;
    return code.code.value_or(0);
}

std::optional<int64_t> IftIfState::rfChoice() const { return rfRid ? rfRid : rfCode; }

std::vector<RFCodeM> IftIfState::shownRfCodes() const {
    std::vector<RFCodeM> shown = rfCodes;
    const auto choice = rfChoice();
    // If the current choice matches no listed code, a placeholder named "RF <n>" is appended so
    // the selection stays visible. The placeholder stores the number as a code even when it came
    // from an rid.
    if (!choice) return shown;
    for (const RFCodeM& c : rfCodes)
        if (rfIdentity(c) == *choice) return shown;
    RFCodeM extra;
    extra.code = *choice;
    extra.name = QStringLiteral("RF ") + QString::number(*choice);
    shown.push_back(std::move(extra));
    return shown;
}

// Only rfCodes is searched. The result sets either the rid or the code, never both. An identity
// not found leaves the selection unchanged.
void IftIfState::pickRf(int64_t identity) {
    for (const RFCodeM& c : rfCodes) {
        if (rfIdentity(c) != identity) continue;
        const bool hasRid = c.rid && *c.rid != 0;
        rfRid = hasRid ? c.rid : std::nullopt;
        rfCode = hasRid ? std::nullopt : c.code;
        return;
    }
}

// ---- IR

std::vector<IRCodeM> IftIfState::shownIrCodes() const {
    std::vector<IRCodeM> shown = irCodes;
    if (!irCodeId) return shown;
    for (const IRCodeM& c : irCodes)
        if (c.id == irCodeId) return shown;
    IRCodeM extra;
    extra.id = irCodeId;
    extra.name = QCoreApplication::translate("IFT_ifV", "IR Remote");
    extra.hash = irHash.value_or(0);
    shown.push_back(std::move(extra));
    return shown;
}

void IftIfState::pickIr(int64_t id) {
    // The shown list is searched, placeholder included, so picking the current unknown code keeps
    // its hash.
    for (const IRCodeM& c : shownIrCodes()) {
        if (c.id != id) continue;
        irCodeId = id;
        irHash = c.hash;
        return;
    }
}

std::optional<QString> IftIfState::irHashLine() const {
    // The raw hash line appears only while a hash has no matching code id.
    if (!irHash || irCodeId) return std::nullopt;
    IRCodeM code;
    code.hash = *irHash;
    return QStringLiteral("Hash ") + code.hashHex();
}

// ---- code lists

IftIfState::LoadStart IftIfState::beginRfLoad(bool localConnected) {
    // A load already running makes a repeat call do nothing. RF lists also need a local
    // connection; without one, the error is set and nothing is sent.
    if (rfLoading) return LoadStart::ignored;
    if (!localConnected) {
        rfError = QCoreApplication::translate("IFT_ifV", "Local connection required");
        return LoadStart::refused;
    }
    rfLoading = true;
    rfError.reset();
    return LoadStart::send;
}

IftIfState::LoadStart IftIfState::beginIrLoad() {
    if (irLoading) return LoadStart::ignored;
    irLoading = true;
    irError.reset();
    return LoadStart::send;
}

void IftIfState::finishRfLoad(const CodeListReply<RFCodeM>& reply,
                              const std::optional<std::vector<RFCodeM>>& stored) {
    rfLoading = false;
    if (reply.codes) {
        rfCodes = *reply.codes;
        return;
    }
    // On failure, the stored list is used when given, otherwise the list is emptied. The error
    // keeps only the text after "Exception: ".
    rfError = withoutExceptionPrefix(reply.error);
    rfCodes = stored.value_or(std::vector<RFCodeM>{});
}

void IftIfState::finishIrLoad(const CodeListReply<IRCodeM>& reply) {
    irLoading = false;
    if (!reply.codes) {
        irError = withoutExceptionPrefix(reply.error);
        return;
    }
    irCodes = *reply.codes;
    // After a successful load, a hash with no code id takes the id of the first listed code with
    // that hash.
    if (irCodeId || !irHash) return;
    for (const IRCodeM& c : irCodes) {
        if (c.hash != *irHash) continue;
        irCodeId = c.id;
        return;
    }
}

// ---- save

IftIfState::SaveResult IftIfState::save() const {
    SaveResult out;
    // Only the first error is kept, but checking continues. Output order is rows, then time range,
    // security mode, alarm, RF and IR.
    const auto fail = [&out](const char* source) {
        if (!out.error) out.error = text(source);
    };
    for (const Row& row : _fields) {
        const DioFieldState& f = row.field;
        if (!f.selected) continue;
        if (!f.value) {
            fail(QT_TRANSLATE_NOOP("IFT_ifV", "Pick a state for each enabled condition."));
            continue;
        }
        // A kept copy skips rebuilding entirely, so the hold and value below do not apply to it.
        if (f.kept) {
            out.conditions.push_back(f.kept);
            continue;
        }
        auto c = std::make_shared<IfDIO>(row.kind);
        c->i = row.id;
        c->to = parseInt(f.hold);
        if (row.kind == IfType::Sensor) {
            const auto threshold = parseThreshold(f.threshold);
            if (!threshold) {
                fail(QT_TRANSLATE_NOOP("IFT_ifV", "Enter a number for each sensor threshold."));
                continue;
            }
            c->i2 = row.index;
            c->v = *threshold;
            // The sensor direction becomes c: value 1 gives 1, anything else gives -1. For
            // example, value 0 with threshold "24.5" gives c = -1 and v = 24.5.
            c->c = *f.value == 1 ? 1 : -1;
        } else {
            c->v = static_cast<double>(*f.value);
        }
        out.conditions.push_back(std::move(c));
    }
    if (trEnabled) {
        if (trDays == 0) {
            fail(QT_TRANSLATE_NOOP("IFT_ifV", "Time range needs at least one day selected."));
        } else {
            auto c = std::make_shared<IfTimeRange>();
            c->st = secondsOf(trStart);
            c->et = secondsOf(trEnd);
            c->dw = trDays;
            c->inv = trInverted ? 1 : 0;
            out.conditions.push_back(std::move(c));
        }
    }
    const auto security = [&](bool on, const std::optional<int64_t>& choice, const QString& hold, IfType kind,
                              const char* error) {
        if (!on) return;
        if (!choice) {
            fail(error);
            return;
        }
        auto c = std::make_shared<IfDIO>(kind);
        c->i = 0;
        c->i2 = 0;
        c->v = static_cast<double>(*choice);
        c->to = parseInt(hold);
        out.conditions.push_back(std::move(c));
    };
    security(securityModeEnabled, securityMode, securityModeHold, IfType::SecurityState_Trigger,
             QT_TRANSLATE_NOOP("IFT_ifV", "Pick a security mode."));
    security(alarmEnabled, alarm, alarmHold, IfType::SecurityRuntime_Trigger,
             QT_TRANSLATE_NOOP("IFT_ifV", "Pick an alarm status."));
    if (rfEnabled) {
        if (!rfRid && !rfCode) {
            fail(QT_TRANSLATE_NOOP("IFT_ifV", "Pick an RF sensor or remote."));
        } else {
            auto c = std::make_shared<IfRF>();
            c->rid = rfRid.value_or(0);
            c->code = rfCode.value_or(0);
            c->timeout = rfTimeout.value_or(IfRF::kDefaultTimeout);
            out.conditions.push_back(std::move(c));
        }
    }
    if (irEnabled) {
        if (!irHash || *irHash == 0) {
            fail(QT_TRANSLATE_NOOP("IFT_ifV", "Select IR code"));
        } else {
            auto c = std::make_shared<IfIR>();
            c->irh = *irHash;
            c->irid = irCodeId.value_or(0);
            out.conditions.push_back(std::move(c));
        }
    }
    // Any error discards the conditions already built, so the caller never gets a partial group.
    if (out.error) out.conditions.clear();
    return out;
}

std::optional<int64_t> IftIfState::parseInt(const QString& t) {
    return NumberReader::readInteger(t, NumberReader::Sign::allowed);
}

std::optional<double> IftIfState::parseThreshold(const QString& t) {
    return NumberReader::readDecimal(t, NumberReader::Sign::allowed);
}
