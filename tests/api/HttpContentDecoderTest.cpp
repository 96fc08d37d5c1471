// Unpacking a compressed answer body as it comes, in pieces of any size: whatever the pieces, a whole
// stream is taken, one cut short is not ended, and bytes after the stream's end are taken as gzip takes
// them (zero bytes as padding; anything else makes the body one that cannot be unpacked).
#include <gtest/gtest.h>

#include <vector>

#include "api/HttpContentDecoder.h"
#include "peers/PeerCompression.h"

namespace {

struct Unpacked {
    QByteArray bytes;
    bool ended = false;
    std::optional<QString> failure;
};

// Feeds `pieces` one after another, taking all it can after each, in pieces of at most 1000 bytes.
Unpacked unpack(HttpContentDecoder::Coding coding, const std::vector<QByteArray>& pieces) {
    HttpContentDecoder decoder(coding);
    Unpacked out;
    char buffer[1000];
    for (const QByteArray& piece : pieces) {
        decoder.feed(piece);
        for (int guard = 0; decoder.hasInput() && guard < 100000; ++guard) {
            const qsizetype n = decoder.take(buffer, sizeof buffer);
            out.bytes.append(buffer, n);
        }
    }
    out.ended = decoder.ended();
    out.failure = decoder.failure();
    return out;
}

TEST(HttpContentDecoderTest, AStreamIsReadWhateverItsPiecesAndWhatFollowsItsEnd) {
    QByteArray text;
    for (int i = 0; text.size() < 20000; ++i) text += "entry " + QByteArray::number(i * 31 % 997) + ";";
    using Coding = HttpContentDecoder::Coding;
    const QByteArray gzip = peercompression::compress(text, "gzip");
    const QByteArray zlib = peercompression::compress(text, "deflate");
    const QByteArray raw = peercompression::compress(text, "raw-deflate");
    const QByteArray zeros(700, '\0');
    enum class Outcome { whole, cut, refused };
    struct Case {
        const char* name;
        Coding coding;
        std::vector<QByteArray> pieces;
        QByteArray unpacked;  // for a whole one
        Outcome outcome;
    };
    const Case cases[] = {
        {"raw deflate, a first piece of one byte",
         Coding::deflate,
         {raw.left(1), raw.mid(1)},
         text,
         Outcome::whole},
        {"raw deflate, three pieces of one byte first",
         Coding::deflate,
         {raw.left(1), raw.mid(1, 1), raw.mid(2, 1), raw.mid(3)},
         text,
         Outcome::whole},
        {"raw deflate in one piece", Coding::deflate, {raw}, text, Outcome::whole},
        {"zlib deflate, a first piece of one byte",
         Coding::deflate,
         {zlib.left(1), zlib.mid(1)},
         text,
         Outcome::whole},
        {"gzip, a first piece of one byte", Coding::gzip, {gzip.left(1), gzip.mid(1)}, text, Outcome::whole},
        {"raw deflate cut after its first byte", Coding::deflate, {raw.left(1)}, {}, Outcome::cut},
        {"gzip cut short of its trailer", Coding::gzip, {gzip.chopped(4)}, {}, Outcome::cut},
        {"gzip followed by zero bytes", Coding::gzip, {gzip + zeros}, text, Outcome::whole},
        {"gzip followed by zero bytes in pieces of their own",
         Coding::gzip,
         {gzip, zeros.left(1), zeros.mid(1)},
         text,
         Outcome::whole},
        {"two gzip members, then zero bytes",
         Coding::gzip,
         {gzip + gzip + zeros},
         text + text,
         Outcome::whole},
        {"gzip followed by other bytes", Coding::gzip, {gzip + "trailing"}, {}, Outcome::refused},
        {"gzip followed by zero bytes, then other bytes",
         Coding::gzip,
         {gzip + zeros, "x"},
         {},
         Outcome::refused},
        {"gzip followed by zero bytes, then another member",
         Coding::gzip,
         {gzip + zeros + gzip},
         {},
         Outcome::refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Unpacked u = unpack(c.coding, c.pieces);
        EXPECT_EQ(u.failure.has_value(), c.outcome == Outcome::refused);
        if (c.outcome != Outcome::refused) EXPECT_EQ(u.ended, c.outcome == Outcome::whole);
        if (c.outcome == Outcome::whole) EXPECT_EQ(u.bytes, c.unpacked);
    }
}

}  // namespace
