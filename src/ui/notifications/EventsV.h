#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

#include "dialogs/OverlayDialog.h"
#include "notifications/EventHistory.h"

class CScaffold;
class GlyphButton;
class LazyColumn;
class QComboBox;
class QPushButton;
class QVBoxLayout;

// The choices of the filter sheet: who acted, on what, how (none: all).
struct EventFilterChoice {
    std::optional<QString> actor, entity, action;
};

// The sheet "Filter" of the event history: three choosers starting with "All". "Clear" resets them
// inside the sheet; "Confirm" gives the choices; any other way of closing gives nothing.
class EventFilterSheet final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EventFilterSheet)

public:
    EventFilterSheet(QWidget* host, const eventhistory::View& view, const EventFilterChoice& current);
    static QCoro::Task<std::optional<EventFilterChoice>> ask(eventhistory::View view,
                                                             EventFilterChoice current);

    QComboBox* userBox() const { return _user; }
    QComboBox* entityBox() const { return _entity; }
    QComboBox* actionBox() const { return _action; }
    QPushButton* clearButton() const { return _clear; }
    QPushButton* confirmButton() const { return _confirm; }
    std::shared_ptr<std::optional<EventFilterChoice>> result() const { return _result; }

private:
    std::shared_ptr<std::optional<EventFilterChoice>> _result =
        std::make_shared<std::optional<EventFilterChoice>>();
    QComboBox* _user;
    QComboBox* _entity;
    QComboBox* _action;
    QPushButton* _clear;
    QPushButton* _confirm;
};

// The screen "Events": the history of one module as the backend recorded it, loaded once per opening
// and per refresh, then filtered by category pills and the filter sheet, newest first, by day. Rows
// are built as the list scrolls to them; a refresh adds the new events' rows in place and keeps the
// rows of the events already shown.
class EventsV final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EventsV)

public:
    explicit EventsV(QString mid, QWidget* parent = nullptr);
    // A still picture for the gallery: these events, no request.
    EventsV(QString mid, std::vector<HistoryEvent> events, QWidget* parent = nullptr);

    const QString& mid() const { return _mid; }
    bool isLoading() const { return _loading; }
    const std::vector<HistoryEvent>& events() const { return _events; }
    const eventhistory::View& view() const { return _view; }
    const eventhistory::Selection& selection() const { return _sel; }
    QWidget* content() const { return _content; }
    // The list of days and events (nullptr while nothing is shown).
    LazyColumn* list() const { return _column; }
    GlyphButton* filterButton() const { return _filterButton; }
    QPushButton* pill(EventFilter f) const;

    void reload();
    void selectPill(EventFilter f);
    void applyFilters(const EventFilterChoice& choice);
    void openFilterSheet();

Q_SIGNALS:
    void loaded();
    void rebuilt();
    // The filter sheet closed, its choices applied or discarded.
    void filterSheetClosed();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    QCoro::Task<void> _init();
    QCoro::Task<void> _onFilter();
    void _build();
    // One entry of the list: a day's heading or an event under it.
    struct Line {
        const HistoryEvent* event = nullptr;  // none: the heading of `day`
        QString day;
        int dayCount = 0;
        bool first = false, last = false;  // the event's place in its day
    };
    // A new selection shows a new list from its top; a reload changes the list in place.
    void _recompute(bool inPlace = false);
    void _rebuild(bool inPlace);
    QWidget* _line(const Line& line, QWidget* parent);
    void _setLoading(bool on);

    QString _mid;
    std::vector<HistoryEvent> _events;
    eventhistory::Selection _sel;
    eventhistory::View _view;
    bool _loading = true;
    CScaffold* _scaffold = nullptr;
    GlyphButton* _filterButton = nullptr;
    QWidget* _pillBar = nullptr;
    std::vector<QPushButton*> _pills;
    QVBoxLayout* _bodyLayout = nullptr;
    QPointer<QWidget> _content;
    LazyColumn* _column = nullptr;
    std::vector<Line> _lines;
};
