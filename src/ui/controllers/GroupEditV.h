#pragma once

#include <QAbstractButton>
#include <QCoroTask>
#include <QWidget>
#include <functional>
#include <memory>

#include "models/GroupM.h"
#include "models/ModuleVM.h"
#include "utils/JsonFwd.h"

class DraftWatch;
class QLabel;
class QVBoxLayout;
class WrapLayout;

// The red circle with a white minus over a group tile; a button reachable with Tab.
class GroupTileRemove final : public QAbstractButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GroupTileRemove)

public:
    explicit GroupTileRemove(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {24, 24}; }

protected:
    void paintEvent(QPaintEvent* e) override;
};

// One item of the group as its device tile with the remove circle. A mouse drag to another tile moves
// it there; Alt+Left and Alt+Right move it one place in reading order.
class GroupTile final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GroupTile)

public:
    GroupTile(QWidget* content, int index, QWidget* parent = nullptr);
    int index() const { return _index; }
    GroupTileRemove* removeButton() const { return _remove; }

Q_SIGNALS:
    void removeRequested(int index);
    void moveRequested(int from, int to);
    void dropAt(int from, QPoint globalPos);

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    int _index;
    GroupTileRemove* _remove;
    QPoint _pressPos;
    bool _pressed = false;
    bool _dragging = false;
};

// The editor of one group: its name and its ordered items (outputs, inputs, sensor values). It works
// on its own draft and hands it to `onDone` on Save (which saves it and closes the editor on success;
// a failed save keeps the editor and the draft); Save needs a name. It sends nothing itself. Changes on
// the module never touch the draft: a quiet bar says when the group changed or vanished there
// (DraftWatch).
class GroupEditV final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GroupEditV)

public:
    using OnDone = std::function<QCoro::Task<void>(GroupM, std::shared_ptr<const Json> opened)>;

    GroupEditV(GroupM group, ModuleVmPtr module, OnDone onDone, QWidget* parent = nullptr);

    const GroupM& group() const { return _group; }
    const QStringList& errors() const { return _errors; }
    QLabel* titleLabel() const { return _title; }
    QWidget* saveAction() const { return _save; }
    std::vector<GroupTile*> tiles() const;
    DraftWatch* draftWatch() const { return _watch; }

    QCoro::Task<void> _on_group_name_change();
    QCoro::Task<void> _on_add();
    void _onReorder(int from, int to);
    void removeItem(int index);
    QCoro::Task<void> save();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void rebuild();
    void reload(const ModuleVmPtr& module);
    void dropTile(int from, QPoint globalPos);

    GroupM _group;
    ModuleVmPtr _module;
    OnDone _onDone;
    QStringList _errors;
    bool _saving = false;
    DraftWatch* _watch = nullptr;
    int _builtWidth = -1;
    QLabel* _title = nullptr;
    QWidget* _save = nullptr;
    QVBoxLayout* _column = nullptr;
    QWidget* _wrapBox = nullptr;
};
