#pragma once

#include <QCoroTask>
#include <memory>
#include <optional>
#include <vector>

#include "dialogs/OverlayDialog.h"

class CIcon;
class QLineEdit;
class QPushButton;
class IconGrid;

// What the card dialog edits.
enum class dEditCardType_t { name_and_icon, icon_only, name_only };

// "name": the name field's text cut to 16 UTF-16 units (absent for icon_only); "icon": the
// selection, which may be none when the dialog opened without one and none was tapped.
struct EditIconResult {
    std::optional<QString> name;
    const CIcon* icon = nullptr;
};

struct EditIconArgs {
    std::optional<QString> currentName;
    std::optional<std::vector<const CIcon*>> icons;  // the catalogue without internal entries when absent
    dEditCardType_t type = dEditCardType_t::name_and_icon;
};

// Edits the custom name and the picture of a card.
class EditIconDialog final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EditIconDialog)

public:
    // The longest name, in UTF-16 code units, cut back to the last whole character.
    static constexpr int kMaxName = 16;

    EditIconDialog(QWidget* host, const CIcon* current, const EditIconArgs& args);

    QLineEdit* nameField() const { return _name; }
    IconGrid* grid() const { return _grid; }
    QPushButton* confirmButton() const { return _confirm; }
    QPushButton* cancelButton() const { return _cancel; }
    const CIcon* selection() const { return _selection; }
    std::shared_ptr<std::optional<EditIconResult>> result() const { return _result; }

private:
    void confirm();

    std::shared_ptr<std::optional<EditIconResult>> _result =
        std::make_shared<std::optional<EditIconResult>>();
    dEditCardType_t _type;
    const CIcon* _selection;
    QLineEdit* _name = nullptr;
    IconGrid* _grid = nullptr;
    QPushButton* _confirm;
    QPushButton* _cancel;
};

QCoro::Task<std::optional<EditIconResult>> dEditIcon(const CIcon* current, EditIconArgs args = {});
