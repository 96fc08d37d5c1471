#include "notifications/NotifWidgets.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "wids/CScaffold.h"

namespace notifui {

QLabel* textLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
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
    row->addStretch(0);
    row->addWidget(column, 1);
    row->addStretch(0);
    return box;
}

}  // namespace notifui

LazyColumn::LazyColumn(int count, Builder build, QWidget* footer, const QMargins& margins, int spacing,
                       QWidget* parent)
    : QScrollArea(parent), _count(count), _build(std::move(build)) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    _list = new QWidget;
    _lay = new QVBoxLayout(_list);
    _lay->setContentsMargins(margins);
    _lay->setSpacing(spacing);
    if (footer) _lay->addWidget(footer);
    _lay->addStretch(1);
    setWidget(_list);
    ensureBuilt(kChunk);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &LazyColumn::_maybeMore);
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &LazyColumn::_maybeMore);
}

void LazyColumn::ensureBuilt(int count) {
    const int target = std::min(count, _count);
    while (_built < target) {
        _lay->insertWidget(_built, _build(_built, _list));
        ++_built;
    }
}

void LazyColumn::_maybeMore() {
    if (_built >= _count) return;
    QScrollBar* bar = verticalScrollBar();
    // Within a viewport's height of the end: the next chunk.
    if (bar->maximum() - bar->value() <= viewport()->height()) ensureBuilt(_built + kChunk);
}
