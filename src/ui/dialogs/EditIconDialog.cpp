/*
 * A dialog that edits a card's custom name, its picture, or both, depending on the requested type.
 * A name field and an IconGrid sit in a scrolling body under the header, with Cancel and Confirm
 * below. Picks from the grid update _selection and the grid's highlight. confirm packs the trimmed
 * name and the selection into the shared result, which dEditIcon awaits through runOverlay.
 */
#include "dialogs/EditIconDialog.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "dialogs/DialogKit.h"
#include "dialogs/IconGrid.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "theme/MaterialIcons.h"
#include "utils/BidiText.h"
#include "utils/CIcon.h"
#include "wids/AppNavigator.h"
#include "wids/Glyph.h"

// _selection starts as the current icon, so confirming without a tap returns it unchanged. It may
// be null.
EditIconDialog::EditIconDialog(QWidget* host, const CIcon* current, const EditIconArgs& args)
    : OverlayDialog(host), _type(args.type), _selection(current) {
    setPanelMaxSize(480, 640);
    setPanelMargins(QMargins(20, 24, 20, 24));
    auto* lay = panelLayout();
    lay->setContentsMargins(20, 20, 16, 16);
    const auto head = DialogKit::header(tr("Edit Card"), QStringLiteral("edit"), panel());
    connect(head.close, &GlyphButton::clicked, this, &EditIconDialog::dismiss);
    lay->addWidget(head.row);

    auto* scroll = new QScrollArea(panel());
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The body is created without a parent. setWidget below hands it to the scroll area.
    auto* body = new QWidget;
    auto* bl = new QVBoxLayout(body);
    bl->setContentsMargins(0, 0, 4, 0);
    bl->setSpacing(10);
    // The type decides which sections exist. For icon_only _name stays null, and for name_only
    // _grid stays null.
    if (_type != dEditCardType_t::icon_only) {
        bl->addWidget(DialogKit::sectionTitle(QStringLiteral("label"), tr("Custom Name"), body));
        _name = new QLineEdit(args.currentName.value_or(QString()), body);
        _name->setObjectName(QStringLiteral("nameField"));
        _name->setPlaceholderText(tr("Enter name"));
        _name->addAction(MaterialIcons::icon(QStringLiteral("text_fields"),
                                             AppTheme::color(AppTheme::scheme().onSurfaceVariant), 20),
                         QLineEdit::LeadingPosition);
        bl->addWidget(_name);
    }
    if (_type != dEditCardType_t::name_only) {
        bl->addWidget(DialogKit::sectionTitle(QStringLiteral("grid_view"), tr("Select Icon"), body));
        _grid = new IconGrid(args.icons.value_or(CIcon::choices()), current, body);
        // Tapping the icon that is already selected keeps it selected: there is no toggle back to
        // none.
        connect(_grid, &IconGrid::picked, this, [this](const CIcon* icon) {
            _selection = icon;
            _grid->setSelected(icon);
        });
        bl->addWidget(_grid);
    }
    bl->addStretch();
    scroll->setWidget(body);
    lay->addWidget(scroll, 1);

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch(1);
    _cancel = DialogKit::button(tr("Cancel"), DialogKit::ButtonKind::text, {}, panel());
    _confirm =
        DialogKit::button(tr("Confirm"), DialogKit::ButtonKind::filled, QStringLiteral("check"), panel());
    row->addWidget(_cancel);
    row->addWidget(_confirm);
    lay->addLayout(row);
    connect(_cancel, &QPushButton::clicked, this, &EditIconDialog::dismiss);
    connect(_confirm, &QPushButton::clicked, this, &EditIconDialog::confirm);
    // The body scrolls inside the panel: ask for its full height up to the panel's maximum.
    scroll->setMinimumHeight(std::min(body->sizeHint().height(), 460));
}

void EditIconDialog::confirm() {
    EditIconResult r;
    // _name is only read when the type is not icon_only, which matches when it was created. The
    // text is cut to kMaxName UTF-16 units.
    if (_type != dEditCardType_t::icon_only) r.name = BidiText::cutToUnits(_name->text(), kMaxName);
    r.icon = _selection;
    *_result = r;
    finish();
}

// Without a host no dialog is shown and the call gives none.
QCoro::Task<std::optional<EditIconResult>> dEditIcon(const CIcon* current, EditIconArgs args) {
    QWidget* host = NavContext::host();
    if (!host) co_return std::nullopt;
    auto* d = new EditIconDialog(host, current, args);
    co_return co_await runOverlay<EditIconResult>(d, d->result());
}
