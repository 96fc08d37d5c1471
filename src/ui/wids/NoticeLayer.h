#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "shell/AppNotice.h"

class ClampedLabel;
class GlyphButton;

// One floating notice: accent bar, badge with the type's icon, the text (at most four lines) and a
// close button. Swiping it down closes it.
class AppNoticeCard final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppNoticeCard)

public:
    AppNoticeCard(const QString& text, AppNoticeType type, QWidget* parent = nullptr);

    const QString& text() const { return _text; }
    AppNoticeType type() const { return _type; }
    QColor accent() const;
    GlyphButton* closeButton() const { return _close; }

Q_SIGNALS:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    QString _text;
    AppNoticeType _type;
    GlyphButton* _close;
    QPoint _pressAt;
};

// The notice layer of a window: shows one card at a time above the bottom edge and removes it after
// its duration. Installs itself as the notice messenger while it exists.
class NoticeLayer final : public QObject, public NoticeMessenger {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NoticeLayer)

public:
    static constexpr int kWideWindow = 520;
    static constexpr int kCardWidth = 420;
    static constexpr int kMargin = 12;

    explicit NoticeLayer(QWidget* window);
    ~NoticeLayer() override;

    void clearNotices() override;
    void showNotice(const QString& text, AppNoticeType type, int durationMs) override;

    AppNoticeCard* current() const { return _card.data(); }
    int currentDurationMs() const { return _timer.interval(); }
    bool timerActive() const { return _timer.isActive(); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void place();

    QWidget* _window;
    QPointer<AppNoticeCard> _card;
    QTimer _timer;
};
