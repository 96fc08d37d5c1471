#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "models/ModuleVM.h"
#include "utils/Json.h"

class QPushButton;
class QScrollArea;
class QVBoxLayout;

// The frame the rules and schedules screens of one module share: the title bar over a scrolling
// column of cards (with room under the last one for the floating "New" button), the row of stored
// items this app cannot read, the empty state while there is no item, and the editor, opened through
// the screen registry by its name. The module is taken from the app-wide list by id when the screen
// opens, and again each time the list publishes a change of that module (the one held stays when the
// list no longer has it); changes of other modules never reach the page.
class ModuleListPage : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModuleListPage)

public:
    ~ModuleListPage() override;

    const ModuleVM& module() const { return *_module; }
    QWidget* emptyState() const { return _empty; }
    QPushButton* newButton() const { return _new; }
    QScrollArea* scrollArea() const { return _scroll; }

protected:
    // What differs between the screens. The texts come translated from the screen.
    struct Frame {
        QString objectName;
        QString title;
        QString scrollName;
        QString newName;     // the object name of "New"
        QString newText;     // "New"
        QString newIcon;     // a glyph before "New"; none when empty
        QString editorName;  // the editor's name in the screen registry
        UnreadableItems ModuleVM::*unreadable = nullptr;
    };
    // The empty state's glyph and texts.
    struct EmptyTexts {
        QString glyph;
        QString title;
        QString body;
        QString action;
    };

    ModuleListPage(ModuleVmPtr module, const Frame& frame, QWidget* parent);

    // Brings the column up to `_module`, keeping the widgets of the items that stay; called each time
    // the list publishes a change of the module.
    virtual void rebuild() = 0;
    // Takes the module of the same id from the app-wide list, when it has one.
    void refind();
    // Starts a new pass over the column: the rebuild adds its widgets in order with addToColumn, and
    // finishColumn lays them out only when they differ from those shown.
    void beginColumn();
    void addToColumn(QWidget* widget);
    // Ends the column: the empty state (made once, its button running `onCreate`) while `empty`, and
    // the stretch that keeps the cards at the top.
    void finishColumn(bool empty, const EmptyTexts& texts, std::function<void()> onCreate);
    // "New": at the limit (an id above `highestId`) the notice, else the editor of a new item.
    QCoro::Task<void> openNew(int64_t id, int64_t highestId, QString limitNotice);
    // The editor of the stored item with that id (the one at `position` in the list when items share
    // the id); an item without one is not opened.
    QCoro::Task<void> openStored(std::optional<int64_t> id, std::optional<int> position = std::nullopt);
    // The question with `label` ("Delete") on its confirm button, destructive, titled with the name of
    // the item it deletes (`label` without one); true when confirmed.
    static QCoro::Task<bool> confirmDelete(QString label, QString question, QString name = QString());
    // Where the item of that stored form stands in `list` now; none when no item has it.
    template <class T>
    static std::optional<int> placeOf(const std::vector<T>& list, const T& item) {
        const Json form = item.toMap();
        for (std::size_t at = 0; at < list.size(); ++at)
            if (list[at].toMap() == form) return static_cast<int>(at);
        return std::nullopt;
    }

    ModuleVmPtr _module;
    QVBoxLayout* _list = nullptr;

private:
    void follow(const ModuleVmPtr& found);

    QString _editorName;
    // The widgets the column shows, in order, and those the current pass added.
    std::vector<QPointer<QWidget>> _column;
    std::vector<QWidget*> _next;
    bool _columnMade = false;
    QScrollArea* _scroll = nullptr;
    QWidget* _empty = nullptr;
    QPushButton* _new = nullptr;
};
