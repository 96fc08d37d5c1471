#pragma once

#include <QCoroTask>
#include <memory>
#include <optional>

#include "dialogs/OverlayDialog.h"
#include "wids/FormFields.h"

class QAction;
class QLineEdit;
class QPushButton;

struct EditName2Args {
    std::optional<QString> initialName;
    std::optional<QString> hint;
    KeyboardType keyboardType = KeyboardType::text;
    std::optional<QString> prefixIcon;  // Material icon name
    std::optional<Qt::LayoutDirection> textDirection;
};

// Asks for one line of text. Confirm (or Enter) returns the text exactly as typed once it holds
// more than white space; every other way out returns none.
class EditNameDialog final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EditNameDialog)

public:
    EditNameDialog(QWidget* host, const QString& title, const EditName2Args& args);

    QLineEdit* field() const { return _field; }
    QPushButton* confirmButton() const { return _confirm; }
    QPushButton* cancelButton() const { return _cancel; }
    QAction* clearAction() const { return _clear; }
    std::shared_ptr<std::optional<QString>> result() const { return _result; }

    // Whether the numeric look (large, extra bold, monospace, centred) applies to a kind of text.
    static bool numericLook(KeyboardType k) {
        return k == KeyboardType::number || k == KeyboardType::decimal;
    }

protected:
    QWidget* initialFocus() const override;

private:
    void onTextChanged(const QString& text);
    void submit();

    std::shared_ptr<std::optional<QString>> _result = std::make_shared<std::optional<QString>>();
    QLineEdit* _field;
    QAction* _clear;
    QPushButton* _confirm;
    QPushButton* _cancel;
};

QCoro::Task<std::optional<QString>> dEditName2(QString title, EditName2Args args = {});
