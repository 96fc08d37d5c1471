#pragma once

#include <QScrollArea>
#include <QWidget>
#include <functional>

#include "wids/Adaptive.h"
#include "wids/TapArea.h"

class QLabel;
class QHBoxLayout;

// One card of the location pages: a leading glyph, a title over a muted subtitle (both plain text)
// and an optional end piece. A tap (click, Space, Enter) runs the tap action when one is given.
class HomeLocationRow final : public TapArea {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HomeLocationRow)

public:
    HomeLocationRow(const QString& glyph, const QString& title, const QString& subtitle,
                    std::function<void()> onTap, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return _title; }
    QLabel* subtitleLabel() const { return _subtitle; }
    void addEnd(QWidget* end);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QHBoxLayout* _row;
    QLabel* _title;
    QLabel* _subtitle;
};

// A one-line plain-text label aligned to the start edge of the language, whatever its script.
QLabel* homeStartLabel(const QString& text, QWidget* parent, const QString& role = {});
// A 1 px line in the theme's outline colour.
QWidget* homeDivider(QWidget* parent);

// The card shown instead of a list that has nothing yet: a glyph, a bold title, an optional text and
// an optional button.
QWidget* homeEmptyStateCard(const QString& glyph, const QString& title, const QString& text, QWidget* button,
                            QWidget* parent = nullptr);

// A vertically scrolling page body: its content stands at the top centre, as wide as the width class
// allows (a phone width is never bounded), with the class's gutter at both edges.
class HomePageScroll final : public QScrollArea {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HomePageScroll)

public:
    HomePageScroll(QWidget* content, AdaptiveMaxWidths maxima, QWidget* parent = nullptr);
    QWidget* content() const { return _content; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QWidget* _content;
    AdaptiveMaxWidths _maxima;
};
