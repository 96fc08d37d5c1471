#pragma once

#include <QLabel>
#include <functional>
#include <memory>
#include <optional>

class ClockTicker;
class ModuleVM;
struct CoredumpWarning;

// "Updated 5 minutes ago" for a module, with " - Update failed" when its last update failed; empty
// for a module that never reported. It ages by itself every 30 s of the program clock while shown.
class WLastUpdate final : public QLabel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WLastUpdate)

public:
    static constexpr int kRefreshMs = 30000;

    explicit WLastUpdate(std::shared_ptr<const ModuleVM> module, std::optional<QFont> font = std::nullopt,
                         QWidget* parent = nullptr);

    // The line for the module now.
    static QString textFor(const ModuleVM& module);

    void setModule(std::shared_ptr<const ModuleVM> module);
    bool isAgeing() const;
    // Renders the line again for the clock's time now.
    void refresh();

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    std::shared_ptr<const ModuleVM> _module;
    ClockTicker* _ticker;
};

// A tappable warning banner: a warning icon and the text in the tertiary container's colours.
class NotificationCard final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NotificationCard)

public:
    NotificationCard(const QString& text, std::function<void()> onTap, QWidget* parent = nullptr);
    QLabel* textLabel() const { return _text; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QLabel* _text;
    std::function<void()> _onTap;
};

// The crash badge of a module header: it draws nothing and takes no room, with or without a warning.
class DevCrashBadge final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DevCrashBadge)

public:
    explicit DevCrashBadge(const CoredumpWarning* warning, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {0, 0}; }
    QSize minimumSizeHint() const override { return {0, 0}; }
};
