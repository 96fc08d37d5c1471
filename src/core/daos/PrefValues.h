#pragma once

#include <QString>
#include <QStringList>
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

}  // namespace prefvalues
