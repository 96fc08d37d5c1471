// The support hub (requests, loading, unavailable, none), the new request form (empty, refused
// description, busy, the emoji picker) and a conversation (narrow and wide, resolved, a snapshot
// request, just created, loading, unavailable, the delete question).
#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include "Gallery.h"
#include "models/SupportRecords.h"
#include "support/NewSupportTicketV.h"
#include "support/SupportControls.h"
#include "support/SupportHubV.h"
#include "support/SupportTicketV.h"
#include "utils/Json.h"

namespace {

// Parses a fixed configuration of three support categories from inline JSON. Each call parses anew
// and returns by value, so every shot gets its own copy. The busy new-request shot passes an empty
// SupportConfiguration{} instead.
SupportConfiguration configuration() {
    return SupportConfiguration::fromJson(Json::parse(R"({"categories":[
        {"key":"connectivity","name":"Connectivity","defaultPriority":"high"},
        {"key":"device","name":"Device problem","defaultPriority":"normal"},
        {"key":"account","name":"Account and access","defaultPriority":"normal"}]})"));
}

// Four tickets with the statuses waiting_for_customer, open, new and resolved, so one list covers
// each of these cases. The "total" of 4 matches the number of entries in "data".
SupportTicketList tickets() {
    return SupportTicketList::fromJson(Json::parse(R"({"total":4,"data":[
        {"id":"t1","ticketNumber":"KVR-10428","subject":"Garden valve goes offline every evening","status":"waiting_for_customer","responseState":"waiting_for_customer","lastActivityAt":"2026-03-04T18:20:00Z"},
        {"id":"t2","ticketNumber":"KVR-10377","subject":"Schedule did not run after a power cut","status":"open","responseState":"none","lastActivityAt":"2026-02-27T09:05:00Z"},
        {"id":"t3","ticketNumber":"KVR-10211","subject":"Cannot add the pump module to my account","status":"new","responseState":"none","lastActivityAt":"2026-02-11T14:40:00Z"},
        {"id":"t4","ticketNumber":"KVR-09980","subject":"SMS alerts arrive twice","status":"resolved","responseState":"none","lastActivityAt":"2026-01-19T07:55:00Z"}]})"));
}

// Two device options. The first has a display name and inAccount set. The second sets only mid and
// leaves every other field at its default, so the form gets both a named device in the account and
// a bare one.
std::vector<SupportDeviceOption> devices() {
    SupportDeviceOption a;
    a.mid = QStringLiteral("A1B2C3D4E5F6");
    a.displayName = QStringLiteral("Greenhouse");
    a.inAccount = true;
    SupportDeviceOption b;
    b.mid = QStringLiteral("0F1E2D3C4B5A");
    return {a, b};
}

// Paints a 360 x 220 gradient with a centred label and encodes it as PNG bytes in memory; no file
// is written. The result stands in for a downloaded image attachment.
QByteArray picture() {
    QImage image(360, 220, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 360, 220);
    g.setColorAt(0, QColor(0x2e, 0x7d, 0x6f));
    g.setColorAt(1, QColor(0x9d, 0xf0, 0xf9));
    p.fillRect(image.rect(), g);
    p.setPen(Qt::white);
    p.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("screenshot.png"));
    // The painter is ended before the image is encoded, so all drawing is finished when save()
    // reads the pixels.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer must be open for writing before QImage::save can write into it; the encoded bytes
    // land in the bytes array through the buffer.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Builds one fixed conversation with three messages and four attachments. Attachments 11 and 12
// belong to message 3, 13 belongs to message 2, and 14 has no messageId. Only the ticket's status
// and responseState change from call to call.
Json detailJson(const char* status, const char* responseState) {
    Json d = Json::parse(R"({
      "ticket":{"id":"t1","ticketNumber":"KVR-10428","subject":"Garden valve goes offline every evening","revision":4},
      "messages":[
        {"id":1,"sequence":1,"authorType":"external_customer","body":"Since Monday the garden valve module drops off the network around 7 pm and comes back the next morning.","createdAt":"2026-03-02T19:12:00Z"},
        {"id":2,"sequence":2,"authorType":"agent","body":"Thanks for the report. Could you send a screenshot of the module's Wi-Fi page while it is offline?","createdAt":"2026-03-03T08:30:00Z"},
        {"id":3,"sequence":3,"authorType":"external_customer","body":"Here it is. The signal looks weak.","createdAt":"2026-03-03T19:40:00Z"}],
      "attachments":[
        {"id":11,"messageId":3,"filename":"wifi-page.png","mimeType":"image/png","byteSize":48211},
        {"id":12,"messageId":3,"filename":"router-settings-export.pdf","mimeType":"application/pdf","byteSize":1572864},
        {"id":13,"messageId":2,"filename":"broken-preview.jpg","mimeType":"image/jpeg","byteSize":3100},
        {"id":14,"filename":"installation-guide.pdf","mimeType":"application/pdf","byteSize":812}],
      "lastReadMessageSequence":3})");
    // These fields are set after parsing so that one JSON text serves every status, for example
    // ("resolved", "none") for the resolved shot.
    d["ticket"]["status"] = status;
    d["ticket"]["responseState"] = responseState;
    return d;
}

// With snapshot set, adds a device snapshot block whose pending request has empty instructions.
SupportTicketV::Preview ticketPreview(const char* status, const char* responseState, bool snapshot = false) {
    SupportTicketV::Preview p;
    Json d = detailJson(status, responseState);
    if (snapshot)
        d["deviceSnapshots"] = Json{{"selectedModuleId", "A1B2C3D4E5F6"},
                                    {"pendingRequest", Json{{"requestId", "r1"}, {"instructions", ""}}}};
    p.detail = SupportTicketDetail::fromJson(d);
    // Image bytes are given by attachment id. 11 gets a real PNG, 13 is set explicitly to nullopt,
    // and 12 and 14 get no entry at all, so three different image states reach the view.
    p.images[11] = picture();
    p.images[13] = std::nullopt;
    return p;
}

// The id "t1" matches the ticket id inside detailJson. justCreated is passed straight to the view.
SupportTicketV* ticket(SupportTicketV::Preview p, bool justCreated = false) {
    return new SupportTicketV(QStringLiteral("t1"), justCreated, std::move(p));
}

}  // namespace

// Each entry gives a name, a window size, a builder and an optional callback that runs after the
// window is shown. main calls every builder once per language and per light and dark theme.
static GalleryRegistrar supportShots([] {
    Gallery::add({"support-hub-list", {480, 900}, [] {
                      SupportHubV::Preview p;
                      p.configuration = configuration();
                      p.tickets = tickets();
                      return new SupportHubV(p);
                  }});
    // Same data as the list shot, built at 1200 pixels wide so the wide layout is pictured.
    Gallery::add({"support-hub-wide", {1200, 800}, [] {
                      SupportHubV::Preview p;
                      p.configuration = configuration();
                      p.tickets = tickets();
                      return new SupportHubV(p);
                  }});
    // Neither configuration nor tickets are set, so only the loading flag distinguishes this shot.
    Gallery::add({"support-hub-loading", {480, 800}, [] {
                      SupportHubV::Preview p;
                      p.loading = true;
                      return new SupportHubV(p);
                  }});
    Gallery::add({"support-hub-unavailable", {480, 800}, [] {
                      SupportHubV::Preview p;
                      p.loadError = true;
                      return new SupportHubV(p);
                  }});
    // A configuration without tickets gives the hub with no requests.
    Gallery::add({"support-hub-empty", {480, 800}, [] {
                      SupportHubV::Preview p;
                      p.configuration = configuration();
                      return new SupportHubV(p);
                  }});
    Gallery::add({"support-new-request", {480, 1000}, [] {
                      NewSupportTicketV::Preview p;
                      p.deviceOptions = devices();
                      return new NewSupportTicketV(configuration(), p);
                  }});
    // Consent and subject are filled. The description is two letters padded with spaces, and its
    // error flag is set directly rather than raised by a submit.
    Gallery::add({"support-new-request-refused", {1000, 1000}, [] {
                      NewSupportTicketV::Preview p;
                      p.deviceOptions = devices();
                      p.consent = true;
                      p.subject = QStringLiteral("Valve offline");
                      p.description = QStringLiteral("  ab ");
                      p.showDescriptionError = true;
                      return new NewSupportTicketV(configuration(), p);
                  }});
    Gallery::add({"support-new-request-busy", {480, 1000}, [] {
                      NewSupportTicketV::Preview p;
                      p.deviceOptions = devices();
                      p.consent = true;
                      p.busy = true;
                      p.subject = QStringLiteral("Valve offline");
                      p.description = QStringLiteral("It drops off the network every evening.");
                      // Passes an empty configuration rather than the parsed one.
                      return new NewSupportTicketV(SupportConfiguration{}, p);
                  }});
    Gallery::add({"support-emoji-picker",
                  {480, 1000},
                  [] { return new NewSupportTicketV(configuration(), NewSupportTicketV::Preview{}); },
                  [](QWidget* w) { w->findChild<SupportEmojiPickerButton*>()->click(); }});
    // Both status fields are waiting_for_customer, and the reply box is prefilled with a draft.
    Gallery::add({"support-ticket-narrow", {480, 1400}, [] {
                      SupportTicketV::Preview p =
                          ticketPreview("waiting_for_customer", "waiting_for_customer");
                      p.reply = QStringLiteral("The router is 15 m away behind two walls.");
                      return ticket(std::move(p));
                  }});
    Gallery::add({"support-ticket-wide", {1280, 1000}, [] { return ticket(ticketPreview("open", "none")); }});
    Gallery::add(
        {"support-ticket-resolved", {480, 1300}, [] { return ticket(ticketPreview("resolved", "none")); }});
    // Combines the pending snapshot request with justCreated set to true.
    Gallery::add({"support-ticket-snapshot", {900, 1100}, [] {
                      return ticket(ticketPreview("open", "none", true), true);
                  }});
    Gallery::add({"support-ticket-busy", {480, 800}, [] {
                      SupportTicketV::Preview p = ticketPreview("open", "none");
                      p.busy = true;
                      return ticket(std::move(p));
                  }});
    // An empty preview with only loading set carries no detail. The unavailable shot below does
    // the same with loadError.
    Gallery::add({"support-ticket-loading", {480, 800}, [] {
                      SupportTicketV::Preview p;
                      p.loading = true;
                      return ticket(std::move(p));
                  }});
    Gallery::add({"support-ticket-unavailable", {480, 800}, [] {
                      SupportTicketV::Preview p;
                      p.loadError = true;
                      return ticket(std::move(p));
                  }});
    // The callback runs after the shown window has settled for 60 ms, so the question opens over a
    // laid-out conversation.
    Gallery::add({"support-ticket-delete-question",
                  {480, 900},
                  [] { return ticket(ticketPreview("open", "none")); },
                  [](QWidget* w) {
                      // The builder's view is a child of the gallery window, so findChild reaches
                      // it.
                      auto* v = w->findChild<SupportTicketV*>();
                      // The first message (id 1, sequence 1) is withdrawn. messages.front() needs
                      // a non-empty list, which the three messages in detailJson provide.
                      v->withdrawMessage(v->detail()->messages.front());
                  }});
});
