#pragma once

#include <QString>
#include <memory>

#include "utils/JsonFwd.h"

// One text frame from a module or the backend, decoded once. The socket parses a text that starts
// like a JSON object (blanks allowed) under the peer limits (json::parsePeerJson); the value is then
// immutable and shared by everyone who reads the frame: the reply matching, the identity check, the
// packet log and the packet stream. Nothing downstream parses or deep-copies it again.
struct PeerFrame {
    QString text;                      // the frame as received
    std::shared_ptr<const Json> json;  // the decoded object; null when the text holds none
    qsizetype bytes = 0;               // UTF-8 bytes of a decoded text; characters of any other
    QString decodeError;               // text that starts like an object but is not JSON: why (cut)
    bool beyondLimits = false;         // larger or deeper than the peer limits: to be dropped
    QString provedMid;                 // from a local socket: the module id that socket proved

    // Decodes `text` as the socket does.
    static PeerFrame fromText(const QString& text);
    // A frame for a value the client made itself from a peer's frame (the identity answer turned
    // into a configuration notice).
    static PeerFrame fromValue(Json value);
    // Whether the text's first non-blank character is "{".
    static bool startsLikeObject(const QString& text);
};
