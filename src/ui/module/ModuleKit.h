#pragma once

#include <QColor>
#include <QFont>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;

// A rounded panel of the module page: fill, optional border and a soft shadow around it. It can
// react to a tap and to a long press (right click, press-and-hold or the context-menu key).
class ModulePanel : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModulePanel)

public:
    struct Look {
        double radius = 20;
        std::optional<QColor> fill;  // the surface colour when none
        std::optional<QColor> border;
        double borderWidth = 1;
        std::optional<QColor> shadow;  // no shadow when none
        double shadowBlur = 12;
        double shadowSpread = 0;
    };

    static constexpr int kHoldMs = 500;
    static constexpr int kShadowRoom = 6;

    explicit ModulePanel(Look look, QWidget* parent = nullptr);

    void setLook(Look look);
    const Look& look() const { return _look; }
    void setOnTap(std::function<void()> onTap);
    void setOnLongPress(std::function<void()> onLongPress);
    void tap();
    void longPress();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    Look _look;
    std::function<void()> _onTap;
    std::function<void()> _onLongPress;
    QTimer _hold;
    bool _longPressed = false;
};

namespace module_kit {

// A label that shows its text as plain text (a module's names are never markup).
QLabel* plainLabel(const QString& text, int pixelSize, int weight, const QColor& color,
                   QWidget* parent = nullptr);
// Sets the colour of a widget's text.
void setTextColor(QWidget* w, const QColor& color);
// The font of the page's texts at a size and weight.
QFont font(int pixelSize, int weight = QFont::Normal);
// A glyph on a small rounded tile tinted with the colour.
QWidget* glyphTile(const QString& glyph, int glyphSize, int tileSize, const QColor& color, double tint,
                   QWidget* parent = nullptr);
// The theme's colour roles as colours.
QColor primary();
QColor onSurface();
QColor onSurfaceVariant();
QColor surface();
QColor surfaceHighest();
QColor outlineVariant();
QColor error();
QColor errorContainer();
QColor withAlpha(const QColor& c, double opacity);
// The app's layout is right to left (Persian, Arabic).
bool appIsRtl();
// The start side of the app's layout as an absolute alignment.
Qt::Alignment startAlignment();

}  // namespace module_kit
