#pragma once

#include <QString>
#include <QUrl>

// The address of a backend endpoint: the base address followed by the path, built with QUrl. The base
// must use https; plain http is accepted only for a loopback host (a backend the tests start). Throws
// StateError "Backend address must use https" otherwise, and for a base that is not an address.
QUrl backendEndpoint(const QString& base, const QString& path);
// The same rule for any address that the backend hands out (the update link): https, or http to a
// loopback host.
bool isSecureOrLoopback(const QUrl& url);
// The relay socket's address for a backend base: the base is checked by the same rule as
// backendEndpoint, then the parsed address gets the scheme "wss" ("ws" for a loopback http base), the
// base path followed by `path`, and `encodedQuery` (already percent-encoded) as its query. Throws
// StateError "Backend address must use https" as backendEndpoint does.
QUrl backendSocketUrl(const QString& base, const QString& path, const QString& encodedQuery);
