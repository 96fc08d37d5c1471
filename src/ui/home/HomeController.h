#pragma once

#include <QCoroTask>
#include <QObject>
#include <chrono>
#include <functional>

#include "daos/AppState.h"
#include "daos/HomeLocationsPrefs.h"

// What the home page reads besides the module list: whether the first list was built, the home
// mode, the section variant and the account's location preferences. It starts the module link and
// the first list build, and re-reads its values on every refresh signal and stored app state; the
// page is built again only when one of them changed (it follows the module list's change notices
// itself once the first list is in).
class HomeController final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HomeController)

public:
    // How long the module link waits for the page to draw the stored modules.
    static constexpr std::chrono::milliseconds kDrawnWithin{1000};

    // `rebuild` redraws the page; it runs only while the controller lives.
    HomeController(std::function<void()> rebuild, QObject* parent = nullptr);
    ~HomeController() override;

    bool modulesLoaded() const { return _modulesLoaded; }
    HomeUiMode homeMode() const { return _homeMode; }
    bool sectionRedesign() const { return _sectionRedesign; }
    const HomeLocationsPrefs& prefs() const { return _prefs; }

    // Reads the app state and the location preferences, starts the module link and builds the
    // first list.
    QCoro::Task<void> init();
    // Reads the values again; true when one the page shows changed.
    QCoro::Task<bool> loadAppState();
    void refresh();
    // The page has drawn a module (after the frame that drew it): the module link, which waits for
    // this while the stored modules show, may start.
    void pageDrawn();

Q_SIGNALS:
    void drawn();

private:
    // Reads the values again and builds the page when one of them changed.
    void reload();

    std::function<void()> _rebuild;
    bool _modulesLoaded = false;
    bool _drawn = false;
    HomeUiMode _homeMode = HomeUiMode::classic;
    bool _sectionRedesign = false;
    HomeLocationsPrefs _prefs;
};
