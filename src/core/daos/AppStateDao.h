#pragma once

#include <QCoroTask>
#include <QObject>

#include "daos/AppState.h"

// The app-wide switches ("app_state" in the default preference container). The settings page
// writes the home layout and the section form; `changed` tells every reader to read them again.
class AppStateDao final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppStateDao)

public:
    AppStateDao() = default;

    // Nothing stored gives the defaults; a stored value that is not an object, or a field of the
    // wrong type, gives the defaults of what is malformed, with one warning.
    QCoro::Task<AppState> get();

    // Store one switch in its stored form ("home_ui_mode" as the mode's name,
    // "module_section_redesign" as a boolean), keeping every other field as it is, and announce it.
    QCoro::Task<void> setHomeUiMode(HomeUiMode mode);
    QCoro::Task<void> setModuleSectionRedesign(bool on);

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<void> _write(const char* key, Json value);
};
