/*
 * Builds and runs a bottom sheet that edits one notification event's rule: a switch per channel,
 * SIM-user chips and a call-length field under the two direct channels "dsms" and "dcal", and Save
 * and Cancel buttons. The draft lives in _enabledChannels, _selectedRecipients and the duration
 * field. Switches and chips write into it, _refreshExtras shows a direct channel's extras only
 * while it is on, and _handleSave checks it and builds a RuleEditorResult, which _runSave hands to
 * the save action. With a source, a DraftWatch compares the stored rule, read through storedRule
 * in ruleForm's shape, against the rule the draft started from, and _reload copies the stored rule
 * into the draft. After a failed save, partlySaved moves that baseline so the parts that went
 * through are not reported as outside changes.
 */
#include "notifications/DirectRuleEditorSheet.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <set>

#include "dialogs/DialogKit.h"
#include "inbox/NotificationSettingsState.h"
#include "notifications/NotifWidgets.h"
#include "schedules/DraftWatch.h"
#include "schedules/WrapLayout.h"
#include "shell/AppNotice.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "utils/Async.h"
#include "utils/Json.h"
#include "utils/LogA.h"
#include "utils/NumberReader.h"
#include "wids/AppNavigator.h"
#include "wids/FormFields.h"
#include "wids/Glyph.h"

using notifui::textLabel;

namespace {

// The recipients of a direct channel as the sheet holds them: each number's digits, once.
QStringList recipientDigits(const QStringList& numbers) {
    QStringList digits;
    for (const QString& number : numbers) {
        const QString d = SimUserM::_normalizeDigits(number);
        // Numbers that normalise to nothing are dropped, and a repeat is kept once in first-seen
        // order: numbers normalising to "22", "11", "22" give ["22", "11"].
        if (!d.isEmpty() && !digits.contains(d)) digits << d;
    }
    return digits;
}

// The form a rule is compared in: the channels that are on (by id), the digits of each direct channel's
// recipients in order of the digits (the order they were picked in is no change) and the call length.
Json ruleForm(const std::map<QString, bool>& enabled, const std::map<QString, QStringList>& recipients,
              int64_t duration) {
    Json form = Json::object();
    Json on = Json::object();
    // Only channels that are on are written, so a channel set to false and one not listed give the
    // same form.
    for (const auto& [id, value] : enabled)
        if (value) on[id.toStdString()] = true;
    form["enabled"] = std::move(on);
    // Both direct ids are always written, as an empty array when there are no recipients, so a
    // missing entry and an empty one compare equal.
    for (const char* id : {"dsms", "dcal"}) {
        const auto it = recipients.find(QLatin1String(id));
        QStringList digits = it == recipients.end() ? QStringList() : recipientDigits(it->second);
        // Sorting makes the pick order irrelevant: ["22", "11"] and ["11", "22"] both become
        // ["11", "22"].
        digits.sort();
        Json numbers = Json::array();
        for (const QString& d : digits) numbers.push_back(d.toStdString());
        form[id] = std::move(numbers);
    }
    form["du"] = duration;
    return form;
}

// After a save that went through only in part: the form the draft now starts from. A part the source
// holds as it was sent (`sent`) counts as the user's own; every other part stays as the draft started
// from it (`base`), so a change made there meanwhile is still told.
std::optional<QString> partlySaved(const std::optional<QString>& base, const std::optional<QString>& now,
                                   const Json& sent) {
    // Without a baseline or a stored rule, or when either is not a JSON object, the baseline is
    // returned unchanged.
    if (!base || !now) return base;
    const Json was = json::parse(*base);
    const Json is = json::parse(*now);
    if (!was.is_object() || !is.is_object()) return base;
    Json merged = is;
    // A channel is on or off (absent); its state counts as the user's when the source holds it as sent.
    const Json mine = sent.value("enabled", Json::object());
    const Json before = was.value("enabled", Json::object());
    const Json held = is.value("enabled", Json::object());
    // Every channel id named by any of the three sides is decided below.
    std::set<std::string> ids;
    for (const Json* side : {&mine, &before, &held})
        for (auto it = side->begin(); it != side->end(); ++it) ids.insert(it.key());
    Json on = Json::object();
    for (const std::string& id : ids) {
        const bool isOn = held.contains(id);
        // When the stored state matches what was sent, the stored state is taken; otherwise the
        // baseline's state is kept. Baseline off, sent on, stored on gives on, because the save
        // landed. Baseline off, sent on, stored off gives off. Baseline on, sent on, stored off
        // gives on, so the switch-off still shows as an outside change.
        if ((isOn == mine.contains(id)) ? isOn : before.contains(id)) on[id] = true;
    }
    merged["enabled"] = std::move(on);
    // For each other key of the stored rule, a value equal to what was sent is kept as stored.
    // Otherwise the baseline's value is put back, or the key is removed when the baseline lacks
    // it, so that difference still shows.
    for (auto it = is.begin(); it != is.end(); ++it) {
        const std::string& key = it.key();
        if (key == "enabled") continue;
        if (sent.contains(key) && sent[key] == *it) continue;
        if (was.contains(key))
            merged[key] = was[key];
        else
            merged.erase(key);
    }
    return json::dumpText(merged);
}

bool isDirect(const QString& id) { return id == QLatin1String("dsms") || id == QLatin1String("dcal"); }

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1; border: none;")
                            .arg(AppTheme::color(AppTheme::scheme().outlineVariant).name(QColor::HexArgb)));
    return line;
}

QLabel* muted(const QString& text, QWidget* parent) {
    auto* l = textLabel(text, parent);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, AppTheme::color(AppTheme::scheme().onSurfaceVariant));
    l->setPalette(pal);
    return l;
}

}  // namespace

QString DirectRuleEditorSheet::userLabel(const SimUserM& user) {
    const QString name = user.n.value_or(QString()).trimmed();
    const QString number = user.ph.value_or(QString()).trimmed();
    // An empty or missing name gives the number alone, which is empty too when the number is
    // missing. With both, the name "Home" and the number "123" give "Home (123)".
    if (name.isEmpty()) return number;
    return name + QStringLiteral(" (") + number + QStringLiteral(")");
}

DirectRuleEditorSheet::DirectRuleEditorSheet(QWidget* host, RuleEditorInputs inputs)
    : OverlayDialog(host, Placement::bottomSheet), _in(std::move(inputs)) {
    setObjectName(QStringLiteral("DirectRuleEditorSheet"));
    // The width is capped at 560, and the large height value leaves the height effectively
    // unbounded.
    setPanelMaxSize(560, 100000);
    // The draft's channel states start as a copy of the event type's map, in its order.
    // _setEnabled later updates these entries in place.
    for (const auto& [id, on] : _in.eventType.enabled) _enabledChannels.emplace_back(id, on);
    // Recipients are held as normalised digits, the same key the chips carry, so a stored number
    // checks its chip whatever formatting it was stored in.
    for (const char* id : {"dsms", "dcal"}) {
        const auto it = _in.recipients.find(QLatin1String(id));
        _selectedRecipients[QLatin1String(id)] =
            it == _in.recipients.end() ? QStringList() : recipientDigits(it->second);
    }

    const M3Scheme& s = AppTheme::scheme();
    auto* lay = panelLayout();
    lay->setContentsMargins(20, 4, 20, 16);
    lay->setSpacing(8);

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(new Glyph(_in.eventType.icon, 26, AppTheme::color(s.error), panel()));
    auto* title = textLabel(_in.eventType.title, panel());
    title->setObjectName(QStringLiteral("rule-editor-title"));
    QFont tf = title->font();
    tf.setBold(true);
    tf.setPixelSize(18);
    title->setFont(tf);
    header->addWidget(title, 1);
    lay->addLayout(header);
    if (_in.source) {
        const QPointer<NotificationSettingsState> source = _in.source;
        const QString code = _in.eventType.id;
        // The reader captures a QPointer, so once the source is gone it reports no rule instead of
        // reading a destroyed object.
        _watch = new DraftWatch(
            [source, code]() -> std::optional<QString> {
                if (!source) return std::nullopt;
                return storedRule(*source, code);
            },
            panel());
        lay->addWidget(_watch);
        // Each change of the source makes the watch compare again, and its Reload request runs
        // _reload.
        connect(_in.source, &NotificationSettingsState::changed, _watch, &DraftWatch::check);
        connect(_watch, &DraftWatch::reloadRequested, this, [this] { _reload(); });
    }
    lay->addWidget(divider(panel()));

    for (const NotificationChannel& channel : _in.channels) {
        ChannelRow row;
        row.id = channel.id;
        const bool editable = _isEditable(channel.id);
        auto* line = new QHBoxLayout;
        line->setSpacing(12);
        line->addWidget(new Glyph(channel.icon, 24, std::nullopt, panel()), 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* name = textLabel(channel.title, panel());
        QFont nf = name->font();
        nf.setWeight(QFont::DemiBold);
        name->setFont(nf);
        texts->addWidget(name);
        QString subtitle = channel.description;
        // A channel that cannot be changed gets its reason on a second subtitle line, which is
        // empty when unavailableTexts has none. Its switch, chips and duration field are disabled
        // below.
        if (!editable) {
            const auto why = _in.unavailableTexts.find(channel.id);
            subtitle += QLatin1Char('\n') + (why == _in.unavailableTexts.end() ? QString() : why->second);
        }
        row.subtitle = muted(subtitle, panel());
        row.subtitle->setObjectName(QStringLiteral("rule-subtitle-") + channel.id);
        texts->addWidget(row.subtitle);
        line->addLayout(texts, 1);
        row.toggle = new SwitchButton(panel());
        row.toggle->setObjectName(QStringLiteral("rule-switch-") + channel.id);
        row.toggle->setAccessibleName(channel.title);
        row.toggle->setChecked(_isOn(channel.id));
        row.toggle->setEnabled(editable);
        line->addWidget(row.toggle, 0, Qt::AlignVCenter);
        lay->addLayout(line);
        // The id is copied so the lambdas hold their own value after the loop's channel reference
        // is gone.
        const QString id = channel.id;
        connect(row.toggle, &QAbstractButton::toggled, this, [this, id](bool on) { _onSwitched(id, on); });

        // Only direct channels get an extras panel, and _refreshExtras hides it while the channel
        // is off.
        if (isDirect(channel.id)) {
            row.extras = new QWidget(panel());
            auto* extras = new QVBoxLayout(row.extras);
            extras->setContentsMargins(36, 0, 0, 4);
            extras->setSpacing(8);
            if (!_in.simUsers.empty()) {
                auto* chipBox = new QWidget(row.extras);
                auto* flow = new WrapLayout(chipBox, 8);
                for (const SimUserM& user : _in.simUsers) {
                    const QString digits = SimUserM::_normalizeDigits(user.ph);
                    // A user whose number has no digits gets no chip. The other chips carry their
                    // digits in the "digits" property, which _reload reads back to re-check them.
                    if (digits.isEmpty()) continue;
                    auto* chip = new QPushButton(userLabel(user), chipBox);
                    chip->setProperty("variant", QStringLiteral("chip"));
                    chip->setCheckable(true);
                    chip->setObjectName(QStringLiteral("rule-chip-%1-%2").arg(id, digits));
                    chip->setProperty("digits", digits);
                    chip->setChecked(_selectedRecipients[id].contains(digits));
                    chip->setEnabled(editable);
                    // A chip edits only its own channel's list, so each direct channel keeps its
                    // own selection even though both show the same users. Checking adds the digits
                    // once, and unchecking removes them.
                    connect(chip, &QAbstractButton::toggled, this, [this, id, digits](bool selected) {
                        QStringList& set = _selectedRecipients[id];
                        if (selected && !set.contains(digits)) set << digits;
                        if (!selected) set.removeAll(digits);
                    });
                    flow->addWidget(chip);
                    row.chips.push_back(chip);
                }
                extras->addWidget(chipBox);
            } else {
                // With no SIM users there is nothing to pick, so a hint stands in for the chips
                // and _onSwitched refuses to turn a direct channel on.
                row.noUsers = muted(tr("Add phone numbers that are allowed to call the device."), row.extras);
                row.noUsers->setObjectName(QStringLiteral("rule-no-users-") + id);
                extras->addWidget(row.noUsers);
            }
            // Only the dcal row gets a duration field. Otherwise _duration stays null and saving
            // uses the input duration.
            if (channel.id == QLatin1String("dcal")) {
                _duration = new QLineEdit(row.extras);
                _duration->setObjectName(QStringLiteral("rule-duration"));
                _duration->setText(QString::number(_in.dcalDuration));
                _duration->setPlaceholderText(tr("0 = keep connected"));
                _duration->setToolTip(tr("0 = keep connected"));
                // Digits only: the length of the call in whole seconds.
                _duration->setValidator(new QRegularExpressionValidator(
                    QRegularExpression(QStringLiteral("[0-9۰-۹٠-٩]{0,9}")), _duration));
                // The validator lets up to nine digits through, more than kMaxCallDuration allows,
                // so _handleSave checks the range.
                _duration->setInputMethodHints(Qt::ImhDigitsOnly);
                // Left to right so the number keeps its digit order in a right-to-left layout.
                _duration->setLayoutDirection(Qt::LeftToRight);
                _duration->setEnabled(editable);
                auto* field = new AppLabeledField(_duration, tr("Call duration (seconds)"), row.extras);
                auto* hint = muted(tr("0 = keep connected"), row.extras);
                QFont hf = hint->font();
                hf.setPixelSize(12);
                hint->setFont(hf);
                extras->addWidget(field);
                extras->addWidget(hint);
            }
            lay->addWidget(row.extras);
        }
        lay->addWidget(divider(panel()));
        _rows.push_back(std::move(row));
    }

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    _cancel = DialogKit::button(_in.cancelLabel, DialogKit::ButtonKind::outlined, {}, panel());
    _cancel->setObjectName(QStringLiteral("rule-cancel"));
    _save = DialogKit::button(_in.saveLabel, DialogKit::ButtonKind::filled, {}, panel());
    _save->setObjectName(QStringLiteral("rule-save"));
    buttons->addWidget(_cancel, 1);
    buttons->addWidget(_save, 1);
    lay->addSpacing(4);
    lay->addLayout(buttons);
    connect(_cancel, &QPushButton::clicked, this, [this] { dismiss(); });
    connect(_save, &QPushButton::clicked, this, &DirectRuleEditorSheet::_handleSave);
    // Sets the starting button states and hides the extras of channels that are off.
    _setSaving(false);
    _refreshExtras();
}

QCoro::Task<void> DirectRuleEditorSheet::ask(RuleEditorInputs inputs) {
    QWidget* host = NavContext::host();
    // With no host window the sheet is never shown and the task ends at once.
    if (!host) co_return;
    auto* sheet = new DirectRuleEditorSheet(host, std::move(inputs));
    // _result is a shared pointer, so the overlay runner and _runSave use the same slot, which
    // _runSave sets to true on a full save.
    QCoro::Task<std::optional<bool>> running = runOverlay<bool>(sheet, sheet->_result);
    co_await std::move(running);
}

std::optional<QString> DirectRuleEditorSheet::storedRule(const NotificationSettingsState& source,
                                                         const QString& code) {
    // Reads the first event type with this id. Its recipients come from the source's local lists
    // and its duration from localCallDuration, put into the same form ruleForm builds for a save,
    // so the stored rule and the draft compare as text.
    for (const NotificationEventType& type : source.eventTypes()) {
        if (type.id != code) continue;
        std::map<QString, QStringList> recipients;
        for (const char* id : {"dsms", "dcal"})
            recipients[QLatin1String(id)] = source.localRecipients(code, QLatin1String(id));
        return json::dumpText(ruleForm(type.enabled, recipients, source.localCallDuration(code)));
    }
    return std::nullopt;
}

void DirectRuleEditorSheet::_reload() {
    NotificationSettingsState* source = _in.source;
    // Skipped while a save runs, so a reload cannot replace the draft that is being sent.
    if (!source || _saving) return;
    const NotificationEventType* stored = nullptr;
    for (const NotificationEventType& type : source->eventTypes())
        if (type.id == _in.eventType.id) stored = &type;
    // If no event type has this id, the draft is left as it is.
    if (!stored) return;
    _in.eventType.enabled = stored->enabled;
    _enabledChannels.clear();
    // The channel list is rebuilt from the stored map, so channels the draft had appended are
    // dropped.
    for (const auto& [id, on] : stored->enabled) _enabledChannels.emplace_back(id, on);
    for (const char* id : {"dsms", "dcal"})
        _selectedRecipients[QLatin1String(id)] =
            recipientDigits(source->localRecipients(_in.eventType.id, QLatin1String(id)));
    _in.dcalDuration = source->localCallDuration(_in.eventType.id);
    for (const ChannelRow& row : _rows) {
        {
            // Signals are blocked while the controls are set, so _onSwitched and the chip handlers
            // do not fire. The draft is already set, and a direct switch turned on with no SIM
            // users would otherwise be switched back off with a notice.
            const QSignalBlocker block(row.toggle);
            row.toggle->setChecked(_isOn(row.id));
        }
        for (QPushButton* chip : row.chips) {
            const QSignalBlocker block(chip);
            chip->setChecked(_selectedRecipients[row.id].contains(chip->property("digits").toString()));
        }
    }
    if (_duration) _duration->setText(QString::number(_in.dcalDuration));
    _refreshExtras();
    // _reload is connected only when a watch exists, so _watch is set here. Rebasing makes the
    // loaded rule the new baseline.
    _watch->rebase();
}

SwitchButton* DirectRuleEditorSheet::channelSwitch(const QString& id) const {
    for (const ChannelRow& r : _rows)
        if (r.id == id) return r.toggle;
    return nullptr;
}

QLabel* DirectRuleEditorSheet::channelSubtitle(const QString& id) const {
    for (const ChannelRow& r : _rows)
        if (r.id == id) return r.subtitle;
    return nullptr;
}

std::vector<QPushButton*> DirectRuleEditorSheet::chips(const QString& id) const {
    // Rows whose extras are hidden report no chips, matching what is visible.
    for (const ChannelRow& r : _rows)
        if (r.id == id && r.extras && r.extras->isVisibleTo(panel())) return r.chips;
    return {};
}

QLabel* DirectRuleEditorSheet::noUsersLine(const QString& id) const {
    for (const ChannelRow& r : _rows)
        if (r.id == id && r.extras && r.extras->isVisibleTo(panel())) return r.noUsers;
    return nullptr;
}

bool DirectRuleEditorSheet::_isOn(const QString& id) const {
    for (const auto& [k, v] : _enabledChannels)
        if (k == id) return v;
    // A channel that was never listed counts as off.
    return false;
}

bool DirectRuleEditorSheet::_isEditable(const QString& id) const { return _in.editable.contains(id); }

void DirectRuleEditorSheet::_setEnabled(const QString& id, bool on) {
    for (auto& [k, v] : _enabledChannels)
        if (k == id) {
            v = on;
            return;
        }
    // A channel the event type did not list is appended, so entries stay in the order they were
    // first set.
    _enabledChannels.emplace_back(id, on);
}

void DirectRuleEditorSheet::_onSwitched(const QString& id, bool on) {
    // Turning a direct channel on with no SIM users is refused: a notice shows and the switch goes
    // back to off. Its signals are blocked for that, so this handler is not entered again and the
    // draft keeps the channel as it was.
    if (on && isDirect(id) && _in.simUsers.empty()) {
        AppNotice::info(tr("Add phone numbers that are allowed to call the device."), 2000);
        if (SwitchButton* sw = channelSwitch(id)) {
            const QSignalBlocker block(sw);
            sw->setChecked(false);
        }
        return;
    }
    _setEnabled(id, on);
    _refreshExtras();
}

void DirectRuleEditorSheet::_refreshExtras() {
    for (const ChannelRow& r : _rows)
        if (r.extras) r.extras->setVisible(_isOn(r.id));
}

void DirectRuleEditorSheet::_handleSave() {
    // A second click while a save runs is ignored.
    if (_saving) return;
    for (const char* id : {"dsms", "dcal"}) {
        const QString key = QLatin1String(id);
        // Each direct channel that is on needs at least one selected recipient, and the first one
        // without any stops the save with a notice.
        if (_isOn(key) && _selectedRecipients[key].isEmpty()) {
            AppNotice::info(tr("Select at least one SIM user for direct channels."), 2000);
            return;
        }
    }
    // A duration that does not read as a whole number (a cleared field too) is 0: keep connected.
    const int64_t duration =
        _duration ? NumberReader::readInteger(_duration->text()).value_or(0) : _in.dcalDuration;
    const QString dcal = QStringLiteral("dcal");
    // The range is enforced only when dcal is on and editable. Otherwise the value passes through,
    // and a negative one becomes 0 below.
    if (_isOn(dcal) && _isEditable(dcal) && (duration < 0 || duration > kMaxCallDuration)) {
        AppNotice::info(tr("Call duration must be between 0 and 65535 seconds."), 2000);
        return;
    }
    RuleEditorResult result;
    result.enabled = _enabledChannels;
    for (const char* id : {"dsms", "dcal"})
        result.recipients[QLatin1String(id)] = _selectedRecipients[QLatin1String(id)];
    result.dcalDuration = duration < 0 ? 0 : duration;
    // The save runs as a spawned task so the click handler returns at once.
    spawn(_runSave(std::move(result)));
}

QCoro::Task<void> DirectRuleEditorSheet::_runSave(RuleEditorResult result) {
    // The sheet can be destroyed while the save is awaited; self then becomes null and nothing of
    // the sheet is touched after that.
    QPointer<DirectRuleEditorSheet> self(this);
    _setSaving(true);
    bool saved = false;
    if (_in.save) {
        std::map<QString, bool> on;
        for (const auto& [id, value] : result.enabled) on[id] = value;
        // The sent form is built before result is moved into the lambda below, and in the same
        // shape storedRule gives, so partlySaved can compare it key by key.
        const Json sent = ruleForm(on, result.recipients, result.dcalDuration);
        const QPointer<DraftWatch> watch = _watch;
        // The lambda captures by value, with the watch and source as QPointers, so it does not
        // depend on the sheet while it runs.
        const auto send = [save = _in.save, result = std::move(result), sent, watch, source = _in.source,
                           code = _in.eventType.id]() -> QCoro::Task<bool> {
            bool saved = false;
            try {
                QCoro::Task<bool> saving = save(result);
                saved = co_await std::move(saving);
            } catch (const std::exception& e) {
                LogA::w(QStringLiteral("[NotificationSettings] saving the rule failed: ") +
                        QString::fromUtf8(e.what()));
            }
            // The save answers after the settings were read again; what of it went through is the
            // user's own change, not one made on the module (the save path has told the failure).
            if (!saved && watch && source)
                watch->rebaseOn(partlySaved(watch->base(), storedRule(*source, code), sent));
            co_return saved;
        };
        // With a watch, the save is passed to the watch to run; without one it is awaited
        // directly.
        if (_watch) {
            QCoro::Task<bool> saving = _watch->save(send);
            saved = co_await std::move(saving);
        } else {
            QCoro::Task<bool> saving = send();
            saved = co_await std::move(saving);
        }
    }
    // Nothing more is done when the sheet is gone or has already closed.
    if (!self || isFinished()) co_return;
    _setSaving(false);
    Q_EMIT saveAnswered(saved);
    // Only a full save closes the sheet. On false it stays open with its draft, and its buttons
    // are enabled again.
    if (saved) {
        *_result = true;
        finish();
    }
}

void DirectRuleEditorSheet::_setSaving(bool on) {
    _saving = on;
    _cancel->setEnabled(!on);
    bool anyEditable = false;
    // Save stays disabled when no channel can be changed, because there would be nothing to save.
    for (const NotificationChannel& c : _in.channels) anyEditable = anyEditable || _isEditable(c.id);
    _save->setEnabled(!on && anyEditable);
}
