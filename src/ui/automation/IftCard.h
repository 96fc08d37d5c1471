#pragma once

#include <QFrame>
#include <functional>

#include "automation/IFTTM.h"

class GlyphButton;
class QLabel;
class QMenu;
class SwitchButton;

// The card of one rule on the rules screen: the bolt badge, the name, the enable switch, the menu
// ("Run once", "Edit", "Delete") and the first condition and action with "+n more" badges. A disabled
// rule's card is dimmed. It decides nothing: every action goes back to the screen, with the rule it is
// for: the menu's entries with the rule the card showed when the menu opened, a click, Enter and Space
// with the rule it shows. A click anywhere or Enter on the focused card edits; Space flips the switch.
class IftCard final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IftCard)

public:
    struct Texts {
        QString title;
        QString firstIf;
        int moreIfs = 0;
        QString firstThen;
        int moreThens = 0;
    };
    struct Args {
        IFTTM rule;
        Texts texts;
        bool enabled = false;  // what the switch shows
        bool busy = false;     // a switch save is in flight
        std::function<void(bool)> onToggle;
        std::function<void(const IFTTM&)> onRunOnce;
        std::function<void(const IFTTM&)> onEdit;
        std::function<void(const IFTTM&)> onDelete;
    };

    explicit IftCard(Args args, QWidget* parent = nullptr);
    // New rule, texts and switch state; the callbacks stay.
    void update(IFTTM rule, Texts texts, bool enabled, bool busy);

    const IFTTM& rule() const { return _args.rule; }
    const Texts& texts() const { return _args.texts; }
    bool shownEnabled() const { return _args.enabled; }
    bool isBusy() const { return _args.busy; }
    SwitchButton* enabledSwitch() const { return _switch; }
    GlyphButton* menuButton() const { return _menuButton; }
    QLabel* titleLabel() const { return _title; }
    QLabel* ifLabel() const { return _ifText; }
    QLabel* thenLabel() const { return _thenText; }
    QLabel* ifBadge() const { return _ifMore; }
    QLabel* thenBadge() const { return _thenMore; }
    double opacity() const;
    // The menu as it opens: entries with the data "run", "edit" and "delete", for the rule the card
    // shows now. The menu outlives the card (a list that moves may drop it while the menu is open).
    QMenu* buildMenu();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void refresh();

    Args _args;
    QWidget* _content = nullptr;
    QLabel* _title = nullptr;
    SwitchButton* _switch = nullptr;
    GlyphButton* _menuButton = nullptr;
    QLabel* _ifText = nullptr;
    QLabel* _ifMore = nullptr;
    QLabel* _thenText = nullptr;
    QLabel* _thenMore = nullptr;
    QWidget* _avatar = nullptr;
};
