#pragma once

#include <QString>

enum class NoRoadCause;

namespace ReachTexts {

// Why no road reaches a module, in the words a command to it would fail with: the link status
// pill's tooltip and the dashboard's unreachable alert say the same. Empty for none.
QString causeText(NoRoadCause cause);

}  // namespace ReachTexts
