#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <optional>

class CIcon;

struct IconArgs {
    std::optional<QColor> color;  // source-in tint; pictures keep their colours without it
    bool firstIndex = true;       // first (active) look, else the second
    std::optional<double> height;
    std::optional<double> size;
    std::optional<double> width;
};

// How one look of a catalogue entry is drawn.
struct IconLook {
    enum class Kind { svg, raster, glyph };
    Kind kind = Kind::glyph;
    QString path;   // resource path of a picture
    QString glyph;  // Material icon name
    QString label;  // accessibility label
};

// Draws catalogue entries; a drawn picture is kept in the pixmap cache for its size, scale and tint.
namespace IconService {
IconLook lookFor(const CIcon& icon, bool firstIndex);
QSize boxSize(const IconArgs& args);
QPixmap render(const CIcon& icon, const IconArgs& args = {}, qreal dpr = 2.0);
// A widget showing one look of the entry in its box.
QWidget* getIcon(const CIcon& icon, const IconArgs& args = {}, QWidget* parent = nullptr);
}  // namespace IconService

// The widget that getIcon returns; it can change its look and tint in place.
class CIconView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CIconView)

public:
    CIconView(const CIcon& icon, const IconArgs& args, QWidget* parent = nullptr);

    const CIcon& icon() const { return *_icon; }
    const IconArgs& args() const { return _args; }
    IconLook look() const;
    void setColor(std::optional<QColor> color);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    const CIcon* _icon;
    IconArgs _args;
};
