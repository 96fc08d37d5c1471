#pragma once

#include <QCoroTask>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "dialogs/OverlayDialog.h"
#include "models/ModuleVM.h"
#include "wids/TapArea.h"

class QLabel;
class QLineEdit;
class QPushButton;
class CAppBar2;
class QVBoxLayout;
struct ScreenArgs;

// One line of text asked for with "Cancel" and "Save". Save (or Enter) returns the text exactly as
// typed, an empty text included; Cancel, Escape and a click outside return none.
class CtlNameDialog final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CtlNameDialog)

public:
    CtlNameDialog(QWidget* host, const QString& title, const QString& initial, const QString& hint);

    QLineEdit* field() const { return _field; }
    QPushButton* saveButton() const { return _save; }
    QPushButton* cancelButton() const { return _cancel; }
    std::shared_ptr<std::optional<QString>> result() const { return _result; }

    static QCoro::Task<std::optional<QString>> ask(QString title, QString initial, QString hint = {});

protected:
    QWidget* initialFocus() const override;

private:
    std::shared_ptr<std::optional<QString>> _result = std::make_shared<std::optional<QString>>();
    QLineEdit* _field;
    QPushButton* _cancel;
    QPushButton* _save;
};

// A list row acting as one button: the title (with an optional line beneath) at the start and an
// optional value and glyph at the end. Every text is plain.
class CtlRow final : public TapArea {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CtlRow)

public:
    struct Args {
        QString title;
        QString subtitle;
        QString value;
        QString leadingGlyph;
        QString trailingGlyph;
        std::optional<QColor> glyphColor;
    };
    CtlRow(const Args& args, std::function<void()> onTap, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return _title; }
    QLabel* subtitleLabel() const { return _subtitle; }
    QLabel* valueLabel() const { return _value; }

private:
    QLabel* _title;
    QLabel* _subtitle;
    QLabel* _value;
};

namespace ctl_ui {

// A label that never reads its text as markup.
QLabel* plain(const QString& text, int pixelSize = 14, int weight = 400, QWidget* parent = nullptr);
// The module of the app-wide list with that id, or none.
ModuleVmPtr findModule(const QString& mid);
// A thin line across a card, between its parts or rows.
QWidget* divider();
// Follows the change notices of one module only: `onChange` gets the module's newest view model
// (nullptr once the list no longer has it) after each list that changed it. Stops with `page`.
void followModule(QObject* page, const QString& mid, std::function<void(const ModuleVmPtr&)> onChange);
// Takes `found` as the module a page shows when it is another view model; true when it did. None (the
// module left the list) keeps the one held, so the page goes on showing its last state.
bool takeNewer(ModuleVmPtr& held, const ModuleVmPtr& found);
// A save icon button for a title bar.
QWidget* saveAction(std::function<void()> onSave, const QString& objectName = QStringLiteral("saveAction"));
// Red, underlined lines, one per text.
void fillErrors(QVBoxLayout* into, const QStringList& errors, bool underline);
// Fills `page` with the page frame: the title bar, `top` (when given) fixed above the content and a
// scrolling column, which is returned.
QVBoxLayout* pageColumn(QWidget* page, CAppBar2* appBar, const QMargins& margins = QMargins(12, 12, 12, 12),
                        QWidget* top = nullptr);
// The delete question with its destructive "Delete" button; true only on a yes.
QCoro::Task<bool> confirmDelete(QString question);
// Rebuilds the app-wide module list from the store, for changes whose handler only fires the refresh
// signal (scene deletes, group saves and deletes), so that the lists show them.
QCoro::Task<void> rebuildModuleList();
// Pushes the editor over `opener` and completes when it is gone.
QCoro::Task<void> pushEditor(QWidget* opener, QWidget* editor);

}  // namespace ctl_ui
