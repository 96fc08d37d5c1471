#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPointer>
#include <QWidget>
#include <optional>

// One glyph of the Material icons font in a square box. Without a colour it follows the palette's
// text colour.
class Glyph final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Glyph)

public:
    explicit Glyph(const QString& name, int pixelSize = 24, std::optional<QColor> color = std::nullopt,
                   QWidget* parent = nullptr);

    const QString& name() const { return _name; }
    void setName(const QString& name);
    void setColor(std::optional<QColor> color);
    QColor effectiveColor() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString _name;
    int _pixelSize;
    std::optional<QColor> _color;
};

// A circular badge: a faint disc of the accent colour (12 %), optionally a ring (25 %), holding a
// glyph in the accent colour or any other content widget.
class CircleBadge final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CircleBadge)

public:
    CircleBadge(int diameter, const QString& glyph, int glyphSize, QColor accent, bool ring = false,
                QWidget* parent = nullptr);
    // A badge around a content widget (taken over) instead of a glyph.
    CircleBadge(int diameter, QWidget* content, QColor accent, QWidget* parent = nullptr);

    QColor accent() const { return _accent; }
    Glyph* glyph() const { return _glyph; }
    QWidget* content() const { return _content; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    int _diameter;
    QColor _accent;
    bool _ring = false;
    Glyph* _glyph = nullptr;
    QWidget* _content = nullptr;
};

// An indeterminate circular progress indicator in the given colour (primary when none).
class CircularProgress final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CircularProgress)

public:
    explicit CircularProgress(int size = 32, std::optional<QColor> color = std::nullopt,
                              QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;
    void timerEvent(QTimerEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    std::optional<QColor> _color;
    int _angle = 0;
    int _timer = 0;
};

// A round icon button drawing a glyph in the palette's text colour (or a given colour); it follows
// theme changes by itself.
class GlyphButton final : public QAbstractButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GlyphButton)

public:
    explicit GlyphButton(const QString& glyph, const QString& tooltip, int box = 40, int glyphSize = 24,
                         QWidget* parent = nullptr);

    const QString& glyph() const { return _glyph; }
    void setGlyph(const QString& glyph);
    void setColor(std::optional<QColor> color);
    QSize sizeHint() const override { return {_box, _box}; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    QString _glyph;
    int _box;
    int _glyphSize;
    std::optional<QColor> _color;
    bool _hover = false;
};
