// The fake module's firmware upload endpoint.
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTimer>
#include <memory>

#include "peers/FakeModule.h"
#include "testkit/TestClock.h"

namespace {

// Takes the text after "boundary=" up to any ';' and strips one pair of quotes. For
// `multipart/form-data; boundary="abc"; x=y` this gives abc. With no boundary it returns empty,
// and nothing is parsed.
QByteArray boundaryOf(const QByteArray& contentType) {
    const qsizetype at = contentType.indexOf("boundary=");
    if (at < 0) return {};
    QByteArray b = contentType.mid(at + 9).trimmed();
    if (const qsizetype semi = b.indexOf(';'); semi >= 0) b = b.left(semi).trimmed();
    if (b.size() >= 2 && b.startsWith('"') && b.endsWith('"')) b = b.mid(1, b.size() - 2);
    return b;
}

// Splits a multipart/form-data body (RFC 7578) into its parts' header blocks and contents.
void parseMultipart(const QByteArray& body, const QByteArray& boundary, FakeModule::UpdateRequest& out) {
    if (boundary.isEmpty()) return;
    const QByteArray delimiter = "--" + boundary;
    qsizetype pos = body.indexOf(delimiter);
    while (pos >= 0) {
        pos += delimiter.size();
        // The closing delimiter is the boundary followed by "--", so the loop stops there.
        if (body.mid(pos, 2) == "--") return;  // the closing delimiter
        // Anything other than CRLF after a boundary stops parsing, keeping the parts counted so
        // far.
        if (body.mid(pos, 2) != "\r\n") return;
        pos += 2;
        const qsizetype headEnd = body.indexOf("\r\n\r\n", pos);
        if (headEnd < 0) return;
        // A part ends at CRLF followed by the next boundary. With body
        // "--B\r\nH\r\n\r\nX\r\n--B--", the headers are "H" and the content "X" (excluding that
        // CRLF).
        const qsizetype next = body.indexOf("\r\n" + delimiter, headEnd + 4);
        if (next < 0) return;
        // Only the first part's headers and content are kept; later parts are only counted.
        if (out.parts == 0) {
            out.partHeaders = body.mid(pos, headEnd - pos);
            out.partBody = body.mid(headEnd + 4, next - headEnd - 4);
        }
        ++out.parts;
        // Skips the CRLF so pos points at the next boundary, which the loop steps over.
        pos = next + 2;
    }
}

}  // namespace

// Returns the first header whose name matches in any case.
QByteArray FakeModule::UpdateRequest::header(const QByteArray& name) const {
    for (const auto& [k, v] : headers)
        if (k.compare(name, Qt::CaseInsensitive) == 0) return v;
    return {};
}

void FakeModule::serveFirmwareUpdate() {
    http().route(QStringLiteral("/update"), QHttpServerRequest::Method::Post,
                 [this](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
                     UpdateRequest r;
                     r.headers = request.headers();
                     // The request is parsed and recorded before the token check, so refused
                     // uploads appear in updates() too.
                     parseMultipart(request.body(), boundaryOf(r.header("Content-Type")), r);
                     _updates.push_back(r);
                     const bool allowed = tokenOk(request.url(), request.value("X-KVR-Local-Token"));
                     // A refused upload gets 401 whatever `update.status` says. Status and delay
                     // are read on arrival, so a later change to `update` does not affect an
                     // upload already waiting.
                     const int status = allowed ? update.status : 401;
                     // Shared so the copyable reply lambda can hold the move-only responder for
                     // the timer.
                     auto shared = std::make_shared<QHttpServerResponder>(std::move(responder));
                     auto reply = [shared, status] {
                         // Every answer has body {} and only the status varies.
                         shared->write(QByteArrayLiteral("{}"), "application/json",
                                       static_cast<QHttpServerResponder::StatusCode>(status));
                     };
                     if (update.delayMs > 0) {
                         QTimer::singleShot(update.delayMs, this, answerOnHeldClock(reply));
                     } else {
                         reply();
                     }
                 });
}
