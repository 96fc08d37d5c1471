/*
 * Shared building blocks for the controller pages: a one-line text dialog, a tappable list row,
 * and ctl_ui helpers for labels, dividers, page frames and confirmation. The helpers that find or
 * follow a module read the ModuleListModel from Registry and do nothing, or return null, when none
 * is registered. CtlNameDialog keeps its answer in a shared optional that is filled only by Save
 * or Enter. ask() hands that optional to runOverlay, which awaits the dialog.
 */
#include "controllers/CtlParts.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "dialogs/DialogKit.h"
#include "home/ModuleListModel.h"
#include "ports/Dialogs.h"
#include "ports/ScreenRegistry.h"
#include "registry/Registry.h"
#include "schedules/PageRoute.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "utils/LogA.h"
#include "wids/AppNavigator.h"
#include "wids/AppScreens.h"
#include "wids/CScaffold.h"
#include "wids/Glyph.h"

CtlNameDialog::CtlNameDialog(QWidget* host, const QString& title, const QString& initial, const QString& hint)
    : OverlayDialog(host) {
    setObjectName(QStringLiteral("CtlNameDialog"));
    // The panel width is capped at 420 pixels; the large height cap leaves the height to the
    // content.
    setPanelMaxSize(420, 100000);
    setPanelMargins(QMargins(24, 24, 24, 24));
    auto* lay = panelLayout();
    lay->setSpacing(16);
    const auto head = DialogKit::header(title, std::nullopt, panel());
    // The header's close glyph dismisses the dialog, leaving the result empty as Cancel does.
    connect(head.close, &GlyphButton::clicked, this, &CtlNameDialog::dismiss);
    lay->addWidget(head.row);

    _field = new QLineEdit(initial, panel());
    _field->setObjectName(QStringLiteral("nameField"));
    _field->setPlaceholderText(hint);
    QFont f = _field->font();
    f.setPixelSize(16);
    _field->setFont(f);
    lay->addWidget(_field);

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch(1);
    _cancel = DialogKit::button(tr("Cancel"), DialogKit::ButtonKind::text, {}, panel());
    _cancel->setObjectName(QStringLiteral("cancel"));
    _save = DialogKit::button(tr("Save"), DialogKit::ButtonKind::filled, {}, panel());
    _save->setObjectName(QStringLiteral("save"));
    row->addWidget(_cancel);
    row->addWidget(_save);
    lay->addLayout(row);

    // Save and Enter can both fire for one answer; the isFinished guard makes the first one win.
    // The text is written into the shared result before finish(), so the awaiting task reads it.
    auto submit = [this] {
        if (isFinished()) return;
        *_result = _field->text();
        finish();
    };
    // Dismissing never writes the result, so ask() returns an empty optional for Cancel.
    connect(_cancel, &QPushButton::clicked, this, &CtlNameDialog::dismiss);
    connect(_save, &QPushButton::clicked, this, submit);
    connect(_field, &QLineEdit::returnPressed, this, submit);
}

QWidget* CtlNameDialog::initialFocus() const { return _field; }

QCoro::Task<std::optional<QString>> CtlNameDialog::ask(QString title, QString initial, QString hint) {
    QWidget* host = NavContext::host();
    // With no navigation host, no dialog is shown and the answer is empty.
    if (!host) co_return std::nullopt;
    auto* d = new CtlNameDialog(host, title, initial, hint);
    // The dialog and the awaiting task share the result pointer, so the answer outlives the dialog
    // widget.
    QCoro::Task<std::optional<QString>> running = runOverlay<QString>(d, d->result());
    co_return co_await std::move(running);
}

CtlRow::CtlRow(const Args& args, std::function<void()> onTap, QWidget* parent)
    : TapArea(std::move(onTap), parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(args.title);
    setMinimumHeight(52);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(12);
    // Glyphs default to the theme's primary colour when the caller gives none.
    const QColor glyphColor = args.glyphColor.value_or(AppTheme::color(AppTheme::scheme().primary));
    if (!args.leadingGlyph.isEmpty()) row->addWidget(new Glyph(args.leadingGlyph, 22, glyphColor));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    // The title label gets its parent from the layout once the row is set up, unlike the two
    // labels below that may be hidden before then.
    _title = ctl_ui::plain(args.title, 15, 500);
    _title->setObjectName(QStringLiteral("rowTitle"));
    _title->setWordWrap(true);
    texts->addWidget(_title);
    // Made inside the row: shown or hidden before a layout places them, labels without a parent
    // would show as windows of their own and take the keyboard from the app's window.
    _subtitle = ctl_ui::plain(args.subtitle, 13, 400, this);
    _subtitle->setObjectName(QStringLiteral("rowSubtitle"));
    _subtitle->setWordWrap(true);
    _subtitle->setProperty("role", QStringLiteral("muted"));
    // An empty subtitle or value hides its label, so the title keeps the row's height and width.
    _subtitle->setVisible(!args.subtitle.isEmpty());
    texts->addWidget(_subtitle);
    row->addLayout(texts, 1);
    _value = ctl_ui::plain(args.value, 14, 400, this);
    _value->setObjectName(QStringLiteral("rowValue"));
    _value->setProperty("role", QStringLiteral("muted"));
    _value->setVisible(!args.value.isEmpty());
    row->addWidget(_value);
    if (!args.trailingGlyph.isEmpty()) row->addWidget(new Glyph(args.trailingGlyph, 20, glyphColor));
}

namespace ctl_ui {

QLabel* plain(const QString& text, int pixelSize, int weight, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    // At the start of the reading direction whatever script the text is in.
    l->setAlignment((QGuiApplication::layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) |
                    Qt::AlignAbsolute | Qt::AlignVCenter);
    QFont f = l->font();
    f.setPixelSize(pixelSize);
    // The weight is cast straight to QFont::Weight, so callers pass CSS-style weights such as 400,
    // 500 or 600.
    f.setWeight(static_cast<QFont::Weight>(weight));
    l->setFont(f);
    return l;
}

ModuleVmPtr findModule(const QString& mid) {
    auto* list = Registry::I().tryGet<ModuleListModel>();
    // Returns null when no module list is registered or the mid is empty, without a lookup.
    return list && !mid.isEmpty() ? list->findByMid(mid) : nullptr;
}

void followModule(QObject* page, const QString& mid, std::function<void(const ModuleVmPtr&)> onChange) {
    // Without a registered module list, nothing is followed and onChange is never called.
    if (auto* list = Registry::I().tryGet<ModuleListModel>())
        list->followModule(page, mid, std::move(onChange));
}

// Compares the pointers, not the contents. Example: a notice that carries the same shared pointer
// returns false, and a different view model for the same module returns true and replaces `held`.
bool takeNewer(ModuleVmPtr& held, const ModuleVmPtr& found) {
    if (!found || found == held) return false;
    held = found;
    return true;
}

QWidget* divider() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setProperty("role", QStringLiteral("divider"));
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1; border: none;")
                            .arg(AppTheme::color(AppTheme::scheme().outlineVariant).name()));
    return line;
}

QWidget* saveAction(std::function<void()> onSave, const QString& objectName) {
    // The "CtlNameDialog" context makes this button share the dialog's "Save" translation.
    auto* b = new GlyphButton(QStringLiteral("save"), QCoreApplication::translate("CtlNameDialog", "Save"));
    b->setObjectName(objectName);
    // The connection's context is the button itself, so it ends when the button is destroyed.
    QObject::connect(b, &GlyphButton::clicked, b, [onSave = std::move(onSave)] { onSave(); });
    return b;
}

void fillErrors(QVBoxLayout* into, const QStringList& errors, bool underline) {
    for (const QString& e : errors) {
        auto* l = plain(e, 16, 500);
        l->setObjectName(QStringLiteral("saveError"));
        l->setWordWrap(true);
        // The font is copied after plain() has set size and weight, so the underline adds to them.
        QFont f = l->font();
        f.setUnderline(underline);
        l->setFont(f);
        Look::setTextColor(l, AppTheme::color(AppTheme::scheme().error));
        into->addWidget(l);
    }
}

QVBoxLayout* pageColumn(QWidget* page, CAppBar2* appBar, const QMargins& margins, QWidget* top) {
    auto* scroll = new QScrollArea;
    // A resizable widget makes the column follow the scroll area's width, so only vertical
    // scrolling happens.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(margins);
    column->setSpacing(12);
    scroll->setWidget(body);
    QWidget* shown = scroll;
    // When `top` is given, it and the scroll area are stacked in a wrapper, so `top` stays fixed
    // while the column scrolls under it.
    if (top) {
        shown = new QWidget;
        auto* stack = new QVBoxLayout(shown);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(0);
        stack->addWidget(top);
        stack->addWidget(scroll, 1);
    }
    // This gives `page` its layout; a page that already has a layout would not take this one.
    auto* lay = new QVBoxLayout(page);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(new CScaffold(appBar, shown));
    // Only the inner column is returned; callers add their content to it.
    return column;
}

QCoro::Task<bool> confirmDelete(QString question) {
    ConfirmArgs args;
    args.destructive = true;
    // The button label is translated in the "ACsV" context whatever page asks.
    args.confirmLabel = QCoreApplication::translate("ACsV", "Delete");
    QCoro::Task<std::optional<bool>> asking = dConfirmation(std::move(question), args);
    const std::optional<bool> answer = co_await std::move(asking);
    // A dismissed dialog gives an empty optional, and that counts as no, as false does.
    co_return answer == true;
}

QCoro::Task<void> rebuildModuleList() {
    auto* list = Registry::I().tryGet<ModuleListModel>();
    // No registered list means nothing to rebuild, and the task completes at once.
    if (!list) co_return;
    QCoro::Task<bool> building = list->rebuild();
    co_await std::move(building);
}

QCoro::Task<void> pushEditor(QWidget* opener, QWidget* editor) {
    // The navigator is taken from the opener, so the editor is pushed onto the stack that shows
    // the opener.
    QCoro::Task<void> showing = PageRoute::pushAndWait(PageRoute::navigatorFor(opener), editor);
    co_await std::move(showing);
}

}  // namespace ctl_ui
