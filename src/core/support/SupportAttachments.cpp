/*
 * Turns attachment names into something fit to propose in a save dialog, and decodes attachment
 * pictures within a memory bound.
 */
#include "support/SupportAttachments.h"

#include <QBuffer>
#include <QImageReader>

namespace {

// Unicode bidirectional marks, embeddings, overrides and isolates.
bool isBidiControl(char16_t u) {
    return u == 0x061C || u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) ||
           (u >= 0x2066 && u <= 0x2069);
}

}  // namespace

QString supportAttachmentSaveName(const QString& filename) {
    const qsizetype cut =
        std::max(filename.lastIndexOf(QLatin1Char('/')), filename.lastIndexOf(QLatin1Char('\\')));
    const QString base = filename.mid(cut + 1);
    QString name;
    name.reserve(base.size());
    for (const QChar c : base) {
        if (c.category() == QChar::Other_Control || isBidiControl(c.unicode())) continue;
        name += c;
    }
    name = name.trimmed();
    if (name.size() > kSupportAttachmentNameMax) {
        qsizetype n = kSupportAttachmentNameMax;
        // If unit 120 opens a surrogate pair, the cut falls at 119 so no half pair is left.
        if (name.at(n - 1).isHighSurrogate()) --n;
        name = name.left(n).trimmed();
    }
    // An empty name also passes this loop, so it too becomes "attachment".
    bool onlyDots = true;
    for (const QChar c : name) onlyDots = onlyDots && c == QLatin1Char('.');
    if (onlyDots) return QStringLiteral("attachment");
    return name;
}

std::optional<QImage> decodeSupportImage(const QByteArray& bytes, int allocationLimitMb) {
    if (bytes.isEmpty()) return std::nullopt;
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return std::nullopt;
    return decodeSupportImage(buffer, allocationLimitMb);
}

std::optional<QImage> decodeSupportImage(QIODevice& device, int allocationLimitMb) {
    QImageReader reader(&device);
    reader.setAllocationLimit(allocationLimitMb);
    const QSize size = reader.size();
    // Checked from the header before decoding, at 4 bytes a pixel: with 64 MB, 4096×4096 needs
    // exactly 67,108,864 bytes and passes, while 4097×4096 is refused. An unknown size skips this
    // check and leaves the reader's own limit.
    if (size.isValid() && static_cast<qint64>(size.width()) * size.height() * 4 >
                              static_cast<qint64>(allocationLimitMb) * 1024 * 1024)
        return std::nullopt;
    QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    return image;
}
