#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// The ring around the control that has the keyboard focus, while the keyboard is in use (the last
// input was a key) and gone after a click. A see-through layer on top of the control's window draws it
// just around the control, so neither the control's children nor its neighbours cover it and it covers
// none of the control's content; the layer follows the control when it or a frame around it moves or
// changes size, and is cut where a scrolled list or the window's edge hides the control. The ring has
// two tones (the primary colour outside, the surface colour inside), so it shows on a filled control
// too. Text fields show their own focused border and get none. One for the whole application.
class FocusRing final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FocusRing)

public:
    // How far the ring stands outside the control, in pixels.
    static constexpr int kOutset = 3;

    // Starts the ring on the application (once; later calls do nothing).
    static void install();
    // The ring, or null before install().
    static FocusRing* instance();

    // The control the ring is drawn on now (null while none is).
    QWidget* target() const { return _target.data(); }
    // The layer that draws the ring, in the target's window (null or hidden while no control has it).
    QWidget* layer() const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    explicit FocusRing(QObject* parent);
    void follow(QWidget* focus);
    // Lays the layer over the target, on top of the window's children.
    void place();

    QPointer<QWidget> _target;
    QPointer<QWidget> _layer;
    bool _keyboard = false;
};
