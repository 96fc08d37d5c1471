#pragma once

#include <QCoroSignal>
#include <QCoroTask>
#include <QFrame>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class CScaffold;

class QAbstractButton;
class QVBoxLayout;

// The grab bar at the top of a sheet; dragging it down closes the sheet.
class SheetHandle final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SheetHandle)

public:
    static constexpr int kDragToClose = 40;
    SheetHandle(QWidget* parent, std::function<void()> onDragDown);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    std::function<void()> _onDragDown;
    double _from = 0;
};

// A modal dialog drawn inside a window: a scrim over the window and a rounded panel, centred or
// anchored to the bottom (the sheet form, with a grab handle and a scrolling content area). Escape and a
// click on the scrim dismiss it (no value); keyboard focus stays inside it while it is the top dialog,
// and when it closes goes back to the control that had it (else to the page under it).
class OverlayDialog : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OverlayDialog)

public:
    enum class Placement { centre, bottomSheet };

    OverlayDialog(QWidget* host, Placement placement = Placement::centre);
    ~OverlayDialog() override;

    QFrame* panel() const { return _panel; }
    // The layout the content goes into (inside the scroll area of a sheet).
    QVBoxLayout* panelLayout() const { return _panelLayout; }
    // The grab handle of a sheet (nullptr for a centred dialog).
    SheetHandle* sheetHandle() const { return _handle; }
    void setPanelMaxSize(int maxWidth, int maxHeight);
    // Room kept between the panel and the window's edges.
    void setPanelMargins(const QMargins& margins);

    void open();
    // Closes without a value.
    void dismiss();
    bool isFinished() const { return _finished; }

    // The button that Return presses when the focus is on no other button (none by default: then
    // Return presses only a focused button).
    void setDefaultButton(QAbstractButton* button);

    // Called once when the dialog closes (or is destroyed before closing).
    void setOnFinished(std::function<void()> cb) { _onFinished = std::move(cb); }

    // The dialog on top, if any.
    static OverlayDialog* top();

    // While a holder holds the dialogs of its window (the update gate covering the app), the
    // window's open dialogs are hidden and take no input, and dialogs opened meanwhile stay hidden;
    // when no holder is left they show again as they were. Standard dialogs of that window are
    // hidden and shown the same way, and open popup menus close.
    static void holdDialogs(QWidget* holder, bool hold);
    static bool dialogsHeld(const QWidget* window);

protected:
    // Subclasses record their result first, then call finish().
    void finish();
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    // The widget that takes the focus when the dialog opens (the panel by default).
    virtual QWidget* initialFocus() const;

private:
    void place();
    // Before the dialog hides (which would hand the keyboard to whatever comes next in the window):
    // the keyboard goes back to the control that had it when the dialog opened, if it is still shown
    // and enabled, else to the dialog below, else to the first field of the page it was on.
    void handBackFocus();

    QWidget* _host;
    Placement _placement;
    QFrame* _panel;
    QWidget* _content;
    SheetHandle* _handle = nullptr;
    QVBoxLayout* _panelLayout;
    int _maxWidth = 400;
    int _maxHeight = 100000;
    QMargins _margins{32, 24, 32, 24};
    bool _finished = false;
    std::function<void()> _onFinished;
    QPointer<QWidget> _defaultButton;
    QPointer<QWidget> _focusBefore;
    QPointer<CScaffold> _frameBefore;
};

// Completion of one dialog, kept by the awaiting coroutine so that it outlives the dialog.
class DialogCompletion final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DialogCompletion)

public:
    DialogCompletion() = default;

Q_SIGNALS:
    void done();
};

// Opens a dialog and waits until it closes; the dialog writes its result into `result` before it
// closes. Nothing of the dialog is touched after it closed.
template <class R>
QCoro::Task<std::optional<R>> runOverlay(OverlayDialog* dialog, std::shared_ptr<std::optional<R>> result) {
    DialogCompletion gate;
    dialog->setOnFinished([&gate] { Q_EMIT gate.done(); });
    dialog->open();
    co_await qCoro(&gate, &DialogCompletion::done);
    co_return *result;
}
