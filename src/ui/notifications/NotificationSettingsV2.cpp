/*
 * Draws the notification settings page of one module from a Look value: the credit row, banners
 * for sources that cannot be read, one AlertRuleCard per listed event type, and an info card. The
 * live constructor creates a NotificationSettingsState as a child of the page. That state's
 * changed signal and any language change both call _rebuild, which takes a fresh Look from the
 * state and module, drops the old content widget and builds a new one, keeping the scroll
 * position. A tapped card opens DirectRuleEditorSheet with inputs gathered from the state, and the
 * sheet's save goes back through the state via a guarded pointer.
 */
#include "notifications/NotificationSettingsV2.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "dialogs/DialogKit.h"
#include "inbox/NotificationSettingsState.h"
#include "models/ModuleVM.h"
#include "notifications/DirectRuleEditorSheet.h"
#include "notifications/NotifWidgets.h"
#include "schedules/WrapLayout.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "utils/Async.h"
#include "wids/AppCard.h"
#include "wids/CScaffold.h"
#include "wids/Glyph.h"
#include "wids/LanguageFollower.h"

using notifui::textLabel;
using State = NotificationSourceState;

namespace {

// A source counts as usable unless isUnavailable says otherwise. Only unusable sources get a
// banner on the page or a chip on a card.
bool usable(State s) { return !isUnavailable(s); }

QColor col(QRgb rgb) { return AppTheme::color(rgb); }

// The message of a source's banner, or the shorter text of its chip.
QString stateText(State s, bool chip) {
    // The texts for loading, unreachable and unsupported are the same for chip and banner, and
    // forbidden has a shorter chip form. Error, loaded and loadedEmpty leave the switch and get
    // the error text below.
    switch (s) {
        case State::loading:
            return NotificationSettingsV2::tr("Loading…");
        case State::unreachable:
            return NotificationSettingsV2::tr("Unavailable");
        case State::unsupported:
            return NotificationSettingsV2::tr("Manage locally");
        case State::forbidden:
            return chip ? NotificationSettingsV2::tr("Owner only")
                        : NotificationSettingsV2::tr("Only the device owner can manage this setting.");
        case State::error:
        case State::loaded:
        case State::loadedEmpty:
            break;
    }
    return chip ? NotificationSettingsV2::tr("Error")
                : NotificationSettingsV2::tr("Could not load this setting. Retry.");
}
QString bannerMessage(State s) { return stateText(s, false); }
QString chipText(State s) { return stateText(s, true); }

// A spinner while loading, a lock when forbidden, else an information mark.
QWidget* stateMark(State s, int size, const QColor& color, QWidget* parent) {
    if (s == State::loading) return new CircularProgress(size, color, parent);
    return new Glyph(s == State::forbidden ? QStringLiteral("lock") : QStringLiteral("info_outline"), size,
                     color, parent);
}

QFrame* pill(const QColor& background, QWidget* parent) {
    auto* f = new QFrame(parent);
    f->setObjectName(QStringLiteral("pill"));
    // HexArgb keeps the colour's alpha in the style sheet. The object-name selector keeps the
    // rounded background from applying to the pill's child widgets.
    f->setStyleSheet(QStringLiteral("QFrame#pill { background: %1; border-radius: 10px; }")
                         .arg(background.name(QColor::HexArgb)));
    auto* lay = new QHBoxLayout(f);
    lay->setContentsMargins(8, 3, 10, 3);
    lay->setSpacing(4);
    return f;
}

QLabel* small(const QString& text, const QColor& color, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    // Plain text, so a channel title or source label is never read as rich-text markup.
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPixelSize(12);
    f.setWeight(QFont::Medium);
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    return l;
}

// One channel that is on.
QWidget* channelChip(const NotificationChannel& c, QWidget* parent) {
    const M3Scheme& s = AppTheme::scheme();
    QFrame* f = pill(col(s.secondaryContainer), parent);
    f->layout()->addWidget(new Glyph(c.icon, 14, col(s.onSecondaryContainer), f));
    f->layout()->addWidget(small(c.title, col(s.onSecondaryContainer), f));
    return f;
}

// A source that cannot be read now: its mark, "label: state".
QWidget* sourceChip(const QString& label, State state, QWidget* parent) {
    const M3Scheme& s = AppTheme::scheme();
    QFrame* f = pill(col(s.surfaceContainerHighest), parent);
    f->layout()->addWidget(stateMark(state, 12, col(s.onSurfaceVariant), f));
    f->layout()->addWidget(small(label + QStringLiteral(": ") + chipText(state), col(s.onSurfaceVariant), f));
    return f;
}

QWidget* sectionHeader(const QString& glyph, const QString& title, QWidget* parent) {
    const M3Scheme& s = AppTheme::scheme();
    auto* w = new QWidget(parent);
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(4, 8, 4, 0);
    row->setSpacing(8);
    row->addWidget(new Glyph(glyph, 20, col(s.primary), w));
    auto* l = textLabel(title, w);
    QFont f = l->font();
    f.setPixelSize(16);
    f.setBold(true);
    l->setFont(f);
    row->addWidget(l, 1);
    return w;
}

QWidget* infoCard(const QString& glyph, const QString& text, QWidget* parent) {
    const M3Scheme& s = AppTheme::scheme();
    auto* inner = new QWidget;
    auto* row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(new Glyph(glyph, 22, col(s.primary), inner), 0, Qt::AlignTop);
    row->addWidget(textLabel(text, inner), 1);
    AppCard::Args args;
    args.color = col(s.surfaceContainerLow);
    return new AppCard(inner, args, parent);
}

// The state is taken by QPointer and the code and result by value, because this coroutine can
// outlive the page and the editor inputs. If the state is already gone, the save reports false
// instead of calling into a deleted object.
QCoro::Task<bool> saveRule(QPointer<NotificationSettingsState> state, QString code, RuleEditorResult result) {
    if (!state) co_return false;
    QCoro::Task<bool> saving = state->saveEventRuleChanges(code, std::move(result));
    co_return co_await std::move(saving);
}

}  // namespace

// --- AlertRuleCard --------------------------------------------------------------------------------

AlertRuleCard::AlertRuleCard(const NotificationEventType& type,
                             const std::vector<NotificationChannel>& channels, State cloud, State direct,
                             std::function<void()> onTap, QWidget* parent)
    : QWidget(parent) {
    // The name "alert-card-" plus the event id is how NotificationSettingsV2::card finds this card
    // again in the content.
    setObjectName(QStringLiteral("alert-card-") + type.id);
    const M3Scheme& s = AppTheme::scheme();
    auto* inner = new QWidget;
    auto* row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* square = new QFrame(inner);
    square->setObjectName(QStringLiteral("square"));
    square->setFixedSize(44, 44);
    // The icon square uses the error colour at 12% alpha behind an icon drawn in the full error
    // colour.
    QColor tint = col(s.error);
    tint.setAlphaF(0.12);
    square->setStyleSheet(QStringLiteral("QFrame#square { background: %1; border-radius: 12px; }")
                              .arg(tint.name(QColor::HexArgb)));
    auto* sq = new QVBoxLayout(square);
    sq->setContentsMargins(0, 0, 0, 0);
    sq->addWidget(new Glyph(type.icon, 24, col(s.error), square), 0, Qt::AlignCenter);
    row->addWidget(square, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    auto* title = textLabel(type.title, inner);
    title->setObjectName(QStringLiteral("alert-card-title"));
    QFont tf = title->font();
    tf.setWeight(QFont::DemiBold);
    tf.setPixelSize(15);
    title->setFont(tf);
    texts->addWidget(title);

    auto* chipBox = new QWidget(inner);
    auto* flow = new WrapLayout(chipBox, 6);
    // Only channels the event type has switched on get a chip, and each chip's title is appended
    // to _chips in the same order. This is what chipTexts reports.
    for (const NotificationChannel& c : channels) {
        if (!type.isChannelEnabled(c.id)) continue;
        flow->addWidget(channelChip(c, chipBox));
        _chips << c.title;
    }
    bool anyCloud = false;
    bool anyDirect = false;
    // Both flags look at every channel offered, on or off. For example, a rule offering only push
    // and sms while the cloud is forbidden gets a "Cloud: Owner only" chip and no SIM chip.
    for (const NotificationChannel& c : channels) {
        anyDirect = anyDirect || c.type == NotificationChannelType::directSms ||
                    c.type == NotificationChannelType::directCall;
        anyCloud = anyCloud || c.type == NotificationChannelType::push ||
                   c.type == NotificationChannelType::sms || c.type == NotificationChannelType::call;
    }
    if (anyCloud && !usable(cloud)) {
        const QString label = NotificationSettingsV2::tr("Cloud");
        flow->addWidget(sourceChip(label, cloud, chipBox));
        _chips << label + QStringLiteral(": ") + chipText(cloud);
    }
    if (anyDirect && !usable(direct)) {
        const QString label = NotificationSettingsV2::tr("SIM");
        flow->addWidget(sourceChip(label, direct, chipBox));
        _chips << label + QStringLiteral(": ") + chipText(direct);
    }
    // With no chip at all, the empty flow box is deleted and a dash takes its place. chipTexts
    // then holds that dash alone.
    if (_chips.isEmpty()) {
        delete chipBox;
        auto* dash = small(QStringLiteral("—"), col(s.onSurfaceVariant), inner);
        dash->setObjectName(QStringLiteral("alert-card-none"));
        // At the start side, also in right-to-left languages (the dash has no direction of its own).
        dash->setAlignment((isRTL(parent) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute |
                           Qt::AlignVCenter);
        texts->addWidget(dash);
        _chips << QStringLiteral("—");
    } else {
        texts->addWidget(chipBox);
    }
    row->addLayout(texts, 1);
    // The chevron points to the trailing side, which is left in right-to-left layouts.
    row->addWidget(new Glyph(isRTL(parent) ? QStringLiteral("chevron_left") : QStringLiteral("chevron_right"),
                             24, col(s.onSurfaceVariant), inner),
                   0, Qt::AlignVCenter);

    AppCard::Args args;
    args.color = col(s.surfaceContainerLow);
    // The card does nothing on its own when tapped; it passes the callback, which may be empty, to
    // AppCard.
    args.onTap = std::move(onTap);
    auto* card = new AppCard(inner, args, this);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(card);
}

// --- NotificationSettingsV2 -----------------------------------------------------------------------

NotificationSettingsV2::Look NotificationSettingsV2::lookOf(const NotificationSettingsState& state,
                                                            const ModuleVM& module) {
    // Copies everything the page draws out of the state and the module into a plain value. This
    // lets the gallery constructor draw the same page from a Look with no state. Rules follow the
    // order of listedEventTypes.
    Look look;
    look.credit = state.credit();
    look.cloud = state.cloudState();
    look.direct = state.directState();
    look.hasSim = module.hasSimHardware();
    look.busy = state.isBusy();
    for (const NotificationEventType& t : state.listedEventTypes())
        look.rules.push_back({t, state.channelsOf(t)});
    return look;
}

NotificationSettingsV2::NotificationSettingsV2(std::shared_ptr<const ModuleVM> module,
                                               std::unique_ptr<DirectNotifTransport> transport,
                                               QWidget* parent)
    : QWidget(parent), _module(std::move(module)) {
    // The state is parented to the page, so it is deleted with it.
    _state = new NotificationSettingsState(_module, std::move(transport), this);
    _build();
    connect(_state, &NotificationSettingsState::changed, this, &NotificationSettingsV2::_rebuild);
    // The first _rebuild runs before open() is spawned, so the page shows the loading look at
    // once. Later looks arrive through the changed signal.
    _rebuild();
    spawn(_state->open());
}

// The gallery page has no state and no module. _rebuild therefore keeps the given look, and cards
// get no tap action.
NotificationSettingsV2::NotificationSettingsV2(Look look, QWidget* parent)
    : QWidget(parent), _look(std::move(look)) {
    _build();
    _rebuild();
}

NotificationSettingsV2::~NotificationSettingsV2() = default;

void NotificationSettingsV2::_build() {
    setObjectName(QStringLiteral("NotificationSettingsV2"));
    _scaffold = notifui::titledPage(this, tr("Notification Settings"), &_bodyLayout);
    // The banners and cards put their texts together from the settings: a new language makes them again.
    onLanguageChange(this, [this] { _rebuild(); });
}

// Only the current content widget is searched, so a button inside an old content widget that is
// waiting for deleteLater is never returned. The same holds for card below.
QPushButton* NotificationSettingsV2::retryButton(const QString& source) const {
    return _content ? _content->findChild<QPushButton*>(QStringLiteral("notif-settings-retry-") + source)
                    : nullptr;
}

AlertRuleCard* NotificationSettingsV2::card(const QString& eventCode) const {
    return _content ? _content->findChild<AlertRuleCard*>(QStringLiteral("alert-card-") + eventCode)
                    : nullptr;
}

void NotificationSettingsV2::_rebuild() {
    // Only the live page refreshes its look; the gallery page keeps the look it was given.
    if (_state && _module) _look = lookOf(*_state, *_module);
    int scrolled = 0;
    if (_content) {
        // The old scroll value is read before the content goes, so a rebuild caused by a state
        // change does not jump back to the top.
        if (auto* old = _content->findChild<QScrollArea*>()) scrolled = old->verticalScrollBar()->value();
        // Hiding and unparenting take the old content out of the body layout at once. deleteLater
        // defers freeing it, so a handler still running for one of its widgets, such as a retry
        // click, does not touch freed memory.
        _content->hide();
        _content->setParent(nullptr);
        _content->deleteLater();
    }
    const M3Scheme& s = AppTheme::scheme();
    auto* content = new QWidget;
    auto* outer = new QVBoxLayout(content);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(content);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* column = new QWidget;
    auto* lay = new QVBoxLayout(column);
    lay->setContentsMargins(16, 12, 16, 24);
    lay->setSpacing(10);

    // The credit row appears only when the state has a credit value; for example, 25000 reads
    // "Current Balance: 25000 Toman".
    if (_look.credit) {
        auto* credit = new QWidget(column);
        credit->setObjectName(QStringLiteral("notif-settings-credit"));
        auto* row = new QHBoxLayout(credit);
        row->setContentsMargins(4, 0, 4, 0);
        row->setSpacing(8);
        row->addWidget(new Glyph(QStringLiteral("account_balance_wallet"), 22, col(s.primary), credit));
        auto* text = textLabel(tr("Current Balance") + QStringLiteral(": ") + QString::number(*_look.credit) +
                                   QLatin1Char(' ') + tr("Toman"),
                               credit);
        text->setObjectName(QStringLiteral("notif-settings-credit-text"));
        QFont f = text->font();
        f.setWeight(QFont::DemiBold);
        text->setFont(f);
        row->addWidget(text, 1);
        lay->addWidget(credit);
    }
    lay->addWidget(sectionHeader(QStringLiteral("notifications_active"), tr("Alert Rules"), column));

    // Builds one source banner named "notif-settings-banner-" plus the source. A Retry button,
    // named so that retryButton can find it, is added only when retry is set.
    auto banner = [&](const QString& source, const QString& label, State state, std::function<void()> retry) {
        auto* inner = new QWidget;
        auto* row = new QHBoxLayout(inner);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(10);
        row->addWidget(stateMark(state, 18, col(s.onSurfaceVariant), inner), 0, Qt::AlignVCenter);
        auto* text = textLabel(label + QStringLiteral(": ") + bannerMessage(state), inner);
        text->setObjectName(QStringLiteral("notif-settings-banner-text"));
        row->addWidget(text, 1);
        if (retry) {
            auto* button = DialogKit::button(tr("Retry"), DialogKit::ButtonKind::text, {}, inner);
            button->setObjectName(QStringLiteral("notif-settings-retry-") + source);
            connect(button, &QPushButton::clicked, this, std::move(retry));
            row->addWidget(button, 0, Qt::AlignVCenter);
        }
        AppCard::Args args;
        args.color = col(s.surfaceContainerHighest);
        auto* card = new AppCard(inner, args, column);
        card->setObjectName(QStringLiteral("notif-settings-banner-") + source);
        lay->addWidget(card);
    };
    // The retry closures capture a QPointer, so a click after the state has been deleted does
    // nothing.
    const QPointer<NotificationSettingsState> state = _state;
    if (!usable(_look.cloud)) {
        std::function<void()> retry;
        // Retry is offered only for unreachable and error. Banners for loading, unsupported and
        // forbidden show their message without a button.
        if (_look.cloud == State::unreachable || _look.cloud == State::error)
            retry = [state] {
                if (state) spawn(state->loadCloudNotificationPreferences());
            };
        banner(QStringLiteral("cloud"), tr("Cloud notifications"), _look.cloud, std::move(retry));
    }
    // The SIM banner also needs SIM hardware on the module. Without hardware, no direct banner is
    // shown, though cards can still show a SIM chip.
    if (_look.hasSim && !usable(_look.direct)) {
        std::function<void()> retry;
        if (_look.direct == State::unreachable || _look.direct == State::error)
            retry = [state] {
                if (state) spawn(state->loadDirectPreferences());
            };
        banner(QStringLiteral("direct"), tr("Direct SIM notifications"), _look.direct, std::move(retry));
    }

    for (const Look::Rule& rule : _look.rules) {
        const QString code = rule.type.id;
        std::function<void()> onTap;
        // Cards get a tap action only on the live page. Only the event code is captured, so the
        // editor looks the type up again in the state at tap time.
        if (_state) onTap = [this, code] { showAlertRuleEditor(code); };
        lay->addWidget(
            new AlertRuleCard(rule.type, rule.channels, _look.cloud, _look.direct, std::move(onTap), column));
    }
    lay->addWidget(infoCard(QStringLiteral("info_outline"),
                            tr("Configure which notification channels to use for each alert type. Channels "
                               "marked with $ use credit."),
                            column));
    lay->addStretch(1);
    scroll->setWidget(notifui::centredColumn(column, 760));
    outer->addWidget(scroll);
    _bodyLayout->addWidget(content);
    _content = content;
    // Restores the position read from the old scroll area onto the new one.
    scroll->verticalScrollBar()->setValue(scrolled);
    // The scaffold's loading indicator follows the state's busy flag.
    _scaffold->setLoading(_look.busy);
    Q_EMIT rebuilt();
}

void NotificationSettingsV2::showAlertRuleEditor(const QString& eventCode) {
    // Returns silently without a state or when no event type has this id. If several types share
    // the id, the last match wins.
    if (!_state) return;
    const NotificationEventType* type = nullptr;
    for (const NotificationEventType& t : _state->eventTypes())
        if (t.id == eventCode) type = &t;
    if (!type) return;
    RuleEditorInputs in;
    in.eventType = *type;
    in.channels = _state->channelsOf(*type);
    // Each channel either goes into the editable set or gets the text saying why it cannot be
    // edited. The editor receives both from this one pass.
    for (const NotificationChannel& c : in.channels) {
        if (_state->isChannelEditable(c.id))
            in.editable << c.id;
        else
            in.unavailableTexts[c.id] = _state->unavailableChannelText(c.id);
    }
    in.simUsers = _state->simUsers();
    // Local recipients are read for this event for the two direct channel ids only, "dsms" and
    // "dcal".
    for (const char* id : {"dsms", "dcal"})
        in.recipients[QLatin1String(id)] = _state->localRecipients(eventCode, QLatin1String(id));
    in.dcalDuration = _state->localCallDuration(eventCode);
    const QPointer<NotificationSettingsState> state = _state;
    // The save closure captures a QPointer and the code by value, so it stays valid after this
    // method returns. Through saveRule, a save after the state is gone reports false.
    in.save = [state, eventCode](RuleEditorResult result) {
        return saveRule(state, eventCode, std::move(result));
    };
    in.saveLabel = tr("Save");
    in.cancelLabel = tr("Cancel");
    in.source = _state;
    // The sheet runs as a detached task, so this method returns before the user closes it.
    spawn(DirectRuleEditorSheet::ask(std::move(in)));
}
