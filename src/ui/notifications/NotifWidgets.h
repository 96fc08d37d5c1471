#pragma once

#include <QScrollArea>
#include <functional>

class CScaffold;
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

}  // namespace notifui

// A scrolling column that builds its entries in chunks: the first chunk at once, the next ones as the
// view nears the bottom, so a long list shows at once. The footer (optional) stays below the entries.
class LazyColumn final : public QScrollArea {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LazyColumn)

public:
    static constexpr int kChunk = 40;
    using Builder = std::function<QWidget*(int index, QWidget* parent)>;

    LazyColumn(int count, Builder build, QWidget* footer, const QMargins& margins, int spacing,
               QWidget* parent = nullptr);
    int builtCount() const { return _built; }
    // Builds entries until at least `count` exist (or all do).
    void ensureBuilt(int count);

private:
    void _maybeMore();

    int _count;
    int _built = 0;
    Builder _build;
    QWidget* _list;
    QVBoxLayout* _lay;
};
