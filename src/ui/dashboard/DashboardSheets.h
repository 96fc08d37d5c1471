#pragma once

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

#include "dialogs/OverlayDialog.h"
#include "home/DashboardEdits.h"
#include "home/DashboardModel.h"

class GlyphButton;
class QCheckBox;
class QLineEdit;
class QPushButton;

// Asks for a room's name: "Add room" without a name to start from, "Rename room" with one. Save (or
// Enter) closes with the text as typed; Cancel and every other way out give none. The callers trim
// and refuse blank names.
class DashboardRoomNameDialog final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DashboardRoomNameDialog)

public:
    DashboardRoomNameDialog(QWidget* host, const std::optional<QString>& initial);

    QLineEdit* field() const { return _field; }
    QPushButton* saveButton() const { return _save; }
    std::shared_ptr<std::optional<QString>> result() const { return _result; }

    static QCoro::Task<std::optional<QString>> ask(QWidget* host, std::optional<QString> initial);

protected:
    QWidget* initialFocus() const override;

private:
    std::shared_ptr<std::optional<QString>> _result = std::make_shared<std::optional<QString>>();
    QLineEdit* _field;
    QPushButton* _save;
    QPushButton* _cancel;
};

// What the add sheet, the item menu and the room picker hand back to the dashboard.
struct DashboardSheetHooks {
    std::function<std::optional<DashboardResolvedItem>(const DashboardItemRef&)> resolve;
    std::function<bool(const DashboardItemRef&)> isFavorite;
    std::function<void(const DashboardItemRef&)> toggleFavorite;
    std::function<void(const DashboardItemRef&)> pickRoom;
};

// Every item the modules offer, each with a favourite star and an "Add to room" button; "Add room"
// on top closes the sheet with true.
class DashboardAddItemSheet final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DashboardAddItemSheet)

public:
    DashboardAddItemSheet(QWidget* host, const QList<DashboardItemRef>& refs, DashboardSheetHooks hooks);

    QPushButton* addRoomRow() const { return _addRoom; }
    // The star and room buttons of a reference's row; nullptr for a reference without a row.
    GlyphButton* starFor(const DashboardItemRef& ref) const;
    GlyphButton* roomButtonFor(const DashboardItemRef& ref) const;
    int rowCount() const { return static_cast<int>(_rows.size()); }
    std::shared_ptr<std::optional<bool>> result() const { return _result; }

private:
    struct Row {
        DashboardItemRef ref;
        GlyphButton* star;
        GlyphButton* room;
    };
    void syncStar(const Row& row);

    DashboardSheetHooks _hooks;
    QPushButton* _addRoom;
    std::vector<Row> _rows;
    std::shared_ptr<std::optional<bool>> _result = std::make_shared<std::optional<bool>>();
};

// The long-press menu of an item.
class DashboardItemMenuSheet final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DashboardItemMenuSheet)

public:
    enum class Choice { toggleFavorite, addToRoom, removeFromRoom, openModule };

    DashboardItemMenuSheet(QWidget* host, const DashboardResolvedItem& item, bool favorite, bool inRoom);

    QPushButton* rowFor(Choice choice) const;
    std::shared_ptr<std::optional<Choice>> result() const { return _result; }

private:
    std::vector<std::pair<Choice, QPushButton*>> _rows;
    std::shared_ptr<std::optional<Choice>> _result = std::make_shared<std::optional<Choice>>();
};

// Picks a room: "Add room" (an empty id) or one of the rooms.
class DashboardRoomPickerSheet final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DashboardRoomPickerSheet)

public:
    DashboardRoomPickerSheet(QWidget* host, const QList<DashboardRoom>& rooms);

    QPushButton* addRoomRow() const { return _addRoom; }
    QPushButton* rowFor(const QString& roomId) const;
    std::shared_ptr<std::optional<QString>> result() const { return _result; }

private:
    QPushButton* _addRoom;
    std::vector<std::pair<QString, QPushButton*>> _rows;
    std::shared_ptr<std::optional<QString>> _result = std::make_shared<std::optional<QString>>();
};

// Shows, hides and reorders the sections. Every change is stored at once through `save`; the sheet
// redraws from its own copy.
class DashboardSectionsSheet final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DashboardSectionsSheet)

public:
    DashboardSectionsSheet(QWidget* host, DashboardPrefs prefs,
                           std::function<void(DashboardEdits::Edit)> save);

    const DashboardPrefs& prefs() const { return _prefs; }
    QCheckBox* checkFor(const QString& key) const;
    GlyphButton* upFor(const QString& key) const;
    GlyphButton* downFor(const QString& key) const;
    std::shared_ptr<std::optional<bool>> result() const { return _result; }

private:
    struct Row {
        QString key;
        QCheckBox* check;
        GlyphButton* up;
        GlyphButton* down;
    };
    void change(const DashboardEdits::Edit& edit, const QString& key, int focusStep);
    void buildRows();

    DashboardPrefs _prefs;
    std::function<void(DashboardEdits::Edit)> _save;
    QWidget* _rowsBox = nullptr;
    std::vector<Row> _rows;
    std::shared_ptr<std::optional<bool>> _result = std::make_shared<std::optional<bool>>();
};
