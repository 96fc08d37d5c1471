/*
 * Lists the kinds of action a rule can run, under the Devices, Automations and Notifications
 * headers, and lets the user pick one. rule_edit::thenOptions decides which kinds appear for the
 * module and whether each is enabled. Disabled kinds stay in the list, greyed and marked with an
 * info glyph, and tapping them does nothing. choose pushes the page and waits for it to close. It
 * then returns the shared result, which _pick fills with a blank action of the picked kind just
 * before closing the page. If the page is left any other way, the result stays as the page created
 * it.
 */
#include "automation/IFTT_thenSelectTypeV.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "automation/RuleUiParts.h"
#include "models/ModuleVMAutomation.h"
#include "schedules/PageRoute.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "wids/CScaffold.h"
#include "wids/Glyph.h"
#include "wids/TapArea.h"

using namespace rule_ui;

namespace {

struct OptionTexts {
    QString icon;
    QString title;
    QString description;
};

// Cloud SMS has two descriptions: its cost when enabled, or the transport it needs when disabled.
// A kind without a case here gets the "bolt" icon and empty title and description.
OptionTexts textsOf(const rule_edit::ThenOption& o) {
    switch (o.kind.code()) {
        case ThenType::SWITCH:
            return {QStringLiteral("toggle_on"), IFTT_thenSelectTypeV::tr("Change output status"),
                    IFTT_thenSelectTypeV::tr("Turn an output on/off, optionally for a duration.")};
        case ThenType::SECURITY_STATE:
            return {QStringLiteral("security"), IFTT_thenSelectTypeV::tr("Command to security system"),
                    IFTT_thenSelectTypeV::tr("Arm, disarm, or change security mode.")};
        case ThenType::DELAY:
            return {QStringLiteral("hourglass_empty"), IFTT_thenSelectTypeV::tr("Delay"),
                    IFTT_thenSelectTypeV::tr("Wait before running")};
        case ThenType::SCHED:
            return {QStringLiteral("schedule"), IFTT_thenSelectTypeV::tr("Run schedule"),
                    IFTT_thenSelectTypeV::tr("Trigger a schedule from this device.")};
        case ThenType::SCENE:
            return {QStringLiteral("movie_filter"), IFTT_thenSelectTypeV::tr("Run scenario"),
                    IFTT_thenSelectTypeV::tr("Run a scenario configured on this device.")};
        case ThenType::IR_SEND:
            return {QStringLiteral("settings_remote"), IFTT_thenSelectTypeV::tr("Send IR code"),
                    IFTT_thenSelectTypeV::tr("Replay a stored IR remote code.")};
        case ThenType::NOTIFY:
            return {QStringLiteral("notifications"), IFTT_thenSelectTypeV::tr("Send notification"),
                    IFTT_thenSelectTypeV::tr("Push a notification to your phone.")};
        case ThenType::CLOUD_SMS:
            return {QStringLiteral("cloud"), IFTT_thenSelectTypeV::tr("Cloud SMS"),
                    o.enabled
                        ? IFTT_thenSelectTypeV::tr("SMS via cloud server (uses credit)")
                        : IFTT_thenSelectTypeV::tr("Requires WebSocket as the configured remote transport.")};
        case ThenType::SMS:
            return {QStringLiteral("sms"), IFTT_thenSelectTypeV::tr("Send SMS"),
                    IFTT_thenSelectTypeV::tr("Send a text message via the device SIM.")};
        case ThenType::CALL:
            return {QStringLiteral("call"), IFTT_thenSelectTypeV::tr("Make a call"),
                    IFTT_thenSelectTypeV::tr("Place a phone call via the device SIM.")};
        default:
            return {QStringLiteral("bolt"), QString(), QString()};
    }
}

// The return after the switch covers a value outside the three named groups.
QString groupName(rule_edit::ThenGroup g) {
    switch (g) {
        case rule_edit::ThenGroup::devices:
            return IFTT_thenSelectTypeV::tr("Devices");
        case rule_edit::ThenGroup::automations:
            return IFTT_thenSelectTypeV::tr("Automations");
        case rule_edit::ThenGroup::notifications:
            return IFTT_thenSelectTypeV::tr("Notifications");
    }
    return {};
}

// A thin line that starts after the icon column.
class InsetLine final : public QWidget {
public:
    explicit InsetLine(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    // 64 is the row's left margin, badge and spacing (12 + 40 + 12), so the line starts under the
    // text. In right-to-left layout it runs from 0 and stops 64 px short of the right edge, where
    // the icon then sits.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const int inset = 64;
        const QRect r = layoutDirection() == Qt::RightToLeft ? QRect(0, 0, width() - inset, 1)
                                                             : QRect(inset, 0, width() - inset, 1);
        p.fillRect(r, AppTheme::color(AppTheme::scheme().outlineVariant));
    }
};

}  // namespace

IFTT_thenSelectTypeV::IFTT_thenSelectTypeV(ModuleVmPtr module, QWidget* parent)
    : QWidget(parent), _module(module ? std::move(module) : std::make_shared<const ModuleVM>()) {
    setObjectName(QStringLiteral("IFTT_thenSelectTypeV"));
    _options = rule_edit::thenOptions(*_module);

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(12, 8, 12, 24);
    col->setSpacing(6);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Groups always appear in this fixed order; within a group, options keep the order thenOptions
    // gave them.
    for (const auto group : {rule_edit::ThenGroup::devices, rule_edit::ThenGroup::automations,
                             rule_edit::ThenGroup::notifications}) {
        std::vector<const rule_edit::ThenOption*> inGroup;
        for (const auto& o : _options)
            if (o.group == group) inGroup.push_back(&o);
        if (inGroup.empty()) continue;  // only "Devices" can be empty
        auto* header = sectionLabel(groupName(group), page);
        header->setObjectName(QStringLiteral("groupHeader"));
        col->addWidget(header);
        QVBoxLayout* box = nullptr;
        QFrame* frame = roundedBox(page, &box, QStringLiteral("optionGroup"));
        box->setContentsMargins(0, 4, 0, 4);
        box->setSpacing(0);
        for (std::size_t i = 0; i < inGroup.size(); ++i) {
            // The option is copied so that the tap lambda carries its own kind and enabled flag.
            const rule_edit::ThenOption option = *inGroup[i];
            // Separators go only between rows, never before the first one.
            if (i > 0) box->addWidget(new InsetLine(frame));
            const OptionTexts t = textsOf(option);
            auto* row = new TapArea(
                [this, option] {
                    // A tap on a disabled row is ignored, but the row stays focusable and keeps
                    // its accessible name.
                    if (option.enabled) _pick(option.kind);
                },
                frame);
            // The kind's code in the object name is what optionRow matches on.
            row->setObjectName(QStringLiteral("option-%1").arg(option.kind.code()));
            row->setProperty("optionEnabled", option.enabled);
            row->setFocusPolicy(Qt::StrongFocus);
            row->setCursor(option.enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
            row->setAccessibleName(t.title);
            auto* rl = new QHBoxLayout(row);
            rl->setContentsMargins(12, 10, 12, 10);
            rl->setSpacing(12);
            const QColor accent = option.enabled ? primary() : muted();
            rl->addWidget(new CircleBadge(40, t.icon, 22, accent, false, row));
            auto* texts = new QVBoxLayout;
            texts->setSpacing(2);
            auto* title = plainText(t.title, row);
            title->setObjectName(QStringLiteral("optionTitle"));
            QFont tf = title->font();
            tf.setWeight(QFont::Bold);
            title->setFont(tf);
            if (!option.enabled) Look::setTextColor(title, muted());
            texts->addWidget(title);
            auto* desc = plainText(t.description, row);
            desc->setObjectName(QStringLiteral("optionDescription"));
            desc->setWordWrap(true);
            QFont df = desc->font();
            df.setPixelSize(12);
            desc->setFont(df);
            Look::setTextColor(desc, muted());
            texts->addWidget(desc);
            rl->addLayout(texts, 1);
            // Disabled rows get an info glyph; enabled ones get a chevron that points away from
            // the text side, left in right-to-left layout.
            const QString trailing = !option.enabled ? QStringLiteral("info_outline")
                                     : rtl           ? QStringLiteral("chevron_left")
                                                     : QStringLiteral("chevron_right");
            auto* end = new Glyph(trailing, 22, muted(), row);
            end->setObjectName(QStringLiteral("trailingGlyph"));
            rl->addWidget(end);
            box->addWidget(row);
            _rows.push_back(row);
        }
        col->addWidget(frame);
    }
    col->addStretch(1);
    scroll->setWidget(page);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(new CScaffold(new CAppBar2(tr("What to do")), scroll));
}

// Returns null for a kind that thenOptions did not list for this module.
QWidget* IFTT_thenSelectTypeV::optionRow(ThenType kind) const {
    for (QWidget* row : _rows)
        if (row->objectName() == QStringLiteral("option-%1").arg(kind.code())) return row;
    return nullptr;
}

void IFTT_thenSelectTypeV::_pick(ThenType kind) {
    *_result = ThenPtr(rule_edit::blankAction(kind));
    PageRoute::close(this);
}

QCoro::Task<ThenPtr> IFTT_thenSelectTypeV::choose(QWidget* opener, ModuleVmPtr module) {
    auto* page = new IFTT_thenSelectTypeV(std::move(module));
    // The shared result is kept in a local, so it can still be read after the page has closed.
    const Result result = page->_result;
    QCoro::Task<void> showing = PageRoute::pushAndWait(PageRoute::navigatorFor(opener), page);
    co_await std::move(showing);
    co_return *result;
}
