#pragma once

#include <QWidget>
#include <functional>

// A widget that acts as one button: a click (release inside) or Space/Enter while focused runs the
// tap action.
class TapArea : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TapArea)

public:
    explicit TapArea(std::function<void()> onTap, QWidget* parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    std::function<void()> _onTap;
};
