/*
 * Builds the text naming who acted on an event, and the key events are grouped under by actor.
 * Only the phone's digits count, and digits of any script are rewritten as ASCII, so "12-34-56"
 * masks to "•••• 3456". The filter key falls back to the actor kind, then to a translated
 * "Unknown".
 */
#include "notifications/EventActorLabel.h"

#include <QCoreApplication>

QString eventActorLabel(const std::optional<QString>& name, const std::optional<QString>& phone) {
    const QString n = name ? name->trimmed() : QString();
    QString digits;
    if (phone)
        for (const QChar c : *phone)
            if (c.isDigit()) digits += QChar(u'0' + c.digitValue());
    const QString tail = digits.size() >= 4 ? digits.right(4) : QString();
    const QString masked = QStringLiteral("•••• ") + tail;
    if (!n.isEmpty() && !tail.isEmpty()) return n + QStringLiteral(" · ") + masked;
    if (!tail.isEmpty()) return masked;
    return n;
}

QString eventActorFilterKey(const std::optional<QString>& actor, const std::optional<QString>& name,
                            const std::optional<QString>& phone) {
    const QString label = eventActorLabel(name, phone);
    if (!label.isEmpty()) return label;
    if (actor && !actor->isEmpty()) return *actor;
    return QCoreApplication::translate("EventActorLabel", "Unknown");
}
