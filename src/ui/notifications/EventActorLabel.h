#pragma once

#include <QString>
#include <optional>

// Who acted on an event, for the history: the trimmed name and the last four digits of the phone
// ("Sara · •••• 1234", "•••• 1234", "Sara"), or the empty text. Fewer than four digits show none.
QString eventActorLabel(const std::optional<QString>& name, const std::optional<QString>& phone);
// The key an event is filtered under by its actor: the label, else the actor kind, else "Unknown".
QString eventActorFilterKey(const std::optional<QString>& actor, const std::optional<QString>& name,
                            const std::optional<QString>& phone);
