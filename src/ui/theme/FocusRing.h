#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// The ring around the control that has the keyboard focus, drawn on the control after it painted
// itself, while the keyboard is in use (the last input was a key) and gone after a click. Text
// fields show their own focused border and get none. One for the whole application.
class FocusRing final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FocusRing)

public:
    // Starts the ring on the application (once; later calls do nothing).
    static void install();
    // The ring, or null before install().
    static FocusRing* instance();

    // The control the ring is drawn on now (null while none is).
    QWidget* target() const { return _target.data(); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    explicit FocusRing(QObject* parent);
    void follow(QWidget* focus);

    QPointer<QWidget> _target;
    bool _keyboard = false;
    bool _painting = false;
};
