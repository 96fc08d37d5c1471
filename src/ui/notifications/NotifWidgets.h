#pragma once

#include <QHash>
#include <QPointer>
#include <QScrollArea>
#include <functional>
#include <vector>

class CScaffold;
class QColor;
class QLabel;
class QVBoxLayout;
class QString;
class QWidget;

namespace notifui {

// A wrapping plain-text label aligned to the start side of the interface language, also when the
// text itself (a name from the backend) runs the other way.
QLabel* textLabel(const QString& text, QWidget* parent);

// Fills `page` with the page frame under a title bar with `title` and no actions; `bodyLayout`
// receives the layout the page's content goes into.
CScaffold* titledPage(QWidget* page, const QString& title, QVBoxLayout** bodyLayout);

// The column centred and no wider than `maxWidth`, for a scroll area; wrapped rows inside it keep
// their height for the width they get.
QWidget* centredColumn(QWidget* column, int maxWidth);

// Paints the whole of `w` in `fill` with corners of `radius` (half its side: a disc), no outline.
void fillRounded(QWidget* w, const QColor& fill, qreal radius);

}  // namespace notifui

// A column of rows built on demand: the rows are a keyed list; the first chunk is built at once and
// the next ones as the scroll area it follows nears their end, so a long list shows at once. A new
// list of keys changes the column in place: rows whose key went are removed, new keys get new rows at
// their place (built when they land among the built ones), and a built row whose stamp (what it
// shows) changed is built again; every other row stays the same widget.
class LazyRows final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LazyRows)

public:
    static constexpr int kChunk = 40;
    // Both are called with an index into the list last given, and only for rows that are built.
    using Builder = std::function<QWidget*(int index, QWidget* parent)>;
    using Stamp = std::function<QString(int index)>;

    LazyRows(Builder build, int spacing, QWidget* parent = nullptr);
    // `key` made unique within one list: its repeats are numbered in the order given.
    static QString uniqueKey(QString key, QHash<QString, int>& seen);
    // Builds further rows as `scroll` comes within a viewport's height of its end.
    void follow(QScrollArea* scroll);
    // The keys are unique (see uniqueKey).
    void setEntries(std::vector<QString> keys, Stamp stamp = {});
    int count() const { return static_cast<int>(_keys.size()); }
    int builtCount() const { return static_cast<int>(_rows.size()); }
    // The row at `index` (nullptr while not built).
    QWidget* row(int index) const;
    // Builds rows until at least `count` exist (or all do).
    void ensureBuilt(int count);
    // A column on its way out (its owner shows a new list from data its builder no longer holds)
    // builds nothing more: not for a change of language, a scroll or more rows asked for.
    void retire();

private:
    struct Built {
        QWidget* row;
        QString stamp;
    };
    void _maybeMore();
    void _insert(int index, QString key);
    void _remove(int index);
    Built _make(int index);
    static void _drop(QWidget* row);

    Builder _build;
    Stamp _stamp;
    QVBoxLayout* _lay;
    QPointer<QScrollArea> _scroll;
    std::vector<QString> _keys;
    std::vector<Built> _rows;  // the built rows: a prefix of the list
    int _wanted = kChunk;
};

// A scrolling column of lazy rows; the footer (optional) stays below the rows.
class LazyColumn final : public QScrollArea {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LazyColumn)

public:
    static constexpr int kChunk = LazyRows::kChunk;

    LazyColumn(LazyRows::Builder build, QWidget* footer, const QMargins& margins, int spacing,
               QWidget* parent = nullptr);
    LazyRows* rows() const { return _rows; }
    int builtCount() const { return _rows->builtCount(); }
    void ensureBuilt(int count) { _rows->ensureBuilt(count); }

private:
    LazyRows* _rows;
};
