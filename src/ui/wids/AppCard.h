#pragma once

#include <QColor>
#include <QFrame>
#include <QMargins>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;

struct AppCardArgs {
    std::function<void()> onTap;
    std::function<void()> onLongPress;
    std::function<void(QPoint)> onTapDown;
    QMargins padding{12, 12, 12, 12};
    QMargins margin{0, 0, 0, 0};
    std::optional<QColor> color;
    std::optional<QColor> borderColor;  // no border when absent
    double borderWidth = 1.0;
};

// A rounded card (radius 16) that reacts to tap, long press (right click or press-and-hold) and
// tap-down as a whole.
class AppCard final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppCard)

public:
    using Args = AppCardArgs;

    explicit AppCard(QWidget* child, Args args = {}, QWidget* parent = nullptr);
    QWidget* child() const { return _child; }
    // Another fill and border (no border when absent); repaints only when they differ.
    void setColors(std::optional<QColor> color, std::optional<QColor> borderColor);
    // Another tap action (none: the card ignores taps).
    void setOnTap(std::function<void()> onTap);

    static constexpr int kLongPressMs = 500;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QWidget* _child;
    Args _args;
    QTimer _hold;
    bool _longPressed = false;
};

enum class SchemeTone { primary, secondary };

// A 40 px circle holding an icon; filled with the tone's container colour when active, a neutral
// fill with a ring when not; an optional status dot at the bottom end corner.
class AppIconAvatar final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppIconAvatar)

public:
    AppIconAvatar(QWidget* icon, SchemeTone tone = SchemeTone::primary, bool active = true,
                  bool statusDot = false, QWidget* parent = nullptr);
    bool isActive() const { return _active; }
    void setActive(bool active);
    bool hasStatusDot() const { return _dot; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    SchemeTone _tone;
    bool _active;
    bool _dot;
};

// A small icon, the label followed by ": " in semi-bold, and the value.
class InfoRow final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(InfoRow)

public:
    InfoRow(const QString& glyph, const QString& label, const QString& value, QWidget* parent = nullptr);
    QLabel* valueLabel() const { return _value; }

private:
    QLabel* _value;
};

// Text laid out left to right in every language (numbers, addresses, identifiers).
class ValueText final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ValueText)

public:
    explicit ValueText(const QString& text, std::optional<QFont> font = std::nullopt,
                       QWidget* parent = nullptr);
    QLabel* label() const { return _label; }

private:
    QLabel* _label;
};

// The green action button: elevated, 44 px high, colour 0xFF369638, bold white label.
class CEButton final : public QPushButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CEButton)

public:
    CEButton(const QString& label, std::function<void()> onPressed, QWidget* parent = nullptr);
};

// Vertical room of a fixed height.
class WSpacer final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WSpacer)

public:
    explicit WSpacer(int height, QWidget* parent = nullptr) : QWidget(parent) { setFixedHeight(height); }
};

namespace AW {
WSpacer* Spacer16();
WSpacer* Spacer32();
}  // namespace AW

// Whether the text direction at a place of the screen is right to left.
bool isRTL(const QWidget* w);
