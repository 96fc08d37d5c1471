#pragma once

#include <QWidget>

// A vertical wheel of whole numbers from min to max in steps of 1; the value sits in the middle
// band. Mouse wheel, dragging and the arrow keys move it.
class WheelPicker final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WheelPicker)

public:
    WheelPicker(int min, int max, int value, QWidget* parent = nullptr);

    int value() const { return _value; }
    void setValue(int value);
    QSize sizeHint() const override { return {72, 200}; }

    static constexpr int kRowHeight = 40;

Q_SIGNALS:
    void valueChanged(int value);

protected:
    void paintEvent(QPaintEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    // Up/Down and Page Up/Down step; digits type the number.
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void step(int delta);

    int _min;
    int _max;
    int _value;
    int _wheelAccum = 0;
    int _dragOffset = 0;
    int _pressY = 0;
    bool _dragging = false;
    QString _typed;  // digits typed since the wheel took the focus
};
