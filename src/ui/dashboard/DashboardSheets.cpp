/*
 * Builds the dashboard's dialog and bottom sheets: a room-name dialog, a sheet for adding items, a
 * per-item menu, a room picker and a section editor, all constructed on OverlayDialog and laid out
 * in its panelLayout(). The name dialog, item menu and room picker answer by writing *_result and
 * calling finish(); the add-item sheet does that only for its "Add room" row, while its per-item
 * buttons call the hooks and leave it open. Each sheet keeps its rows in a vector keyed by item,
 * choice, room id or section key, and the lookup helpers scan it linearly for the first match. The
 * sections sheet never finishes itself: it applies each edit to its own prefs copy, forwards it to
 * the save callback and rebuilds its rows on a queued call.
 */
#include "dashboard/DashboardSheets.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "cards/OneLineLabel.h"
#include "dashboard/DashboardTiles.h"
#include "dialogs/DialogKit.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "wids/Glyph.h"

namespace {

// The texts of this file, translated under the screen's context.
struct Texts {
    // Gives Texts a static tr() under the HomeDashboardV context, so every string here is looked
    // up in that screen's translations rather than under a per-class context.
    Q_DECLARE_TR_FUNCTIONS(HomeDashboardV)
};

// A full-width flat row of a sheet: glyph, title and an optional subtitle, laid out by the text
// direction.
QPushButton* sheetRow(const QString& glyph, const QString& title, const QString& subtitle, QWidget* parent) {
    // The button is the click target; its glyph and labels are children laid out inside it.
    auto* button = new QPushButton(parent);
    button->setFlat(true);
    button->setAccessibleName(title);
    // A second text line needs more room: 44 high with a title only, 54 with a subtitle.
    button->setMinimumHeight(subtitle.isEmpty() ? 44 : 54);
    button->setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(button);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(14);
    row->addWidget(new Glyph(glyph, 22, role(&M3Scheme::onSurfaceVariant), button));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* t = DashboardUi::oneLine(title, 14, !subtitle.isEmpty(), button);
    // Labels let mouse events through so a press on the text reaches the button and emits clicked.
    t->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(t);
    if (!subtitle.isEmpty()) {
        auto* s = DashboardUi::oneLine(subtitle, 12, false, button);
        s->setProperty("role", QStringLiteral("muted"));
        s->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(s);
    }
    row->addLayout(texts, 1);
    return button;
}

// Plain horizontal rule; used between the "Add room" row and the item rows.
QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    return line;
}

}  // namespace

// --- DashboardRoomNameDialog ---------------------------------------------------------------------------

DashboardRoomNameDialog::DashboardRoomNameDialog(QWidget* host, const std::optional<QString>& initial)
    : OverlayDialog(host) {
    // Title reads "Rename room" when `initial` holds a value and "Add room" otherwise; the field
    // starts with that value or empty.
    setObjectName(QStringLiteral("DashboardRoomNameDialog"));
    // Width is capped at 420; the height cap is large enough to leave the height to the content.
    setPanelMaxSize(420, 100000);
    setPanelMargins(QMargins(24, 24, 24, 24));
    auto* lay = panelLayout();
    lay->setSpacing(12);
    auto* title = new QLabel(initial ? Texts::tr("Rename room") : Texts::tr("Add room"), panel());
    title->setObjectName(QStringLiteral("title"));
    title->setProperty("role", QStringLiteral("dialogTitle"));
    lay->addWidget(title);
    auto* label = new QLabel(Texts::tr("Room name"), panel());
    label->setProperty("role", QStringLiteral("fieldLabel"));
    lay->addWidget(label);
    _field = new QLineEdit(initial.value_or(QString()), panel());
    _field->setObjectName(QStringLiteral("room-name"));
    label->setBuddy(_field);
    lay->addWidget(_field);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    _cancel = DialogKit::button(Texts::tr("Cancel"), DialogKit::ButtonKind::text, {}, panel());
    _save = DialogKit::button(Texts::tr("Save"), DialogKit::ButtonKind::filled, {}, panel());
    buttons->addWidget(_cancel);
    buttons->addWidget(_save);
    lay->addLayout(buttons);
    // Save and Return share this path and answer with the field's text as typed, so an empty field
    // answers with an empty string.
    auto submit = [this] {
        *_result = _field->text();
        finish();
    };
    // Cancel goes through dismiss, which does not write *_result, unlike Save and Return.
    connect(_cancel, &QPushButton::clicked, this, &DashboardRoomNameDialog::dismiss);
    connect(_save, &QPushButton::clicked, this, submit);
    connect(_field, &QLineEdit::returnPressed, this, submit);
    // The starting name is selected so typing replaces it.
    _field->selectAll();
}

QWidget* DashboardRoomNameDialog::initialFocus() const { return _field; }

QCoro::Task<std::optional<QString>> DashboardRoomNameDialog::ask(QWidget* host,
                                                                 std::optional<QString> initial) {
    // Without a host no dialog is built and the answer is nullopt.
    if (!host) co_return std::nullopt;
    auto* dialog = new DashboardRoomNameDialog(host, initial);
    // runOverlay is given the dialog and its result holder; the task completes with whatever
    // answer the dialog has produced when it closes.
    QCoro::Task<std::optional<QString>> asking = runOverlay<QString>(dialog, dialog->result());
    co_return co_await std::move(asking);
}

// --- DashboardAddItemSheet -----------------------------------------------------------------------------

DashboardAddItemSheet::DashboardAddItemSheet(QWidget* host, const QList<DashboardItemRef>& refs,
                                             DashboardSheetHooks hooks)
    : OverlayDialog(host, Placement::bottomSheet), _hooks(std::move(hooks)) {
    setObjectName(QStringLiteral("DashboardAddItemSheet"));
    // Height is capped at three quarters of the host's height, so `host` must be non-null here.
    setPanelMaxSize(640, static_cast<int>(host->height() * 0.75));
    auto* lay = panelLayout();
    lay->setContentsMargins(16, 0, 16, 16);
    lay->setSpacing(4);
    _addRoom = sheetRow(QStringLiteral("meeting_room"), Texts::tr("Add room"), {}, panel());
    _addRoom->setObjectName(QStringLiteral("add-room"));
    // "Add room" is the only row that closes this sheet; it answers true.
    connect(_addRoom, &QPushButton::clicked, this, [this] {
        *_result = true;
        finish();
    });
    lay->addWidget(_addRoom);
    lay->addWidget(divider(panel()));
    for (const DashboardItemRef& ref : refs) {
        // With no resolve hook every reference yields nullopt, so the sheet lists only "Add room".
        const auto item = _hooks.resolve ? _hooks.resolve(ref) : std::nullopt;
        if (!item) continue;  // a reference that no longer resolves shows nothing
        auto* row = new QWidget(panel());
        // Rows are named "row-" plus the reference key so they can be found by object name.
        row->setObjectName(QStringLiteral("row-") + ref.key());
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(8, 4, 0, 4);
        h->setSpacing(12);
        h->addWidget(
            new Glyph(DashboardUi::glyphName(item->icon), 22, role(&M3Scheme::onSurfaceVariant), row));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        texts->addWidget(DashboardUi::oneLine(item->title, 14, true, row));
        auto* sub = DashboardUi::oneLine(item->subtitle, 12, false, row);
        sub->setProperty("role", QStringLiteral("muted"));
        texts->addWidget(sub);
        h->addLayout(texts, 1);
        auto* star = new GlyphButton(QStringLiteral("star_border"), QString(), 40, 22, row);
        auto* room = new GlyphButton(QStringLiteral("meeting_room"), Texts::tr("Add to room"), 40, 22, row);
        h->addWidget(star);
        h->addWidget(room);
        lay->addWidget(row);
        // The row is stored before syncStar so the star, created as star_border, is set from the
        // current favourite state at once.
        _rows.push_back(Row{ref, star, room});
        syncStar(_rows.back());
        // After the toggle every row with an equal reference is resynced, since a duplicate in
        // `refs` gets its own row; starFor returns only the first of them.
        connect(star, &GlyphButton::clicked, this, [this, ref] {
            if (_hooks.toggleFavorite) _hooks.toggleFavorite(ref);
            for (const Row& r : _rows)
                if (r.ref == ref) syncStar(r);
        });
        connect(room, &GlyphButton::clicked, this, [this, ref] {
            if (_hooks.pickRoom) _hooks.pickRoom(ref);
        });
    }
}

void DashboardAddItemSheet::syncStar(const Row& row) {
    // A missing isFavorite hook makes every item show as not favourite.
    const bool favorite = _hooks.isFavorite && _hooks.isFavorite(row.ref);
    row.star->setGlyph(favorite ? QStringLiteral("star") : QStringLiteral("star_border"));
    row.star->setToolTip(favorite ? Texts::tr("Remove favorite") : Texts::tr("Add favorite"));
    // The tooltip doubles as the accessible name so screen readers hear the same action text.
    row.star->setAccessibleName(row.star->toolTip());
}

// Linear scan; nullptr when no row was built for `ref`, including references that failed to
// resolve.
GlyphButton* DashboardAddItemSheet::starFor(const DashboardItemRef& ref) const {
    for (const Row& r : _rows)
        if (r.ref == ref) return r.star;
    return nullptr;
}

GlyphButton* DashboardAddItemSheet::roomButtonFor(const DashboardItemRef& ref) const {
    for (const Row& r : _rows)
        if (r.ref == ref) return r.room;
    return nullptr;
}

// --- DashboardItemMenuSheet ----------------------------------------------------------------------------

DashboardItemMenuSheet::DashboardItemMenuSheet(QWidget* host, const DashboardResolvedItem& item,
                                               bool favorite, bool inRoom)
    : OverlayDialog(host, Placement::bottomSheet) {
    setObjectName(QStringLiteral("DashboardItemMenuSheet"));
    // Height is capped at nine tenths of the host's height.
    setPanelMaxSize(640, static_cast<int>(host->height() * 0.9));
    auto* lay = panelLayout();
    lay->setContentsMargins(16, 0, 16, 12);
    lay->setSpacing(2);
    auto* head = new QHBoxLayout;
    head->setSpacing(12);
    head->addWidget(new Glyph(DashboardUi::glyphName(item.icon), 24, role(&M3Scheme::primary), panel()));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* title = DashboardUi::oneLine(item.title, 16, true, panel());
    title->setObjectName(QStringLiteral("title"));
    texts->addWidget(title);
    auto* sub = DashboardUi::oneLine(item.subtitle, 12, false, panel());
    sub->setProperty("role", QStringLiteral("muted"));
    texts->addWidget(sub);
    head->addLayout(texts, 1);
    lay->addLayout(head);
    lay->addSpacing(6);
    // `lay` is captured by reference, which holds because `add` runs only inside this constructor.
    auto add = [&](Choice choice, const QString& glyph, const QString& text) {
        QPushButton* row = sheetRow(glyph, text, {}, panel());
        // Each row answers with its own Choice and closes the sheet.
        connect(row, &QPushButton::clicked, this, [this, choice] {
            *_result = choice;
            finish();
        });
        lay->addWidget(row);
        _rows.emplace_back(choice, row);
    };
    // Rows come in a fixed order: favourite toggle (text by current state), add to room, remove
    // from room only when `inRoom`, open module.
    if (favorite)
        add(Choice::toggleFavorite, QStringLiteral("star"), Texts::tr("Remove from favorites"));
    else
        add(Choice::toggleFavorite, QStringLiteral("star_border"), Texts::tr("Add to favorites"));
    add(Choice::addToRoom, QStringLiteral("meeting_room"), Texts::tr("Add to room"));
    if (inRoom)
        add(Choice::removeFromRoom, QStringLiteral("remove_circle_outline"),
            Texts::tr("Remove from this room"));
    add(Choice::openModule, QStringLiteral("open_in_new"), Texts::tr("Open module"));
    lay->addSpacing(8);
}

// nullptr for a choice that was not added, e.g. removeFromRoom when `inRoom` was false.
QPushButton* DashboardItemMenuSheet::rowFor(Choice choice) const {
    for (const auto& [c, row] : _rows)
        if (c == choice) return row;
    return nullptr;
}

// --- DashboardRoomPickerSheet --------------------------------------------------------------------------

DashboardRoomPickerSheet::DashboardRoomPickerSheet(QWidget* host, const QList<DashboardRoom>& rooms)
    : OverlayDialog(host, Placement::bottomSheet) {
    setObjectName(QStringLiteral("DashboardRoomPickerSheet"));
    setPanelMaxSize(640, static_cast<int>(host->height() * 0.9));
    auto* lay = panelLayout();
    lay->setContentsMargins(16, 0, 16, 12);
    lay->setSpacing(2);
    _addRoom = sheetRow(QStringLiteral("add"), Texts::tr("Add room"), {}, panel());
    _addRoom->setObjectName(QStringLiteral("add-room"));
    // "Add room" answers with an empty QString, while each room row answers with its id.
    connect(_addRoom, &QPushButton::clicked, this, [this] {
        *_result = QString();
        finish();
    });
    lay->addWidget(_addRoom);
    for (const DashboardRoom& room : rooms) {
        QPushButton* row = sheetRow(QStringLiteral("meeting_room"), room.name, {}, panel());
        row->setObjectName(QStringLiteral("room-") + room.id);
        // The id is copied so the lambda does not refer into `rooms`, which is only borrowed for
        // the constructor.
        const QString id = room.id;
        connect(row, &QPushButton::clicked, this, [this, id] {
            *_result = id;
            finish();
        });
        lay->addWidget(row);
        _rows.emplace_back(room.id, row);
    }
    lay->addSpacing(8);
}

QPushButton* DashboardRoomPickerSheet::rowFor(const QString& roomId) const {
    for (const auto& [id, row] : _rows)
        if (id == roomId) return row;
    return nullptr;
}

// --- DashboardSectionsSheet ----------------------------------------------------------------------------

DashboardSectionsSheet::DashboardSectionsSheet(QWidget* host, DashboardPrefs prefs,
                                               std::function<void(DashboardEdits::Edit)> save)
    : OverlayDialog(host, Placement::bottomSheet), _prefs(std::move(prefs)), _save(std::move(save)) {
    // `_prefs` is the sheet's own copy; edits update it so rebuilt rows show the new order and
    // visibility.
    setObjectName(QStringLiteral("DashboardSectionsSheet"));
    setPanelMaxSize(640, static_cast<int>(host->height() * 0.65));
    auto* lay = panelLayout();
    lay->setContentsMargins(16, 0, 16, 16);
    lay->setSpacing(6);
    auto* head = new QHBoxLayout;
    head->setSpacing(12);
    head->addWidget(new Glyph(QStringLiteral("view_agenda"), 24, role(&M3Scheme::primary), panel()), 0,
                    Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new QLabel(Texts::tr("Dashboard sections"), panel());
    title->setProperty("role", QStringLiteral("dialogTitle"));
    texts->addWidget(title);
    auto* hint = new QLabel(Texts::tr("Hide, show, or reorder dashboard sections."), panel());
    hint->setWordWrap(true);
    hint->setProperty("role", QStringLiteral("muted"));
    texts->addWidget(hint);
    head->addLayout(texts, 1);
    lay->addLayout(head);
    // Rows live in their own box so buildRows can clear and refill it without touching the
    // heading.
    _rowsBox = new QWidget(panel());
    new QVBoxLayout(_rowsBox);
    _rowsBox->layout()->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(_rowsBox);
    lay->addSpacing(16);
    buildRows();
}

void DashboardSectionsSheet::buildRows() {
    // Old row records go first, then every widget in the box is deleted, so pointers from the
    // lookup helpers are stale after each rebuild.
    _rows.clear();
    while (QLayoutItem* item = _rowsBox->layout()->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QStringList& order = _prefs.sectionOrder;
    // One row per key in sectionOrder; e.g. with three keys, row 0 has only "down" enabled, row 2
    // only "up", and row 1 both.
    for (qsizetype i = 0; i < order.size(); ++i) {
        const QString key = order[i];
        auto* row = new QWidget(_rowsBox);
        row->setObjectName(QStringLiteral("section-row-") + key);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(8);
        auto* check = new QCheckBox(Dashboard::sectionLabel(key), row);
        // Checked means shown: a key listed in hiddenSections starts unchecked.
        check->setChecked(!_prefs.hiddenSections.contains(key));
        h->addWidget(check, 1);
        auto* up = new GlyphButton(QStringLiteral("arrow_upward"), Texts::tr("Move up"), 36, 20, row);
        auto* down = new GlyphButton(QStringLiteral("arrow_downward"), Texts::tr("Move down"), 36, 20, row);
        up->setAccessibleName(Texts::tr("Move up"));
        down->setAccessibleName(Texts::tr("Move down"));
        up->setEnabled(i > 0);
        down->setEnabled(i + 1 < order.size());
        h->addWidget(up);
        h->addWidget(down);
        _rowsBox->layout()->addWidget(row);
        _rows.push_back(Row{key, check, up, down});
        // Each control hands change the edit, its key and a focus step: 0 for the checkbox, -1 for
        // up, +1 for down.
        connect(check, &QCheckBox::toggled, this, [this, key](bool on) {
            change([key, on](const DashboardPrefs& p) { return DashboardEdits::setSectionShown(p, key, on); },
                   key, 0);
        });
        connect(up, &GlyphButton::clicked, this, [this, key] {
            change([key](const DashboardPrefs& p) { return DashboardEdits::moveSection(p, key, -1); }, key,
                   -1);
        });
        connect(down, &GlyphButton::clicked, this, [this, key] {
            change([key](const DashboardPrefs& p) { return DashboardEdits::moveSection(p, key, 1); }, key, 1);
        });
    }
}

void DashboardSectionsSheet::change(const DashboardEdits::Edit& edit, const QString& key, int focusStep) {
    // The edit is applied locally first, then the same edit is handed to the save callback.
    _prefs = edit(_prefs);
    if (_save) _save(edit);
    // Redrawn after the click that caused it has returned; the moved row keeps the keyboard focus.
    QMetaObject::invokeMethod(
        this,
        [this, key, focusStep] {
            // The rebuild deletes the control that was clicked, which is why it runs from the
            // queued call rather than in the handler.
            buildRows();
            QWidget* focus = checkFor(key);
            // Focus goes to the arrow that was used only if it is still enabled; moving the second
            // section up makes it first, disables its up arrow, and focus falls back to its
            // checkbox.
            if (focusStep < 0 && upFor(key) && upFor(key)->isEnabled()) focus = upFor(key);
            if (focusStep > 0 && downFor(key) && downFor(key)->isEnabled()) focus = downFor(key);
            if (focus) focus->setFocus();
        },
        Qt::QueuedConnection);
}

// Lookups by section key over the current rows; nullptr for an unknown key.
QCheckBox* DashboardSectionsSheet::checkFor(const QString& key) const {
    for (const Row& r : _rows)
        if (r.key == key) return r.check;
    return nullptr;
}

// Returns the first row's up arrow for `key`, which is disabled when that section is first.
GlyphButton* DashboardSectionsSheet::upFor(const QString& key) const {
    for (const Row& r : _rows)
        if (r.key == key) return r.up;
    return nullptr;
}

// Returns the first row's down arrow for `key`, which is disabled when that section is last.
GlyphButton* DashboardSectionsSheet::downFor(const QString& key) const {
    for (const Row& r : _rows)
        if (r.key == key) return r.down;
    return nullptr;
}
