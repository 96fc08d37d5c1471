#pragma once

#include <QByteArray>

// Bodies as servers compress them, for the peers that answer compressed.
namespace peercompression {

// `bytes` in the coding an answer's "Content-Encoding" names: "gzip" (the gzip wrapper), "deflate" (the
// zlib wrapper, as the standard has it) or "raw-deflate" (no wrapper, as some servers send "deflate").
QByteArray compress(const QByteArray& bytes, const QByteArray& coding);

// The coding a request's "Accept-Encoding" asks for first among gzip and deflate; empty when it asks
// for neither (or for "identity" alone).
QByteArray acceptedCoding(const QByteArray& acceptEncoding);

}  // namespace peercompression
