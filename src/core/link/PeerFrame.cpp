/*
 * Decodes a received text once into a shared value, or notes why it holds none; fromValue builds a
 * frame around a value the client made itself.
 */
#include "link/PeerFrame.h"

#include "utils/Json.h"

bool PeerFrame::startsLikeObject(const QString& text) {
    for (const QChar c : text) {
        // Answers at the first non-blank character; an empty or all-blank text answers false.
        if (!c.isSpace()) return c == QLatin1Char('{');
    }
    return false;
}

PeerFrame PeerFrame::fromText(const QString& text) {
    PeerFrame frame;
    frame.text = text;
    if (!startsLikeObject(text)) {
        // A text that cannot be an object is not parsed, and its size is counted in characters,
        // not UTF-8 bytes.
        frame.bytes = text.size();
        return frame;
    }
    const QByteArray utf8 = text.toUtf8();
    frame.bytes = utf8.size();
    json::PeerJson parsed = json::parsePeerJson(utf8);
    if (parsed.ok()) {
        frame.json = std::make_shared<const Json>(std::move(parsed.value));
    } else {
        // On a failed parse json stays null and the cause is kept.
        frame.beyondLimits = parsed.beyondLimits();
        frame.decodeError = parsed.describe();
    }
    return frame;
}

PeerFrame PeerFrame::fromValue(Json value) {
    PeerFrame frame;
    frame.text = json::dumpText(value);
    frame.bytes = frame.text.size();
    frame.json = std::make_shared<const Json>(std::move(value));
    return frame;
}
