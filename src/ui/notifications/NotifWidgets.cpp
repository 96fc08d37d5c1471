/*
 * Builds the notification screens' small widgets: a start-aligned text label, a page frame under a
 * title bar, a width-capped centred column, a rounded fill, and a list whose rows are built only
 * as needed. LazyRows keeps a list of keys and, for a leading prefix of them, built rows at the
 * same indexes. setEntries reconciles a new key list with the old one by removing, moving and
 * inserting keys. ensureBuilt builds rows in chunks and is called again by _maybeMore as the
 * followed scroll bar nears its end. LazyColumn puts LazyRows in a scroll area and starts that
 * following.
 */
#include "notifications/NotifWidgets.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QVBoxLayout>
#include <algorithm>

#include "wids/CScaffold.h"
#include "wids/LanguageFollower.h"

namespace notifui {

QLabel* textLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    // The side comes from the interface direction, not the text's; AlignAbsolute stops Qt from
    // mirroring AlignLeft/AlignRight a second time in right-to-left layouts.
    const Qt::Alignment start = QGuiApplication::isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft;
    l->setAlignment(start | Qt::AlignAbsolute | Qt::AlignVCenter);
    return l;
}

CScaffold* titledPage(QWidget* page, const QString& title, QVBoxLayout** bodyLayout) {
    auto* body = new QWidget;
    *bodyLayout = new QVBoxLayout(body);
    (*bodyLayout)->setContentsMargins(0, 0, 0, 0);
    auto* scaffold = new CScaffold(new CAppBar2(title), body, page);
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scaffold);
    return scaffold;
}

QWidget* centredColumn(QWidget* column, int maxWidth) {
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    column->setMaximumWidth(maxWidth);
    // The zero-factor stretches take the width left over once the column reaches maxWidth, which
    // keeps it centred; below the cap, the column's factor of 1 gives it the space.
    row->addStretch(0);
    row->addWidget(column, 1);
    row->addStretch(0);
    return box;
}

void fillRounded(QWidget* w, const QColor& fill, qreal radius) {
    QPainter p(w);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(w->rect()), radius, radius);
}

}  // namespace notifui

LazyRows::LazyRows(Builder build, int spacing, QWidget* parent) : QWidget(parent), _build(std::move(build)) {
    _lay = new QVBoxLayout(this);
    _lay->setContentsMargins(0, 0, 0, 0);
    _lay->setSpacing(spacing);
    // A row says its item in the language it was built in: a new language builds the built rows again.
    onLanguageChange(this, [this] {
        if (!_build) return;
        // Each built row is replaced at its own index (the old widget dropped, the new one
        // inserted at i), so the built prefix keeps its order; unbuilt rows wait for ensureBuilt.
        for (int i = 0; i < builtCount(); ++i) {
            _drop(_rows[static_cast<size_t>(i)].row);
            _rows[static_cast<size_t>(i)] = _make(i);
            _lay->insertWidget(i, _rows[static_cast<size_t>(i)].row);
        }
    });
}

QString LazyRows::uniqueKey(QString key, QHash<QString, int>& seen) {
    // seen counts each key's uses; the first use keeps the key as it is and later uses get '#' and
    // their repeat number, so a, a, a become a, a#1, a#2.
    const int repeat = seen[key]++;
    if (repeat) key += QLatin1Char('#') + QString::number(repeat);
    return key;
}

void LazyRows::follow(QScrollArea* scroll) {
    _scroll = scroll;
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &LazyRows::_maybeMore);
    connect(scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, &LazyRows::_maybeMore);
}

QWidget* LazyRows::row(int index) const {
    return index >= 0 && index < builtCount() ? _rows[static_cast<size_t>(index)].row : nullptr;
}

void LazyRows::retire() {
    _build = nullptr;
    _stamp = nullptr;
}

LazyRows::Built LazyRows::_make(int index) {
    return {_build(index, this), _stamp ? _stamp(index) : QString()};
}

void LazyRows::setEntries(std::vector<QString> next, Stamp stamp) {
    if (!_build) return;
    _stamp = std::move(stamp);
    QSet<QString> wanted(next.begin(), next.end());
    // This walks from the end so that each removal leaves the lower indexes still to visit valid.
    for (int i = count() - 1; i >= 0; --i)
        if (!wanted.contains(_keys[static_cast<size_t>(i)])) _remove(i);
    QSet<QString> present(_keys.begin(), _keys.end());
    // The rows left are all wanted: walk the new list, keeping rows in place, moving or adding.
    for (size_t j = 0; j < next.size(); ++j) {
        const int i = static_cast<int>(j);
        if (i < count() && _keys[j] == next[j]) {
            // A kept row is rebuilt only if it is built and the stamp function now gives a
            // different string for it than when it was made.
            if (i < builtCount() && _stamp && _rows[j].stamp != _stamp(i)) {
                _drop(_rows[j].row);
                _rows[j] = _make(i);
                _lay->insertWidget(i, _rows[j].row);
            }
            continue;
        }
        if (present.contains(next[j])) {  // further down: it moved up to here
            for (int k = i + 1; k < count(); ++k)
                if (_keys[static_cast<size_t>(k)] == next[j]) {
                    _remove(k);
                    break;
                }
        }
        _insert(i, std::move(next[j]));
    }
    // Tops the built rows back up to the depth last reached by scrolling (one chunk at first)
    // after removals.
    ensureBuilt(_wanted);
}

void LazyRows::_insert(int index, QString key) {
    _keys.insert(_keys.begin() + index, std::move(key));
    // The built rows stay a prefix: a row landing among them is built now.
    if (index < builtCount()) {
        _rows.insert(_rows.begin() + index, _make(index));
        _lay->insertWidget(index, _rows[static_cast<size_t>(index)].row);
    }
}

void LazyRows::_remove(int index) {
    if (index < builtCount()) {
        _drop(_rows[static_cast<size_t>(index)].row);
        _rows.erase(_rows.begin() + index);
    }
    _keys.erase(_keys.begin() + index);
}

// A row may hold the control whose click led here: it goes once the event is done.
void LazyRows::_drop(QWidget* row) {
    row->hide();
    row->setParent(nullptr);
    row->deleteLater();
}

void LazyRows::ensureBuilt(int wanted) {
    if (!_build) return;
    const int target = std::min(wanted, count());
    while (builtCount() < target) {
        const int i = builtCount();
        _rows.push_back(_make(i));
        _lay->insertWidget(i, _rows.back().row);
    }
}

void LazyRows::_maybeMore() {
    if (!_scroll || builtCount() >= count()) return;
    QScrollBar* bar = _scroll->verticalScrollBar();
    // Within a viewport's height of the end: the next chunk.
    if (bar->maximum() - bar->value() <= _scroll->viewport()->height()) {
        _wanted = builtCount() + kChunk;
        ensureBuilt(_wanted);
    }
}

LazyColumn::LazyColumn(LazyRows::Builder build, QWidget* footer, const QMargins& margins, int spacing,
                       QWidget* parent)
    : QScrollArea(parent) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget;
    auto* lay = new QVBoxLayout(list);
    lay->setContentsMargins(margins);
    lay->setSpacing(spacing);
    _rows = new LazyRows(std::move(build), spacing, list);
    lay->addWidget(_rows);
    if (footer) lay->addWidget(footer);
    lay->addStretch(1);
    setWidget(list);
    _rows->follow(this);
}
