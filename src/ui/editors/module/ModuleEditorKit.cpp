/*
 * Shared helpers for the module editors, in four groups: a command send; a local-settings read and
 * write; label, button and field-error builders; and two layout widgets. The send goes over the
 * command path and drops replies that arrive after the account session ended. The read and the
 * write both reach the module through the WsHub's verified local address with a `RestService`. The
 * read runs as a detached coroutine that fills a shared `ReadRace`, so the caller can stop waiting
 * at a limit while the request still finishes and records its result. `ResponsiveRow` and
 * `NumberGrid` rearrange their children on resize, by a width threshold and by a column count
 * taken from the width.
 */
#include "editors/module/ModuleEditorKit.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>
#include <memory>

#include "api/SessionBound.h"
#include "commands/CommunicationService.h"
#include "commands/LocalSettingsCopy.h"
#include "dialogs/DialogKit.h"
#include "link/JRPC.h"
#include "link/ModuleReach.h"
#include "link/RestService.h"
#include "link/WsHub.h"
#include "models/ModuleVM.h"
#include "models/SensorCM1.h"
#include "models/StoredForm.h"
#include "models/VirtualSensorEdit.h"
#include "registry/Registry.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "utils/Async.h"
#include "utils/Errors.h"
#include "utils/Json.h"
#include "wids/AppNavigator.h"
#include "wids/Glyph.h"

namespace ModuleEditorKit {

namespace {

// One read, raced against its limit by the caller.
struct ReadRace {
    // Woken either by `runRead`'s `finish` or by the limit; `finished()` tells which of the two
    // happened.
    TimedWake wake;
    // Set only when the read succeeds; `error` is set only when it fails.
    std::optional<LConfigM> settings;
    QString error;
};

// Owns a share of the race, so it can still write its result after the caller stopped waiting.
QCoro::Task<void> runRead(std::shared_ptr<ReadRace> race, QString mid, QString label) {
    try {
        auto* hub = Registry::I().tryGet<WsHub>();
        if (!hub) throw StateError(("No MID-verified local route is available for " + mid).toStdString());
        RestService rest(hub->requireVerifiedLocalIp(mid), mid, label);
        QCoro::Task<LConfigM> reading = rest.jrpc_lconfig_get();
        race->settings = co_await std::move(reading);
        localcopy::shown(mid, *race->settings);
    } catch (const std::exception& e) {
        race->error = QString::fromUtf8(e.what());
        // An exception with an empty message still gives a non-empty reason, so
        // `readLocalSettings` never throws an empty one.
        if (race->error.isEmpty()) race->error = QStringLiteral("unknown error");
    }
    // Reached on both paths, so a caller without a limit always wakes.
    race->wake.finish();
}

}  // namespace

QCoro::Task<CommandResult> send(const ModuleVM& module, Json packet, bool passwordLabel) {
    // Taken before sending, so `ended` below checks the session the command was sent in.
    const SessionBound session;
    SendOptions options;
    options.mid = module.mid;
    // The label for the local password prompt is set only when asked for.
    if (passwordLabel) options.local_auth_label = module.name.value_or(module.mid);
    const CommandRoads roads = ModuleReach::commandRoads(module);
    // Without a reply the command path has told why; with the cloud access off it names that too.
    options.cloud_access_off = !roads.cloud;
    QCoro::Task<CommandResult> sending = CommunicationService::sendReported(
        std::move(packet), roads.local, roads.cloud, module.ip, std::move(options));
    CommandResult result = co_await std::move(sending);
    // A reply for an account session that has ended belongs to nobody here: the editor gets none,
    // and nothing to tell of it.
    if (session.ended("module editor reply"))
        co_return CommandResult{std::nullopt, CommandReport{.told = true}};
    co_return result;
}

Json sensorUpsert(const SensorCM1& sensor, const std::optional<Json>& stored) {
    Json packet = JRPC::sensors_upsert(sensor);
    // The new `params` come from `stored_form::keep`, applied to the stored item and the freshly
    // built ones.
    if (stored) packet["params"] = stored_form::keep(*stored, packet["params"]);
    return packet;
}

QCoro::Task<LConfigM> readLocalSettings(QString mid, QString label,
                                        std::optional<std::chrono::milliseconds> limit) {
    // Shared with `runRead`, which may outlive this call when the limit fires first.
    auto race = std::make_shared<ReadRace>();
    if (limit) race->wake.startLimit(*limit);
    spawn(runRead(race, mid, label));
    co_await race->wake;
    // Not finished means the limit woke it, so `limit` is set here. Example: 5000 ms gives "no
    // local settings within 5 s".
    if (!race->wake.finished())
        throw StateError(
            QStringLiteral("no local settings within %1 s").arg(limit->count() / 1000.0).toStdString());
    // The read finished without settings, so the error `runRead` recorded is thrown.
    if (!race->settings) throw StateError(race->error.toStdString());
    co_return *race->settings;
}

QCoro::Task<QString> postLocalSettings(QString mid, QString label, Json request) {
    QString error;
    try {
        auto* hub = Registry::I().tryGet<WsHub>();
        if (!hub) throw StateError(("No MID-verified local route is available for " + mid).toStdString());
        RestService rest(hub->requireVerifiedLocalIp(mid), mid, label);
        QCoro::Task<Json> posting = rest.jrpc_post(std::move(request));
        const Json reply = co_await std::move(posting);
        // A reply the command service judges a failure counts as an error even though the HTTP
        // call itself worked.
        if (CommunicationService::isFailureReply(reply))
            error = QStringLiteral("the module answered an error");
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
        // Keeps an empty return meaning success, even for an exception without a message.
        if (error.isEmpty()) error = QStringLiteral("unknown error");
    }
    co_return error;
}

QPushButton* wideButton(const QString& label, bool filled, const QString& glyph) {
    QPushButton* b = DialogKit::button(
        label, filled ? DialogKit::ButtonKind::filled : DialogKit::ButtonKind::outlined, glyph);
    // The height is fixed from the size hint while the text and icon are still set; clearing them
    // afterwards would shrink the hint.
    b->setMinimumHeight(b->sizeHint().height());
    // The visible text moves into a child label, so the accessible name keeps the button's label.
    b->setAccessibleName(label);
    b->setText(QString());
    b->setIcon(QIcon());
    const QColor fg = filled ? role(&M3Scheme::onPrimary) : role(&M3Scheme::primary);
    auto* lay = new QHBoxLayout(b);
    lay->setContentsMargins(12, 0, 12, 0);
    lay->setSpacing(8);
    // Stretches on both sides keep the icon and label centred together.
    lay->addStretch(1);
    auto* icon = new Glyph(glyph, 18, fg, b);
    auto* text = new QLabel(label, b);
    text->setObjectName(QStringLiteral("wide-button-label"));
    text->setTextFormat(Qt::PlainText);
    QFont f = text->font();
    f.setWeight(QFont::DemiBold);
    text->setFont(f);
    text->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(fg.name(QColor::HexArgb)));
    // The children let mouse events through, so a click anywhere on them reaches the button.
    for (QWidget* w : {static_cast<QWidget*>(icon), static_cast<QWidget*>(text)})
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    lay->addWidget(icon);
    lay->addWidget(text);
    lay->addStretch(1);
    return b;
}

void closePage(QWidget* page) {
    // Does nothing when another page has been pushed over this one or no navigator is found.
    if (AppNavigator* nav = AppNavigator::of(page); nav && nav->top() == page) nav->pop();
}

QLabel* text(const QString& t, int pixelSize, bool bold, QWidget* parent) {
    auto* l = new QLabel(t, parent);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPixelSize(pixelSize);
    if (bold) f.setWeight(QFont::DemiBold);
    l->setFont(f);
    return l;
}

QLabel* muted(const QString& t, QWidget* parent) {
    QLabel* l = text(t, 12, false, parent);
    l->setWordWrap(true);
    Look::setTextColor(l, role(&M3Scheme::onSurfaceVariant));
    return l;
}

QLabel* fieldError(const QString& objectName, QWidget* parent) {
    QLabel* l = text(QString(), 12, false, parent);
    l->setObjectName(objectName);
    l->setWordWrap(true);
    Look::setTextColor(l, role(&M3Scheme::error));
    // Hidden until `setFieldError` gives it a message.
    l->hide();
    return l;
}

void setFieldError(QLabel* label, QLineEdit* field, const std::optional<QString>& message) {
    label->setText(message.value_or(QString()));
    label->setVisible(message.has_value());
    // The label alone can be updated; a null field skips the styling.
    if (!field) return;
    field->setProperty("error", message.has_value());
    // Unpolish and polish make style sheets that use the "error" property apply the new value.
    field->style()->unpolish(field);
    field->style()->polish(field);
}

}  // namespace ModuleEditorKit

ResponsiveRow::ResponsiveRow(std::vector<QWidget*> children, int threshold, int spacing, QWidget* parent)
    : QWidget(parent), _children(std::move(children)), _threshold(threshold), _spacing(spacing) {
    _layout = new QBoxLayout(QBoxLayout::TopToBottom, this);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(_spacing);
    // Stretch 1 on each child gives equal widths in a row.
    for (QWidget* c : _children) _layout->addWidget(c, 1);
    // Starts stacked; the first resize decides.
    arrange(false);
}

void ResponsiveRow::arrange(bool row) {
    _row = row;
    _layout->setDirection(row ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    for (int i = 0; i < _layout->count(); ++i)
        if (QWidget* w = _layout->itemAt(i)->widget())
            _layout->setAlignment(w, row ? Qt::AlignTop : Qt::Alignment());
}

void ResponsiveRow::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Example with a threshold of 600: width 600 gives a row, width 599 a stack. The layout is
    // rearranged only when the mode changes.
    const bool row = e->size().width() >= _threshold;
    if (row != _row) arrange(row);
}

NumberGrid::NumberGrid(std::vector<QWidget*> fields, QWidget* parent)
    : QWidget(parent), _fields(std::move(fields)) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    for (QWidget* f : _fields) f->setParent(this);
    // The column count for a zero width is used until the first resize.
    arrange(VirtualSensorEdit::gridColumns(0));
}

void NumberGrid::arrange(int columns) {
    _columns = columns;
    auto* grid = static_cast<QGridLayout*>(layout());
    // Every field is taken out first so that it can be placed again at its new cell.
    for (QWidget* f : _fields) grid->removeWidget(f);
    // Clears the stretch left on columns from an earlier, wider arrangement.
    for (int c = 0; c < 6; ++c) grid->setColumnStretch(c, 0);
    for (size_t i = 0; i < _fields.size(); ++i)
        grid->addWidget(_fields[i], static_cast<int>(i) / columns, static_cast<int>(i) % columns);
    for (int c = 0; c < columns; ++c) grid->setColumnStretch(c, 1);
}

void NumberGrid::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const int columns = VirtualSensorEdit::gridColumns(e->size().width());
    // Rearranges only when the width crosses to another column count.
    if (columns != _columns) arrange(columns);
}
