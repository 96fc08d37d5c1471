#pragma once

#include <QString>
#include <optional>

#include "commands/ModuleWriteQueue.h"
#include "utils/JsonFwd.h"

// A protocol-0 module's rule list as the whole copy its writers build from
// (ModuleWriteQueue::Kind::p0Rules): every change sends the whole list, and the module pushes its list
// back. The copy is the "ifts" collection record; two copies compare in the legacy form the module
// takes, so a list the module pushes back in another key order or with other number spellings is the
// list that was sent.
namespace rulecopy {

// The list as the module takes it: every rule in the legacy form; an item this program cannot read as
// a rule stays exactly as it came, so a whole-list write never drops or changes it.
Json legacyList(const Json& items);

// The form of a list already in the legacy form (what legacyList() gave).
QString formOfLegacy(const Json& legacy);
// The form of a collection record: its items in the legacy form.
QString form(const Json& collection);

// A rule list the module holds (a stored collection, or the module's answer), as a writer builds from
// it: its items in the legacy form and its form. When the items are the list the last own write sent
// (the store holds what this program cached, or the module pushed that list back as it was sent),
// both come from that copy without converting the list again.
struct Held {
    Json legacy;
    QString form;
};
Held held(const QString& mid, const Json& collection);

// The form to tell the write queue (ModuleWriteQueue::shown) of a list the module pushed or answered,
// once the store holds it; none when the queue does not follow the module's rules.
std::optional<QString> shownForm(const QString& mid, const Json& collection);

}  // namespace rulecopy
