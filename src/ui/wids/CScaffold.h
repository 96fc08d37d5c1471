#pragma once

#include <QColor>
#include <QFrame>
#include <QMargins>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class GlyphButton;
class QHBoxLayout;
class QVBoxLayout;
class AppNavigator;
class CircularProgress;
class QShortcut;

// The title bar of every page: 56 px high, the leading button (else a back arrow when the page can
// go back), the title (centred below 1,100 px of window width, else at the start) and the actions.
class CAppBar2 final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CAppBar2)

public:
    explicit CAppBar2(const QString& title, std::vector<QWidget*> actions = {}, QWidget* leading = nullptr,
                      QWidget* parent = nullptr);
    explicit CAppBar2(QWidget* title, std::vector<QWidget*> actions = {}, QWidget* leading = nullptr,
                      QWidget* parent = nullptr);

    QWidget* titleWidget() const { return _title; }
    // The back arrow is shown (no leading button given and the navigator can go back).
    bool showsBackButton() const;
    // Takes the page's back action, as a click on the back arrow does; false when none is shown.
    bool goBack();
    bool titleCentred() const { return _centred; }

Q_SIGNALS:
    // The back arrow was shown or hidden.
    void backShownChanged();

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void init(std::vector<QWidget*> actions, QWidget* leading);
    void updateBackButton();
    void updateTitleAlignment();

    QWidget* _title = nullptr;
    QWidget* _leadingBox = nullptr;
    QWidget* _actionsBox = nullptr;
    QWidget* _leading = nullptr;
    GlyphButton* _back = nullptr;
    QPointer<AppNavigator> _nav;
    bool _centred = true;
};

// The frame of every page: the title bar on top, the body inside its insets, the optional bottom
// safe area and bottom bar; a permanent drawer at the start side from 1,100 px, else a sliding one;
// a loading veil that blocks input and, when it lifts, gives the keyboard back to the control that had
// it (else the page's first field). On a page with a back arrow, Escape and Alt with the arrow
// pointing back (Alt+Left, Alt+Right in right-to-left) go back, unless the page holds unsaved edits;
// Tab and Shift+Tab walk the page's controls in reading order (rows from the top, each from the start
// side).
class CScaffold final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CScaffold)

public:
    static constexpr int kPermanentDrawerWidth = 1100;
    static constexpr int kDrawerPanelWidth = 280;

    CScaffold(CAppBar2* appBar, QWidget* body, QWidget* parent = nullptr);

    void setLoading(bool loading);
    bool isLoading() const { return _loading; }
    // Whether the page holds edits not saved yet (an editor's draft that differs from what it opened
    // with). While it does, Escape and Alt with the back arrow keep the page and what was typed; the
    // title bar's back arrow still leaves.
    void setUnsavedEdits(std::function<bool()> query);
    bool holdsUnsavedEdits() const { return _unsaved && _unsaved(); }
    // The same for an editor's draft known by its form (a text that differs whenever the draft does):
    // the page holds unsaved edits while the form differs from the one it has now.
    void followDraft(std::function<QString()> form);
    // The same for an editor whose draft is what its fields hold: the texts of its editable text
    // fields, the checked state of its switches and the choices of its drop-downs under `root` (fields
    // hidden from the page do not count).
    void followFields(QWidget* root);
    // The draft starts again (reloaded from the module): what it holds now counts as unedited.
    void restartDraft();
    // Gives the keyboard to `previous` when it is still on this page, shown and enabled, else to the
    // page's first field (a text field, else the first control of the body, never the title bar), else
    // to the frame, where the page's keys live.
    void restoreFocus(QWidget* previous);
    // The innermost page frame that holds `w`, or nullptr.
    static CScaffold* frameOf(const QWidget* w);
    // The frame of the page on top of the window's page stack, or nullptr.
    static CScaffold* frameOnTop(const QWidget* window);
    void setBodyInsets(const QMargins& insets);
    void setBackground(std::optional<QColor> color);
    void setGradientBackground(bool on);
    void setDrawer(QWidget* drawer);
    void setBottomBar(QWidget* bar);
    void setBottomSafeArea(QWidget* area);
    void setFloatingActionButton(QWidget* fab);

    CAppBar2* appBar() const { return _appBar; }
    QWidget* body() const { return _body; }
    bool hasPermanentDrawer() const { return _drawer && _permanent; }
    bool isDrawerOpen() const { return _drawerOpen; }

public Q_SLOTS:
    void openDrawer();
    void closeDrawer();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    bool focusNextPrevChild(bool next) override;

private:
    void relayout();
    // The back keys take effect only while there is something to go back from (an open drawer or a
    // back arrow); else a key stays with the control that has the focus.
    void syncBackKeys();
    // Escape closes the open sliding drawer, else it and Alt with the back arrow take the back action,
    // of the innermost page frame that holds the focus; an open popup gets the key instead.
    void takeBackKey(QKeyCombination keys, bool escape);
    // The controls Tab reaches, in reading order.
    QList<QWidget*> tabChain() const;
    // The control the keyboard goes to when the one that had it is gone.
    QWidget* firstField() const;

    CAppBar2* _appBar;
    QWidget* _body;
    QWidget* _content;
    QWidget* _bodyBox;
    QVBoxLayout* _contentLayout;
    QVBoxLayout* _bodyLayout;
    QWidget* _drawer = nullptr;
    QWidget* _drawerPanel = nullptr;
    QWidget* _divider = nullptr;
    QWidget* _drawerScrim = nullptr;
    QWidget* _bottomBar = nullptr;
    QWidget* _bottomSafeArea = nullptr;
    QWidget* _fab = nullptr;
    QWidget* _veil = nullptr;
    std::vector<QShortcut*> _backKeys;
    std::function<bool()> _unsaved;
    std::function<void()> _restartDraft;
    // The control that had the keyboard when the veil last took it.
    QPointer<QWidget> _focusBeforeVeil;
    std::optional<QColor> _background;
    bool _gradient = false;
    bool _loading = false;
    bool _permanent = false;
    bool _drawerOpen = false;
};
