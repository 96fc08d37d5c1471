/*
 * Pure helpers for the rule list, the rule editor and the action editors. They pick a free rule
 * id, build card texts, reorder and replace actions and condition groups, and turn durations into
 * whole seconds. They also filter phone and digit fields and check editor input. Each save
 * function returns at the first failed check, before it writes anything, so a failed save leaves
 * the action as it was.
 */
#include "automation/RuleEditorLogic.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <algorithm>

#include "automation/AutomationModuleView.h"
#include "automation/ScheduleM.h"
#include "utils/NumberReader.h"

namespace rule_edit {

namespace {

bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// The phone check every phone editor makes first: no digit, no number.
std::optional<QString> phoneError(const QString& trimmed) {
    // Digits are counted, not characters, so a field of only spaces or symbols such as "+()"
    // counts as empty.
    if (normalizeDigits(trimmed).isEmpty())
        return QCoreApplication::translate("ThenEditorFrame", "Please enter your phone number");
    return std::nullopt;
}

}  // namespace

int64_t firstAvailableRuleId(const std::vector<IFTTM>& rules, const std::vector<int64_t>& held) {
    // Ids are scanned upward from 1, skipping ids used by a rule or listed as held. With rules 1
    // and 2 and held id 3, the result is 4.
    for (int64_t id = 1; id <= 100; ++id) {
        const bool taken =
            std::any_of(rules.begin(), rules.end(), [id](const IFTTM& r) { return r.i == id; }) ||
            std::find(held.begin(), held.end(), id) != held.end();
        if (!taken) return id;
    }
    return 100;
}

QString cardTitle(const IFTTM& rule) {
    const QString name = rule.name.value_or(QString()).trimmed();
    return name.isEmpty() ? QCoreApplication::translate("IFTTHomeV", "Unnamed Automation") : name;
}

int ifTotal(const IFTTM& rule) {
    std::size_t n = 0;
    for (const auto& group : rule.ifs) n += group.size();
    return static_cast<int>(n);
}

QString firstIfText(const IFTTM& rule, const AutomationModuleView& module) {
    // Empty groups, and groups whose first entry is null, are skipped.
    for (const auto& group : rule.ifs)
        if (!group.empty() && group.front()) return group.front()->tostring_for_ui(module);
    return QCoreApplication::translate("IFTTHomeV", "No conditions");
}

QString firstThenText(const IFTTM& rule, const AutomationModuleView& module) {
    if (rule.thens.empty() || !rule.thens.front())
        return QCoreApplication::translate("IFTTHomeV", "No actions");
    return rule.thens.front()->to_string_for_ui(module);
}

QString moreBadge(int n) { return QCoreApplication::translate("IFTTHomeV", "+%1 more").arg(n); }

IFTTM withEnabled(const IFTTM& stored, bool enabled) {
    IFTTM copy = stored;
    // Only the enable flag changes; every other field keeps its stored value.
    copy.e = enabled ? 1 : 0;
    return copy;
}

// The drop index counts the item's old place, so a move down lands one slot earlier. From 1 to
// drop index 4 lands at 3; from 4 to 1 lands at 1.
int reorderTarget(int oldIndex, int newIndex) { return oldIndex < newIndex ? newIndex - 1 : newIndex; }

void moveAction(std::vector<ThenPtr>& actions, int oldIndex, int newIndex) {
    const int size = static_cast<int>(actions.size());
    // newIndex may equal size, which means a drop after the last item.
    if (oldIndex < 0 || oldIndex >= size || newIndex < 0 || newIndex > size) return;
    const int target = reorderTarget(oldIndex, newIndex);
    ThenPtr moved = actions[static_cast<std::size_t>(oldIndex)];
    actions.erase(actions.begin() + oldIndex);
    actions.insert(actions.begin() + target, std::move(moved));
}

void applyGroupResult(std::vector<IFTTM::IfGroup>& groups, std::optional<std::size_t> opened,
                      std::vector<IfPtr> result) {
    const bool known = opened && *opened < groups.size();
    if (result.empty()) {
        // An empty result deletes the opened group. For a new group it adds nothing.
        if (known) groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(*opened));
        return;
    }
    if (known) {
        groups[*opened] = std::move(result);
        return;
    }
    groups.push_back(std::move(result));
}

void applyActionResult(std::vector<ThenPtr>& actions, std::optional<std::size_t> opened, ThenPtr result) {
    // A null result leaves the list unchanged.
    if (!result) return;
    if (opened && *opened < actions.size()) {
        actions[*opened] = std::move(result);
        return;
    }
    actions.push_back(std::move(result));
}

std::optional<int64_t> periodFrom(std::chrono::milliseconds d) {
    // duration_cast truncates, so 1999 ms gives 1 s and anything under 1000 ms gives none.
    const int64_t seconds = std::chrono::duration_cast<std::chrono::seconds>(d).count();
    if (seconds < 1) return std::nullopt;
    return seconds;
}

QString repeatPeriodLabel(std::optional<int64_t> period) {
    if (!period || *period < 1) return QCoreApplication::translate("IFTTDetailsV", "Disabled");
    return ScheduleM::duration_to_readable(*period);
}

std::unique_ptr<ThenBase> blankAction(ThenType kind) {
    switch (kind.code()) {
        case ThenType::SWITCH:
            return std::make_unique<ThenSwitch>();
        case ThenType::NOTIFY:
            return std::make_unique<ThenNotify>();
        case ThenType::SMS:
            return std::make_unique<ThenSms>();
        case ThenType::CLOUD_SMS:
            return std::make_unique<ThenCloudSms>();
        case ThenType::CALL:
            return std::make_unique<ThenCall>();
        case ThenType::SCHED:
            return std::make_unique<ThenSched>();
        case ThenType::SCENE:
            return std::make_unique<ThenScene>();
        case ThenType::SECURITY_STATE:
            return std::make_unique<ThenSecurityState>();
        case ThenType::IR_SEND:
            return std::make_unique<ThenIRSend>();
        case ThenType::DELAY:
            return std::make_unique<ThenDelay>();
        default:
            // Every other kind yields null, so callers must check the result.
            return nullptr;
    }
}

std::optional<int64_t> delayFrom(std::chrono::milliseconds d) { return periodFrom(d); }

QString scheduleLabel(std::optional<int64_t> id, const std::optional<QString>& name) {
    if (name && !name->isEmpty()) return *name;
    // A missing id is passed to itemNumber as 0.
    return QCoreApplication::translate("RuleActionPickers", "Schedule ") + itemNumber(id.value_or(0));
}

QString sceneLabel(std::optional<int64_t> id, const std::optional<QString>& name) {
    if (name && !name->isEmpty()) return *name;
    return QCoreApplication::translate("RuleActionPickers", "Scenario ") + itemNumber(id.value_or(0));
}

QString filterPhoneText(const QString& text) {
    QString out;
    out.reserve(text.size());
    // Digits of any script are turned into ASCII first, then every character outside the phone set
    // is dropped. For example, "09a1-2" becomes "091-2".
    for (const QChar c : NumberReader::asciiDigits(text))
        if (isAsciiDigit(c) || c == QLatin1Char(' ') || c == QLatin1Char('+') || c == QLatin1Char('-') ||
            c == QLatin1Char('(') || c == QLatin1Char(')'))
            out.append(c);
    return out;
}

QString filterDigits(const QString& text) { return normalizeDigits(text).left(kMaxDigits); }

QString normalizeDigits(const QString& text) { return NumberReader::digitsOnly(text); }

std::optional<int64_t> readSeconds(const QString& text) {
    const QString t = text.trimmed();
    // Text longer than nine characters after trimming reads as none, so any value that reads has
    // at most nine characters.
    if (t.size() > kMaxDigits) return std::nullopt;
    return NumberReader::readInteger(t);
}

QString secondsText(const std::optional<int64_t>& seconds) {
    return seconds ? QString::number(*seconds) : QString();
}

bool isValidIfttCloudSmsPhone(const QString& text) {
    // The raw text may hold only "+", digits, whitespace, parentheses and hyphens. The separators
    // are removed before the number is matched.
    static const QRegularExpression allowed(QStringLiteral("^[+0-9\\s()-]+$"));
    static const QRegularExpression separators(QStringLiteral("[\\s()-]"));
    // International numbers are "+", a digit 1 to 9, then 1 to 14 more digits. Domestic numbers
    // are "09" plus nine digits, so "(09) 123-456-789" strips to "09123456789" and passes.
    static const QRegularExpression international(QStringLiteral("^\\+[1-9][0-9]{1,14}$"));
    static const QRegularExpression domestic(QStringLiteral("^09[0-9]{9}$"));
    if (!allowed.match(text).hasMatch()) return false;
    QString stripped = text.trimmed();
    stripped.remove(separators);
    return international.match(stripped).hasMatch() || domestic.match(stripped).hasMatch();
}

EditorErrors saveSwitch(ThenSwitch& action, const SwitchInput& in) {
    EditorErrors e;
    if (!in.output) {
        e.notice = QCoreApplication::translate("IFTT_thenSwitchV", "Select an output");
        return e;
    }
    if (!in.state) {
        e.notice = QCoreApplication::translate("IFTT_thenSwitchV", "Select an action");
        return e;
    }
    action.i = in.output;
    action.s = in.state;
    // With dur stored as 30, the field starts as "30". Left alone it keeps 30; changed to "45" it
    // stores 45; cleared, it stores none.
    const auto timing = [](const QString& text, const std::optional<int64_t>& stored) {
        return text == secondsText(stored) ? stored : readSeconds(text);
    };
    action.dur = timing(in.duration, action.dur);
    action.del = timing(in.delay, action.del);
    return e;
}

EditorErrors saveNotify(ThenNotify& action, const MessageInput& in) {
    EditorErrors e;
    const QString message = in.message.trimmed();
    if (!in.dyn && message.isEmpty()) {
        e.message = QCoreApplication::translate("ThenEditorFrame", "Please fill in the required fields");
        return e;
    }
    action.dyn = in.dyn;
    // A dynamic message stores no text, so switching to dynamic drops any text typed before.
    action.message = in.dyn ? std::nullopt : std::optional<QString>(message);
    return e;
}

EditorErrors saveSms(ThenSms& action, const MessageInput& in) {
    EditorErrors e;
    // Digits of any script become ASCII before both the check and the save.
    const QString phone = NumberReader::asciiDigits(in.phone.trimmed());
    if ((e.phone = phoneError(phone))) return e;
    // Cloud SMS needs a number that passes isValidIfttCloudSmsPhone. It is saved with dyn set and
    // no message, whatever in.message and in.dyn hold.
    if (action.getType() == ThenType::CLOUD_SMS) {
        if (!isValidIfttCloudSmsPhone(phone)) {
            e.phone = QCoreApplication::translate("IFTT_thenSmsV", "Invalid phone number");
            return e;
        }
        action.ph = phone;
        action.dyn = true;
        action.message.reset();
        return e;
    }
    const QString message = in.message.trimmed();
    if (!in.dyn && message.isEmpty()) {
        e.message = QCoreApplication::translate("ThenEditorFrame", "Please fill in the required fields");
        return e;
    }
    action.ph = phone;
    action.dyn = in.dyn;
    action.message = in.dyn ? std::nullopt : std::optional<QString>(message);
    return e;
}

EditorErrors saveCall(ThenCall& action, const CallInput& in) {
    EditorErrors e;
    const QString phone = in.phone.trimmed();
    if ((e.phone = phoneError(phone))) return e;
    int64_t duration = 0;
    // Without missed-call, the ring field is not read and 0 is saved. With it, the ring must read
    // as 1 to 3600, so "0" or "3601" fail.
    if (in.missedCall) {
        const std::optional<int64_t> ring = readSeconds(in.ringSeconds);
        if (!ring || *ring < 1 || *ring > 3600) {
            e.duration = QCoreApplication::translate("IFTT_thenCallV", "Enter a number");
            return e;
        }
        duration = *ring;
    }
    action.ph = phone;
    action.dur = duration;
    return e;
}

QString actionLogLine(const ThenBase& action) {
    QString line = QStringLiteral("then = ") + QString::fromLatin1(action.getType().name());
    // A switch on output 3 gives "then = " plus the kind name, then " output 3".
    if (const auto* sw = dynamic_cast<const ThenSwitch*>(&action); sw && sw->i)
        line += QStringLiteral(" output ") + QString::number(*sw->i);
    return line;
}

}  // namespace rule_edit
