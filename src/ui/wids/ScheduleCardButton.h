#pragma once

#include <QAbstractButton>
#include <functional>

// A small captioned icon button: the icon (22 px, primary colour) above the caption (10 px,
// semibold, muted) on a transparent ground; pressed, a faint primary highlight with 25-px corners.
class ScheduleCardButton final : public QAbstractButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScheduleCardButton)

public:
    ScheduleCardButton(const QString& icon, const QString& label, std::function<void()> onPressed,
                       QWidget* parent = nullptr);

    const QString& icon() const { return _icon; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    QFont captionFont() const;

    QString _icon;
    bool _hover = false;
};
