#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>

#include "commands/ModuleWriteQueue.h"
#include "models/ConfigM.h"

class SessionBound;

// A module's configuration as the whole copy its writers build from (ModuleWriteQueue::Kind::config):
// the module-name page, the alarm settings and the RF sensor list all send it, and each builds in the
// module's write turn from the copy the last good write left.
namespace configcopy {

// The form two configurations compare by: the map "config.set" sends, without the module's change
// counter "v_c" and without the secrets, which the store keeps apart from the record.
QString form(const ConfigM& config);
ModuleWriteQueue::Copy of(const ConfigM& config);

// The module's stored configuration: a protocol-0 module's from the configuration store, any other's
// the "config" record. None when there is none; throws when the store cannot be read.
QCoro::Task<std::optional<ConfigM>> readStored(QString mid, int apiVersion);

// In the module's write turn: the configuration to build from, given the stored one.
ConfigM newest(const QString& mid, const ConfigM& stored);

// A good write in the turn: built from `from`, it sent `sent` (see ModuleWriteQueue::wrote).
void wrote(const QString& mid, const ConfigM& from, const ConfigM& sent, const SessionBound& session);

// The module holds `config`: a reply that carries its configuration (ModuleWriteQueue::shown).
void shown(const QString& mid, const ConfigM& config);
// A configuration that came from the module (a push or a pull) was just stored for `mid` (in the
// store readStored() reads for `apiVersion`): when the write queue follows the module, it learns the
// configuration the store holds now.
QCoro::Task<void> shownStored(QString mid, int apiVersion);

// Whether the configuration `newest` differs from `base`, the one a page's draft started from, only
// by this program's own writes (or not at all).
bool onlyOwnWrites(const QString& mid, const ConfigM& base, const ConfigM& newest);

}  // namespace configcopy
