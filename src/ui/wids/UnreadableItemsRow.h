#pragma once

#include <QWidget>
#include <vector>

#include "models/ModuleVM.h"

class QLabel;
class Glyph;

// One quiet row on a list screen: "1 item this app can't show" ("3 items …") when the module's
// collection holds items this app cannot read, hidden otherwise. It follows its module's change
// notices by itself, so a screen only places it.
class UnreadableItemsRow final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UnreadableItemsRow)

public:
    // `which`: the collection's count in the view model, for example &ModuleVM::scheds_unreadable.
    UnreadableItemsRow(ModuleVmPtr module, UnreadableItems ModuleVM::*which, QWidget* parent = nullptr);
    // The sum of several collections' counts (a page that shows items of several kinds).
    UnreadableItemsRow(ModuleVmPtr module, std::vector<UnreadableItems ModuleVM::*> which,
                       QWidget* parent = nullptr);

    int count() const { return _count; }
    QString text() const;
    // "1 item this app can't show", "%n items this app can't show".
    static QString textFor(int count);

protected:
    void changeEvent(QEvent* e) override;

private:
    void follow(const ModuleVmPtr& module);
    int countOf(const ModuleVM& module) const;
    void setCount(int count);
    void restyle();

    QString _mid;
    std::vector<UnreadableItems ModuleVM::*> _which;
    int _count = -1;
    Glyph* _icon = nullptr;
    QLabel* _label = nullptr;
};
