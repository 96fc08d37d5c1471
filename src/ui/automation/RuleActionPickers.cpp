/*
 * Provides a list dialog and the coroutines that use it to choose a rule action. RuleListPicker
 * shows one of four states (rows, empty text, a loading row or a failure text), switched by
 * setRows, setLoading and setFailure. A click or activation on an enabled row writes its index
 * into the shared result and finishes the dialog. Each picker function builds a RuleListPicker on
 * the navigator's host, fills it, awaits run and turns the chosen index back into a new Then
 * action, returning a null ThenPtr when there is no host or no choice. The IR picker opens in the
 * loading state and fills itself from a spawned fetch; editDelay uses the duration sheet instead.
 */
#include "automation/RuleActionPickers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "automation/RuleEditorLogic.h"
#include "automation/RuleUiParts.h"
#include "automation/ScheduleM.h"
#include "dialogs/DialogKit.h"
#include "dialogs/DurationSheet.h"
#include "models/SceneM.h"
#include "models/security/SSState.h"
#include "records/IRCodeM.h"
#include "rules/RuleCodeLists.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "theme/MaterialIcons.h"
#include "utils/Async.h"
#include "wids/AppNavigator.h"
#include "wids/Glyph.h"

using namespace rule_ui;

// emptyText is shown when setRows gets no rows; it may be empty, as the security picker passes.
RuleListPicker::RuleListPicker(QWidget* host, const QString& title, const QString& emptyText)
    : OverlayDialog(host) {
    setObjectName(QStringLiteral("RuleListPicker"));
    setPanelMaxSize(440, 560);
    setPanelMargins(QMargins(24, 24, 24, 24));
    auto* lay = panelLayout();
    lay->setContentsMargins(16, 14, 16, 12);
    lay->setSpacing(8);
    auto* heading = plainText(title, panel());
    heading->setObjectName(QStringLiteral("pickerTitle"));
    QFont hf = heading->font();
    hf.setPixelSize(18);
    hf.setWeight(QFont::Bold);
    heading->setFont(hf);
    lay->addWidget(heading);

    _list = new QListWidget(panel());
    _list->setObjectName(QStringLiteral("pickerList"));
    _list->setFrameShape(QFrame::NoFrame);
    _list->setIconSize(QSize(24, 24));
    _list->setUniformItemSizes(false);
    _list->setTextElideMode(Qt::ElideRight);
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A selected row gets primary at 14% alpha behind text that keeps the onSurface colour.
    _list->setStyleSheet(
        QStringLiteral("QListWidget { background: transparent; } QListWidget::item { padding: 10px 6px; "
                       "border-radius: 10px; } QListWidget::item:selected { background: %1; color: %2; }")
            .arg(rgba(primary(), 0.14), AppTheme::color(AppTheme::scheme().onSurface).name()));
    // Both click and activation go through pick, which checks the row's range and enabled flag
    // again.
    connect(_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { pick(_list->row(item)); });
    connect(_list, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { pick(_list->row(item)); });
    lay->addWidget(_list, 1);

    _loading = new QWidget(panel());
    _loading->setObjectName(QStringLiteral("loadingRow"));
    auto* ll = new QHBoxLayout(_loading);
    ll->setContentsMargins(4, 12, 4, 12);
    ll->addWidget(new CircularProgress(20, primary(), _loading));
    ll->addWidget(plainText(tr("Loading…"), _loading), 1);
    lay->addWidget(_loading);

    _failure = plainText({}, panel());
    _failure->setObjectName(QStringLiteral("failureText"));
    _failure->setWordWrap(true);
    Look::setTextColor(_failure, error());
    lay->addWidget(_failure);

    _empty = plainText(emptyText, panel());
    _empty->setObjectName(QStringLiteral("emptyText"));
    _empty->setWordWrap(true);
    Look::setTextColor(_empty, muted());
    _empty->setContentsMargins(4, 12, 4, 12);
    lay->addWidget(_empty);

    _cancel = DialogKit::button(tr("Cancel"), DialogKit::ButtonKind::text, {}, panel());
    _cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(_cancel, &QPushButton::clicked, this, &RuleListPicker::dismiss);
    lay->addWidget(_cancel, 0, Qt::AlignTrailing);
    // Starts in the empty state (list hidden, empty text shown) until the caller sets rows,
    // loading or a failure.
    setRows({});
}

QWidget* RuleListPicker::initialFocus() const {
    // The list takes focus only while it shows rows; in the loading, failure and empty states
    // Cancel does.
    return _list->isVisible() ? static_cast<QWidget*>(_list) : _cancel;
}

void RuleListPicker::setRows(std::vector<Row> rows) {
    // Row i of the list is always _rows[i], which pick relies on to map an index back to a row.
    _rows = std::move(rows);
    _list->clear();
    int selected = -1;
    for (const Row& r : _rows) {
        QString text = r.title;
        if (!r.detail.isEmpty()) text += QLatin1Char('\n') + r.detail;
        auto* item = new QListWidgetItem(MaterialIcons::icon(r.icon, r.enabled ? primary() : muted(), 24),
                                         text, _list);
        item->setToolTip(text.toHtmlEscaped());
        // A disabled row can be neither clicked nor selected, and pick rejects it as well.
        if (!r.enabled) item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
        if (r.selected) {
            QFont f = item->font();
            f.setBold(true);
            item->setFont(f);
            // If several rows are marked, the last one becomes the current row.
            selected = _list->count() - 1;
        }
    }
    // Room for every row up to a screenful; longer lists scroll.
    int height = 8;
    for (int i = 0; i < _list->count(); ++i) height += std::max(_list->sizeHintForRow(i), 44);
    _list->setMinimumHeight(std::min(height, 380));
    if (selected >= 0) _list->setCurrentRow(selected);
    _list->setVisible(!_rows.empty());
    _empty->setVisible(_rows.empty());
    _loading->hide();
    _failure->hide();
    // Moving focus only when the dialog is visible means rows that arrive after a load hand focus
    // to the list.
    if (!_rows.empty() && isVisible()) _list->setFocus();
}

void RuleListPicker::setLoading() {
    _list->hide();
    _empty->hide();
    _failure->hide();
    _loading->show();
}

void RuleListPicker::setFailure(const QString& message) {
    _list->hide();
    _empty->hide();
    _loading->hide();
    _failure->setText(message);
    _failure->show();
}

void RuleListPicker::pick(int row) {
    // An out-of-range or disabled row leaves the result unset and the dialog open.
    if (row < 0 || row >= static_cast<int>(_rows.size()) || !_rows[static_cast<std::size_t>(row)].enabled)
        return;
    *_result = row;
    finish();
}

namespace rule_pickers {

namespace {

// The context matches the QT_TRANSLATE_NOOP markers below, so the marked strings are looked up
// under the same name.
QString t(const char* source) { return QCoreApplication::translate("RuleActionPickers", source); }

QCoro::Task<std::optional<int>> run(RuleListPicker* picker) {
    // The picker's shared result is what pick fills; the callers treat an empty optional as no
    // choice.
    QCoro::Task<std::optional<int>> waiting = runOverlay<int>(picker, picker->result());
    co_return co_await std::move(waiting);
}

// The schedule and scene pickers: one row per item in the stored order, none marked.
template <class Item, class Build>
QCoro::Task<ThenPtr> pickFromList(QString title, std::vector<Item> items, QString icon,
                                  QString (*label)(std::optional<int64_t>, const std::optional<QString>&),
                                  Build build) {
    QWidget* host = NavContext::host();
    // Without a host no dialog is made and the caller gets a null action.
    if (!host) co_return ThenPtr();
    auto* picker =
        new RuleListPicker(host, title, t(QT_TRANSLATE_NOOP("RuleActionPickers", "Nothing available.")));
    std::vector<RuleListPicker::Row> rows;
    // Every row is enabled and none is marked; the label is built from the item's id and name.
    for (const Item& item : items) rows.push_back({icon, label(item.id, item.name), {}, true, false});
    picker->setRows(std::move(rows));
    QCoro::Task<std::optional<int>> picking = run(picker);
    const std::optional<int> chosen = co_await std::move(picking);
    if (!chosen) co_return ThenPtr();
    // The index maps straight into items because the rows were built from them in the same order.
    co_return build(items.at(static_cast<std::size_t>(*chosen)));
}

QCoro::Task<void> loadIrCodes(QPointer<RuleListPicker> picker, RuleCodeSource* codes, ModuleVmPtr module,
                              std::optional<int64_t> current, std::shared_ptr<std::vector<IRCodeM>> shown) {
    // The dialog may be closed and deleted during this wait, which is why the picker is held
    // through a QPointer.
    QCoro::Task<CodeListReply<IRCodeM>> fetch = codes->fetchIrCodes(module);
    const CodeListReply<IRCodeM> reply = co_await std::move(fetch);
    if (!picker || picker->isFinished()) co_return;  // the dialog closed meanwhile: nothing to show
    // A reply without codes turns the picker into its failure state with the reply's error text.
    if (!reply.codes) {
        picker->setFailure(reply.error);
        co_return;
    }
    *shown = *reply.codes;
    std::vector<RuleListPicker::Row> rows;
    for (const IRCodeM& c : *shown)
        rows.push_back({QStringLiteral("settings_remote"), c.displayName(), c.detailLine(), c.id.has_value(),
                        c.id.has_value() && c.id == current});
    picker->setRows(std::move(rows));
}

}  // namespace

QCoro::Task<ThenPtr> pickSchedule(ModuleVmPtr module) {
    // A missing module or schedule list gives no rows, so the picker shows its empty text.
    std::vector<ScheduleM> items = module && module->scheds ? *module->scheds : std::vector<ScheduleM>{};
    QCoro::Task<ThenPtr> picking = pickFromList(t(QT_TRANSLATE_NOOP("RuleActionPickers", "Select Schedule")),
                                                std::move(items), QStringLiteral("schedule"),
                                                &rule_edit::scheduleLabel, [](const ScheduleM& s) -> ThenPtr {
                                                    auto a = std::make_shared<ThenSched>();
                                                    // The action keeps only the chosen schedule's id.
                                                    a->i = s.id;
                                                    return a;
                                                });
    co_return co_await std::move(picking);
}

QCoro::Task<ThenPtr> pickScene(ModuleVmPtr module) {
    std::vector<SceneM> items = module && module->scenes ? *module->scenes : std::vector<SceneM>{};
    QCoro::Task<ThenPtr> picking =
        pickFromList(t(QT_TRANSLATE_NOOP("RuleActionPickers", "Select Scenario")), std::move(items),
                     QStringLiteral("movie_filter"), &rule_edit::sceneLabel, [](const SceneM& s) -> ThenPtr {
                         auto a = std::make_shared<ThenScene>();
                         a->i = s.id;
                         return a;
                     });
    co_return co_await std::move(picking);
}

QCoro::Task<ThenPtr> selectSecurityState(std::optional<int64_t> current) {
    QWidget* host = NavContext::host();
    if (!host) co_return ThenPtr();
    // This order fixes the row indices, and the chosen index is mapped back through the same
    // vector.
    const std::vector<SSState> modes{SSState::off, SSState::away, SSState::stay, SSState::night};
    auto* picker = new RuleListPicker(
        host, t(QT_TRANSLATE_NOOP("RuleActionPickers", "Command to security system")), QString());
    std::vector<RuleListPicker::Row> rows;
    for (const SSState& m : modes)
        rows.push_back({m == SSState::off ? QStringLiteral("lock_open") : QStringLiteral("security"),
                        m.localizedLabel(),
                        {},
                        true,
                        current == m.code()});
    picker->setRows(std::move(rows));
    QCoro::Task<std::optional<int>> picking = run(picker);
    const std::optional<int> chosen = co_await std::move(picking);
    if (!chosen) co_return ThenPtr();
    auto a = std::make_shared<ThenSecurityState>();
    a->s = modes.at(static_cast<std::size_t>(*chosen)).code();
    co_return a;
}

QCoro::Task<ThenPtr> pickIrCode(ModuleVmPtr module, std::optional<int64_t> current, RuleCodeSource* codes) {
    QWidget* host = NavContext::host();
    // The IR picker also needs a module to fetch codes for.
    if (!host || !module) co_return ThenPtr();
    auto* picker = new RuleListPicker(
        host, t(QT_TRANSLATE_NOOP("RuleActionPickers", "Select IR code")),
        t(QT_TRANSLATE_NOOP("RuleActionPickers", "No IR codes stored. Learn codes from IR remotes first.")));
    // The dialog opens in the loading state while the spawned fetch runs alongside the wait below.
    picker->setLoading();
    auto shown = std::make_shared<std::vector<IRCodeM>>();
    // With no code source given, the module's own source is used.
    spawn(loadIrCodes(QPointer<RuleListPicker>(picker), codes ? codes : &RuleCodeSource::module(), module,
                      current, shown));
    QCoro::Task<std::optional<int>> picking = run(picker);
    const std::optional<int> chosen = co_await std::move(picking);
    // The index is also checked against the loaded codes, so nothing outside shown is read.
    if (!chosen || *chosen >= static_cast<int>(shown->size())) co_return ThenPtr();
    const IRCodeM& code = shown->at(static_cast<std::size_t>(*chosen));
    auto a = std::make_shared<ThenIRSend>();
    a->irid = code.id;
    // The action stores the code's display name together with its id.
    a->label = code.displayName();
    co_return a;
}

QCoro::Task<ThenPtr> editDelay(int64_t current) {
    QCoro::Task<std::optional<std::chrono::milliseconds>> asking =
        dEditDuration(std::chrono::seconds(std::max<int64_t>(0, current)),
                      t(QT_TRANSLATE_NOOP("RuleActionPickers", "Delay")));
    const std::optional<std::chrono::milliseconds> chosen = co_await std::move(asking);
    if (!chosen) co_return ThenPtr();
    const std::optional<int64_t> seconds = rule_edit::delayFrom(*chosen);
    // When delayFrom gives no seconds for the chosen duration, no action is made.
    if (!seconds) co_return ThenPtr();
    auto a = std::make_shared<ThenDelay>();
    a->del = *seconds;
    co_return a;
}

}  // namespace rule_pickers
