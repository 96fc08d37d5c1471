#pragma once

#include <QString>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "automation/IFTTM.h"
#include "automation/ThenBase.h"

class AutomationModuleView;

// The pure part of the rules screen, the rule editor, the action kind chooser, the pickers and the
// action editors: ids and limits, card texts, list arithmetic, the offered action kinds, the digit and
// phone filters and the save checks of each action editor. No widgets; texts in the current language.
namespace rule_edit {

// The most rules a module holds; a new rule takes the first free id from 1 to 100 (100 when none).
inline constexpr int kMaxRules = 12;
// `held`: the ids of stored rules this app cannot read, never given to a new rule.
int64_t firstAvailableRuleId(const std::vector<IFTTM>& rules, const std::vector<int64_t>& held = {});

// --- the rule card ---
// The trimmed name, "Unnamed Automation" when none or blank.
QString cardTitle(const IFTTM& rule);
// Conditions in all groups together.
int ifTotal(const IFTTM& rule);
// The first condition of the first non-empty group, "No conditions" when there is none.
QString firstIfText(const IFTTM& rule, const AutomationModuleView& module);
// The first action, "No actions" when there is none.
QString firstThenText(const IFTTM& rule, const AutomationModuleView& module);
// "+{n} more".
QString moreBadge(int n);
// The stored rule with only "e" changed.
IFTTM withEnabled(const IFTTM& stored, bool enabled);

// --- the rule editor ---
// Where a dragged action lands: the drop index counts the list before the item was taken out.
int reorderTarget(int oldIndex, int newIndex);
// Moves the action at oldIndex to the drop position; indices outside the list change nothing.
void moveAction(std::vector<ThenPtr>& actions, int oldIndex, int newIndex);
// What the condition editor returned for the group at `opened` (none: a new group): an empty list
// removes the opened group, anything else replaces it or is appended.
void applyGroupResult(std::vector<IFTTM::IfGroup>& groups, std::optional<std::size_t> opened,
                      std::vector<IfPtr> result);
// What an action editor or picker yielded for the action at `opened` (none: a new one).
void applyActionResult(std::vector<ThenPtr>& actions, std::optional<std::size_t> opened, ThenPtr result);
// The repeat period a duration gives: its whole seconds, none below 1 s.
std::optional<int64_t> periodFrom(std::chrono::milliseconds d);
// "Disabled" when none or below 1, else the period in words.
QString repeatPeriodLabel(std::optional<int64_t> period);

// --- the action kind chooser ---
enum class ThenGroup { devices, automations, notifications };
struct ThenOption {
    ThenType kind;
    ThenGroup group;
    bool enabled = true;
};
// A new, blank action of that kind (nothing for a kind outside the table).
std::unique_ptr<ThenBase> blankAction(ThenType kind);

// --- the pickers ---
// A delay of whole seconds, none below 1 s.
std::optional<int64_t> delayFrom(std::chrono::milliseconds d);
// The name, else "Schedule " / "Scenario " and the id + 1.
QString scheduleLabel(std::optional<int64_t> id, const std::optional<QString>& name);
QString sceneLabel(std::optional<int64_t> id, const std::optional<QString>& name);

// --- the action editors ---
// The longest number a digit field takes.
inline constexpr int kMaxDigits = 9;
// Keeps the digits (any kind, given as ASCII), space, "+", "-", "(" and ")".
QString filterPhoneText(const QString& text);
// Keeps the digits (any kind, given as ASCII), at most kMaxDigits of them.
QString filterDigits(const QString& text);
// Only the digits of a text, each as ASCII.
QString normalizeDigits(const QString& text);
// A trimmed field of digits (any kind) read as a number; none when empty or not one.
std::optional<int64_t> readSeconds(const QString& text);
bool isValidIfttCloudSmsPhone(const QString& text);

// Where a failed save shows its text.
struct EditorErrors {
    std::optional<QString> notice;  // an error notice
    std::optional<QString> phone;
    std::optional<QString> message;
    std::optional<QString> duration;
    bool ok() const { return !notice && !phone && !message && !duration; }
};

struct SwitchInput {
    std::optional<int64_t> output;
    std::optional<int64_t> state;
    QString duration;
    QString delay;
};
// The text a timing field starts with for a stored value: the number in decimal, empty for none.
QString secondsText(const std::optional<int64_t>& seconds);
// Checks in order; when they pass, writes into the action. A timing field still holding the text it
// started with leaves the action's value as stored; any other text is read: empty or not a whole number
// stores none (the key is left out), 0 stores 0.
EditorErrors saveSwitch(ThenSwitch& action, const SwitchInput& in);

struct MessageInput {
    QString phone;
    QString message;
    bool dyn = false;
};
EditorErrors saveNotify(ThenNotify& action, const MessageInput& in);
// SMS and cloud SMS (the record's own kind decides).
EditorErrors saveSms(ThenSms& action, const MessageInput& in);

struct CallInput {
    QString phone;
    bool missedCall = false;
    QString ringSeconds;
};
// A ring that does not read as a number is an error (the action keeps its ring).
EditorErrors saveCall(ThenCall& action, const CallInput& in);

// The log line of a saved action: its kind and, for a switch, its output; never a number or text.
QString actionLogLine(const ThenBase& action);

}  // namespace rule_edit
