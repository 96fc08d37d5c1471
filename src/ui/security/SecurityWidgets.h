#pragma once

#include <QColor>
#include <QFrame>
#include <QString>
#include <QWidget>
#include <functional>

#include "models/security/SSSensor.h"

class QLabel;
class QPushButton;
class Glyph;
class GlyphButton;

// Pieces shared by the security, RF and IR screens.
namespace securityui {

// The colour and icon of a kind of security entry, the same on every screen.
QColor kindColor(const SSSensorType& type);
QString kindIcon(const SSSensorType& type);
// The green of a lit card.
QColor litGreen();
// The floating button at the bottom end corner of a page: a filled pill with an icon and a label.
QPushButton* floatingButton(const QString& label, const QString& glyph);
// A filled button with its icon and label side by side in the middle, in either direction.
QPushButton* iconTextButton(const QString& label, const QString& glyph, int height = 48);
// A label that shows its text as plain text (module and user texts are never markup).
QLabel* plainLabel(const QString& text, QWidget* parent);
void setTextColor(QLabel* label, QColor color);
// The muted text colour of the theme.
QColor muted();

}  // namespace securityui

// A square icon tile on a light tint of its colour, with an optional dot at its top end corner.
class IconTile final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IconTile)

public:
    IconTile(const QString& glyph, QColor color, int size = 44, QWidget* parent = nullptr);
    void setColor(QColor color);
    void setDot(bool dot);
    QSize sizeHint() const override { return {_size, _size}; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    Glyph* _glyph;
    QColor _color;
    int _size;
    bool _dot = false;
};

// A rounded card that answers a click, Enter and Space (activated) and a right click (menu asked):
// its fill, border and glow are set by its owner.
class TapCard : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TapCard)

public:
    explicit TapCard(QWidget* parent = nullptr);
    void setLook(QColor fill, QColor border, double borderWidth, std::optional<QColor> glow = std::nullopt);

Q_SIGNALS:
    void activated();
    void menuRequested(QPoint globalPos);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    QColor _fill;
    QColor _border;
    double _borderWidth = 1.0;
    std::optional<QColor> _glow;
    bool _pressed = false;
};

// A choice among several: icon tile, title, one line of explanation and, when selected, a check mark;
// the selected card is tinted with the primary colour and has a border twice as thick.
class SelectionCard final : public TapCard {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SelectionCard)

public:
    SelectionCard(const QString& glyph, const QString& title, const QString& line, QWidget* parent = nullptr);
    void setSelected(bool selected);
    bool isSelected() const { return _selected; }
    QString title() const;

private:
    IconTile* _tile;
    QLabel* _title;
    Glyph* _check;
    bool _selected = false;
};

// An icon and a bold title, both in the primary colour.
class SectionHeader final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SectionHeader)

public:
    SectionHeader(const QString& glyph, const QString& title, QWidget* parent = nullptr);
};

// One security entry in the list: the kind's tile, the name with the kind's chip, a detail line, the
// code line of an RF entry, and a delete button. A lit card is green.
class RFSensorCard final : public TapCard {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RFSensorCard)

public:
    RFSensorCard(const SSSensor& entry, std::function<void()> onTap, std::function<void()> onDelete,
                 bool highlighted, QWidget* parent = nullptr);

    bool isHighlighted() const { return _highlighted; }
    QString nameText() const;
    QString detailText() const;
    // Empty when the card shows no code line.
    QString codeText() const;
    GlyphButton* deleteButton() const { return _delete; }

    // The detail line of an entry (zone, input and zone, or command).
    static QString detailLine(const SSSensor& entry);

private:
    QLabel* _name;
    QLabel* _detail;
    QLabel* _code = nullptr;
    GlyphButton* _delete;
    bool _highlighted;
};

// The body of a module without entries: the crossed-out sensor, two lines and "Add Sensor".
class RFSensorsEmptyState final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RFSensorsEmptyState)

public:
    explicit RFSensorsEmptyState(std::function<void()> onAdd, QWidget* parent = nullptr);
    QPushButton* addButton() const { return _add; }

private:
    QPushButton* _add;
};

// Stands above the list while the screen waits for an RF code.
class RFCodeWaitingBanner final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RFCodeWaitingBanner)

public:
    explicit RFCodeWaitingBanner(std::function<void()> onCancel, QWidget* parent = nullptr);
    QPushButton* cancelButton() const { return _cancel; }

private:
    QPushButton* _cancel;
};

// Replaces the body when the screen cannot find its module.
class RFConnectionErrorBanner final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RFConnectionErrorBanner)

public:
    explicit RFConnectionErrorBanner(std::function<void()> onRetry, QWidget* parent = nullptr);
    QPushButton* retryButton() const { return _retry; }

private:
    QPushButton* _retry;
};
