#pragma once

#include <QString>
#include <cstdint>
#include <functional>

#include "utils/JsonFwd.h"

// One stored record as a visit of a store sees it; the references hold only during the call.
// `revision` changes with every write of the record and is never given to another record or
// database of this process, so a reader can keep what it derived from a record until it moves.
using RecordVisitor = std::function<void(const QString& key, const Json& value, uint64_t revision)>;
// One record written since a revision (IDb::visitChanges): its value, or null when it was deleted.
using RecordChangeVisitor = std::function<void(const QString& key, const Json* value, uint64_t revision)>;
