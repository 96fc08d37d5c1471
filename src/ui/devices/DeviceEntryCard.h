#pragma once

#include <QFrame>
#include <QPointer>
#include <optional>
#include <vector>

#include "devices/DeviceListing.h"
#include "link/LocalLinkState.h"
#include "link/WsListEntry.h"

class DeviceStateAvatar;
class DeviceStateDot;
class QLabel;
class QMenu;
class QVBoxLayout;
class WsHub;

// The card of one entry of the devices page: state avatar, title, status line, chips, optional
// detail rows, the decision buttons of an entry that is not added and the overflow menu. It only
// shows and asks: every action leaves as a signal for the page. It renders again when the hub's
// connectivity revision of its module changes.
class DeviceEntryCard final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DeviceEntryCard)

public:
    // One item of the overflow menu; an empty value is a divider.
    struct MenuEntry {
        QString value;
        QString label;
        QString icon;
        bool destructive = false;
    };

    DeviceEntryCard(WsListEntry entry, bool expanded, WsHub* hub, QWidget* parent = nullptr);

    const WsListEntry& entry() const { return _entry; }
    const DeviceState& state() const { return _state; }
    bool isExpanded() const { return _expanded; }
    void setExpanded(bool expanded);
    // Shows the entry as the hub holds it now; renders again only when something shown changed.
    void setEntry(const WsListEntry& entry);
    // Reads the hub and renders again.
    void render();
    // Reads the hub and shows a new state in the widgets the card has (built again only when a
    // problem line or the age comes or goes).
    void updateState();

    // The overflow menu's items for a decision (true added, none undecided, false hidden).
    static std::vector<MenuEntry> menuEntries(std::optional<bool> show);
    // Runs the menu item with this value; unknown values do nothing.
    void selectMenuValue(const QString& value);
    // The menu as it opens below its button.
    QMenu* buildMenu();

    // Measured once per width until the card's content changes: the grid asks for every card on
    // every placement.
    int heightForWidth(int width) const override;

Q_SIGNALS:
    void openRequested();
    void toggleExpandRequested();
    void showRequested();
    void hideRequested();
    void restoreRequested();
    void refreshRequested();
    void copyIdRequested();
    void copyIpRequested();
    void changeIpRequested();
    void removeRequested();

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QWidget* buildHeader();
    QWidget* buildChips();
    QWidget* buildDetails();
    QWidget* buildActions();

    // The state as the hub gives it now, with the local link's problem.
    struct Reading {
        DeviceState state;
        LocalLinkProblem problem = LocalLinkProblem::none;
        bool failing = false;
    };
    Reading read() const;

    WsListEntry _entry;
    bool _expanded;
    bool _failing = false;
    LocalLinkProblem _problem = LocalLinkProblem::none;
    QPointer<DeviceStateAvatar> _avatar;
    QPointer<DeviceStateDot> _dot;
    QPointer<QLabel> _stateLabel;
    QPointer<QLabel> _ageLabel;
    QPointer<WsHub> _hub;
    DeviceState _state;
    QVBoxLayout* _layout;
    struct Measured {
        int width = -1;
        int height = 0;
    };
    // The page measures at a few widths (the grid's, and those its scroll area tries).
    static constexpr int kMeasured = 4;
    void forgetMeasures();
    mutable Measured _measured[kMeasured];
    mutable int _measuredNext = 0;
};
