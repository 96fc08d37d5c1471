#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>

class QIODevice;

// Attachment files of support conversations come from the backend: their names are only proposals
// and their bytes are only ever decoded as pictures or saved where the user chooses.

inline constexpr int kSupportAttachmentNameMax = 120;
// The largest decoded picture a conversation accepts, in megabytes.
inline constexpr int kSupportImageAllocationLimitMb = 64;

// The file name a save dialog proposes for an attachment: its last path element with path separators,
// NUL and other control characters (bidirectional controls included) removed, trimmed, cut to 120
// UTF-16 units (never inside a surrogate pair); "attachment" when nothing or only dots remain.
QString supportAttachmentSaveName(const QString& filename);

// The picture of an image attachment, decoded under an allocation limit; none when the bytes are no
// picture or would need more memory than allowed.
std::optional<QImage> decodeSupportImage(const QByteArray& bytes,
                                         int allocationLimitMb = kSupportImageAllocationLimitMb);
// The same, read from an open device (a downloaded file) from where it stands.
std::optional<QImage> decodeSupportImage(QIODevice& device,
                                         int allocationLimitMb = kSupportImageAllocationLimitMb);
