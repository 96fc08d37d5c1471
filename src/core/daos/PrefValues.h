#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "utils/JsonFwd.h"

class PrefContainer;

// Readers shared by the preference documents, which read their entries leniently.
namespace prefvalues {

// The text form of a value: a text as it is, null as nothing, anything else as its JSON text.
std::optional<QString> textForm(const Json& v);

// A list of texts: absent or null gives nothing; a value that is not a list, or an item that is not
// text, raises JsonTypeError naming `key`.
std::optional<QStringList> strictTextList(const Json& obj, const char* key);

// Runs `read`, which stores one field of a preference document; a stored value of the wrong kind
// (JsonTypeError) leaves the field at its default and adds `key` to `malformed`.
void readField(const char* key, QStringList& malformed, const std::function<void()>& read);
// One warning that the named fields of a preference document were malformed and their defaults are
// used; the same document with the same fields is not reported again. Nothing when none were.
void warnMalformed(const QString& document, const QStringList& malformed);

}  // namespace prefvalues
