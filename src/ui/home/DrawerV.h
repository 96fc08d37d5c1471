#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "daos/HomeLocationsPrefs.h"

class QLabel;
class QToolButton;
class QVBoxLayout;
class QMenu;

// The home page's side panel: account header, theme switch, the location scopes when the account
// has locations, the entries to the other screens, sign-out and the app version.
class DrawerV final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DrawerV)

public:
    explicit DrawerV(QWidget* parent = nullptr);

    const HomeLocationsPrefs& prefs() const { return _prefs; }
    // Shows these preferences (what a load hands over).
    void setPrefs(HomeLocationsPrefs prefs);
    QWidget* locationSection() const { return _locations; }
    QLabel* notificationsBadge() const { return _badge; }
    // The sort menu of the effective scope.
    QMenu* buildSortMenu();

    QCoro::Task<void> loadLocations();
    QCoro::Task<void> setLocationScope(QString scope);
    QCoro::Task<void> setSortMode(QString scope, HomeLocationSortMode mode);
    QCoro::Task<void> signOut();

protected:
    void changeEvent(QEvent* e) override;

private:
    void rebuild();
    void openPrivacy();
    void updateBadge();
    void closeDrawer();
    QCoro::Task<void> storePrefs(HomeLocationsPrefs next);
    QWidget* buildLocationSection();
    QWidget* entry(const QString& glyph, const QString& title, QWidget* end, std::function<void()> onTap,
                   const QString& name);

    HomeLocationsPrefs _prefs;
    QVBoxLayout* _list = nullptr;
    QWidget* _content = nullptr;
    QWidget* _locations = nullptr;
    QLabel* _badge = nullptr;
    QPointer<QWidget> _privacyRow;
};
