#pragma once

#include <QString>
#include <functional>

#include "commands/ModuleWriteQueue.h"
#include "models/LConfigM.h"

class SessionBound;

// A module's local settings as its write queue keeps them (ModuleWriteQueue::Kind::localSettings).
// No packet carries them: what the module holds shows in a read ("lconfig.get"): the one a writer
// makes in its turn, a page's, and the one the program makes by itself after each good write
// (LocalSettingsFollow). A module that applies its settings when it restarts still answers the old
// ones for a while after a good write; such a read is one of the chain's earlier forms, and the writer
// builds from what the last own write sent. Every writer of the local settings goes through here, so
// that all make the form alike.
namespace localcopy {

// The form two copies compare in: the settings as a read gives them back, without the secret
// fields (the Wi-Fi and MQTT passwords, the web password, the tokens), which a read masks or hides.
// What a read answers for a secret this program wrote counts as the same.
QString form(const LConfigM& settings);
ModuleWriteQueue::Copy of(const LConfigM& settings);
LConfigM settingsOf(const ModuleWriteQueue::Copy& copy);

// The module holds `read`, its settings as just read (ModuleWriteQueue::shown). Every read of a
// module's local settings tells it.
void shown(const QString& mid, const LConfigM& read);

// What an editor of the settings opens with, given `read`, the module's settings as just read: the
// copy its save builds from (newest()), so that each field the user leaves shows what the save sends;
// the secret fields as the read gives them, since no page shows a secret the module masks.
LConfigM toEdit(const QString& mid, const LConfigM& read);
// The settings of `built` (a copy newest() gave for `read`) with the secret fields as `read` has them.
LConfigM toEdit(const ModuleWriteQueue::Copy& built, const LConfigM& read);

// The settings to build from, given `read`, the module's settings as just read. A read that shows
// the module where the last own write left it goes back as read (its secrets as the module keeps
// them); a read that lags behind the own writes gives the copy the last of them sent; a read that
// shows a change made elsewhere wins.
ModuleWriteQueue::Copy newest(const QString& mid, const LConfigM& read);

// What the module holds after a write of `written` over `held`: each key `written` carries replaces
// the one held (a list too, an empty one included).
LConfigM over(LConfigM held, const LConfigM& written);

// A good write in the module's turn, built from `from` (as newest() gave it), that sent `written`
// (the whole settings, or only some keys). `session`: the one the save was pressed in. The program
// then reads the settings back until the module shows what the write sent.
void wrote(const QString& mid, const ModuleWriteQueue::Copy& from, const LConfigM& written,
           const SessionBound& session);
// A good write of some keys that read nothing first: told on top of what the last own write sent,
// while the queue has that; without it, the next read shows the module as it is.
void wroteKeys(const QString& mid, const LConfigM& written, const SessionBound& session);

// Whether a draft that started from the settings of form `base` sees only this program's writes in
// `newest` (a form newest() gave).
bool onlyOwnWrites(const QString& mid, const QString& base, const QString& newest);
// The same for a draft of a part of the settings: `startedFrom` tells whether settings hold what the
// draft started from.
bool onlyOwnWrites(const QString& mid, const std::function<bool(const LConfigM& settings)>& startedFrom,
                   const QString& newest);

}  // namespace localcopy
