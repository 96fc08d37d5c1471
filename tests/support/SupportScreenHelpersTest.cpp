// What the support screens share without widgets: attachment names and pictures, text insertion,
// the error text of a failed action and the keys held across attempts.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "support/SupportAttachments.h"
#include "support/SupportRequestKeys.h"
#include "support/SupportScreenHelpers.h"
#include "utils/Errors.h"
#include "utils/Json.h"

namespace {

// Built from raw units, so the embedded NUL survives, where a C string literal would stop at it.
QString withNul() {
    const char16_t raw[] = {u'a', 0, u'b'};
    return QString(reinterpret_cast<const QChar*>(raw), 3);
}

TEST(SupportAttachmentNameTest, ProposedNamesAreBareAndBounded) {
    const QString emoji = QString::fromUcs4(U"\U0001F4F7");
    struct Case {
        QString given;
        QString expected;
    };
    // Only the last path part is kept, control and direction characters are removed, outer blanks
    // are trimmed, and the name is cut to 120 UTF-16 units. 119 units plus a two-unit emoji would
    // be 121, so the emoji is dropped whole rather than split. Empty, `..` and trailing-slash
    // names fall back to `attachment`, while a leading dot is kept.
    const std::vector<Case> cases{
        {QStringLiteral("../../x"), QStringLiteral("x")},
        {QStringLiteral("/etc/passwd"), QStringLiteral("passwd")},
        {QStringLiteral("C:\\Users\\me\\report.pdf"), QStringLiteral("report.pdf")},
        {withNul(), QStringLiteral("ab")},
        {QStringLiteral("tab\there\n.png"), QStringLiteral("tabhere.png")},
        {QStringLiteral("photo") + QChar(0x202E) + QStringLiteral("gnp.exe"), QStringLiteral("photognp.exe")},
        {QString(300, QLatin1Char('n')), QString(120, QLatin1Char('n'))},
        {QString(119, QLatin1Char('a')) + emoji, QString(119, QLatin1Char('a'))},
        {QString(118, QLatin1Char('a')) + emoji, QString(118, QLatin1Char('a')) + emoji},
        {QString(), QStringLiteral("attachment")},
        {QStringLiteral(".."), QStringLiteral("attachment")},
        {QStringLiteral("logs/"), QStringLiteral("attachment")},
        {QStringLiteral("  ..  "), QStringLiteral("attachment")},
        {QStringLiteral(" screen shot.png "), QStringLiteral("screen shot.png")},
        {QStringLiteral(".hidden"), QStringLiteral(".hidden")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given.toStdString());
        EXPECT_EQ(supportAttachmentSaveName(c.given), c.expected);
    }
}

QByteArray png(int width, int height) {
    // A solid colour image encoded as PNG in memory gives a real picture without any file.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST(SupportAttachmentImageTest, DecodesUnderTheAllocationLimitOnly) {
    const QByteArray bytes = png(600, 600);  // about 1.4 MB once decoded
    const std::optional<QImage> image = decodeSupportImage(bytes);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(600, 600));
    // A limit of 1 rejects the picture. Non-image data and empty data also give no image.
    EXPECT_FALSE(decodeSupportImage(bytes, 1));
    EXPECT_FALSE(decodeSupportImage(QByteArray("%PDF-1.4 not a picture")));
    EXPECT_FALSE(decodeSupportImage(QByteArray()));
}

TEST(SupportTextInsertionTest, EmojiGoesWhereTheSelectionSays) {
    const QString emoji = QString::fromUcs4(U"\U0001F44D");  // two UTF-16 units
    struct Case {
        const char* what;
        int start, end;
        QString text;
        int caret;
    };
    // The caret counts UTF-16 units. For example, replacing units 1 to 4 leaves "h", then the
    // emoji and "o", with the caret at 1 + 2 = 3. A reversed range raises the end to the start, a
    // range past the end appends the emoji, and an end past the text is clamped to its length.
    const std::vector<Case> cases{
        {"selection replaced", 1, 4, QStringLiteral("h") + emoji + QStringLiteral("o"), 3},
        {"caret inside", 2, 2, QStringLiteral("he") + emoji + QStringLiteral("llo"), 4},
        {"no selection: appended", -1, -1, QStringLiteral("hello") + emoji, 7},
        {"one side negative: appended", -1, 2, QStringLiteral("hello") + emoji, 7},
        {"reversed: end raised to start", 4, 1, QStringLiteral("hell") + emoji + QStringLiteral("o"), 6},
        {"start beyond the end", 9, 12, QStringLiteral("hello") + emoji, 7},
        {"end beyond the end", 3, 40, QStringLiteral("hel") + emoji, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SupportTextInsertion out = supportInsertText(QStringLiteral("hello"), c.start, c.end, emoji);
        EXPECT_EQ(out.text, c.text);
        EXPECT_EQ(out.caret, c.caret);
    }
    // Inserting into empty text gives just the inserted text.
    EXPECT_EQ(supportInsertText(QString(), -1, -1, emoji).text, emoji);
}

TEST(SupportErrorTextTest, StateErrorsReadAsBadState) {
    // A StateError is shown as "Bad state: " plus its message.
    EXPECT_EQ(supportErrorText(std::make_exception_ptr(StateError("Support request was not linked"))),
              QStringLiteral("Bad state: Support request was not linked"));
    // Another failure reads as a translated sentence with its own text as the detail.
    EXPECT_EQ(supportErrorText(std::make_exception_ptr(std::runtime_error("Exception: quota"))),
              QStringLiteral("Something went wrong.\nException: quota"));
}

TEST(SupportRequestKeysTest, TicketDraftResendsOnlyForTheSameInputs) {
    SupportTicketDraft draft;
    // A new draft already holds a ticket key before anything is sent.
    const QString first = draft.key();
    EXPECT_TRUE(first.startsWith(QStringLiteral("kvrx-ticket-")));
    const SupportTicketDraft::Inputs inputs{QStringLiteral("Offline"), QStringLiteral("It drops at night"),
                                            QStringLiteral("connectivity"), std::nullopt};
    EXPECT_FALSE(draft.payloadFor(inputs));
    EXPECT_EQ(draft.key(), first);  // nothing was kept, so nothing to renew
    // Keeps the inputs together with the payload that was sent under the current key.
    draft.keep(inputs, std::make_shared<const Json>(Json{{"idempotencyKey", first.toStdString()}}));

    // the same inputs, blanks around them aside, resend the kept payload under the same key
    SupportTicketDraft::Inputs same = inputs;
    same.description = QStringLiteral("  It drops at night \n");
    const std::shared_ptr<const Json> kept = draft.payloadFor(same);
    ASSERT_TRUE(kept);
    EXPECT_EQ((*kept)["idempotencyKey"], first.toStdString());
    EXPECT_EQ(draft.key(), first);

    struct Change {
        const char* what;
        std::function<void(SupportTicketDraft::Inputs&)> apply;
    };
    // Any change to an input drops the kept payload and issues a new key, and the dropped payload
    // does not come back for the original inputs.
    const std::vector<Change> changes{
        {"subject", [](auto& i) { i.subject = QStringLiteral("Offline again"); }},
        {"description", [](auto& i) { i.description = QStringLiteral("It drops at noon"); }},
        {"type of help", [](auto& i) { i.categoryKey = std::nullopt; }},
        {"device", [](auto& i) { i.moduleId = QStringLiteral("A1B2"); }},
        {"account session", [](auto& i) { i.session = 7; }},  // another sign-in: never resent for it
    };
    // Tracks the last key, so each change must renew it again.
    QString previous = first;
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        draft.keep(inputs, std::make_shared<const Json>(Json{{"idempotencyKey", previous.toStdString()}}));
        SupportTicketDraft::Inputs edited = inputs;
        c.apply(edited);
        EXPECT_FALSE(draft.payloadFor(edited));
        EXPECT_NE(draft.key(), previous);
        // the dropped payload stays dropped, also for the old inputs
        EXPECT_FALSE(draft.payloadFor(inputs));
        previous = draft.key();
    }
}

TEST(SupportRequestKeysTest, ReplyKeyBelongsToItsFirstText) {
    // A reply key belongs to the text it was first made for. The same text returns the same key,
    // changed text gets a new one, and `drop` forgets the held key.
    SupportReplyKey reply;
    EXPECT_FALSE(reply.held());
    const QString first = reply.keyFor(QStringLiteral("Still offline"));
    EXPECT_TRUE(first.startsWith(QStringLiteral("kvrx-reply-")));
    EXPECT_EQ(reply.keyFor(QStringLiteral("Still offline")), first);
    const QString edited = reply.keyFor(QStringLiteral("Still offline today"));
    EXPECT_NE(edited, first);
    EXPECT_EQ(reply.keyFor(QStringLiteral("Still offline today")), edited);
    reply.drop();
    EXPECT_FALSE(reply.held());
    EXPECT_NE(reply.keyFor(QStringLiteral("Still offline today")), edited);
}

TEST(SupportRequestKeysTest, OneSnapshotKeyPerRequestId) {
    // One key is held for one request id at a time. Switching to `req-2` and back to `req-1`
    // yields a key different from the first one.
    SupportSnapshotKey snapshot;
    const QString a = snapshot.keyFor(QStringLiteral("req-1"));
    EXPECT_TRUE(a.startsWith(QStringLiteral("kvrx-snapshot-req-1-")));
    EXPECT_EQ(snapshot.keyFor(QStringLiteral("req-1")), a);
    const QString b = snapshot.keyFor(QStringLiteral("req-2"));
    EXPECT_NE(b, a);
    EXPECT_TRUE(b.startsWith(QStringLiteral("kvrx-snapshot-req-2-")));
    EXPECT_NE(snapshot.keyFor(QStringLiteral("req-1")), a);
    snapshot.drop();
    EXPECT_FALSE(snapshot.held());
    EXPECT_FALSE(snapshot.requestId());
}

}  // namespace
