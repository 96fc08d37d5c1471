#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include "firmware/TransferToken.h"
#include "firmware/UploadService.h"

// What one upload of a firmware image to a module needs.
struct ModuleFirmwareTarget {
    QString mid;
    QString label;    // names the module in a local password prompt
    QString version;  // "X-KVR-FW-Version": the latest version the backend named
    QByteArray image;
    QString digest;  // SHA-256 of `image`, 64 lower-case hexadecimal characters
};

// Uploads the image to "http://<verified address>/update" with the firmware headers
// ("X-KVR-FW-Type": "HM9", "X-KVR-FW-Version", "X-KVR-FW-Size", "X-KVR-FW-SHA256") and the module's
// local token when one is saved. The address is the one the hub has proved for the module at the
// moment of sending; without one it fails with StateError "No MID-verified local route is available
// for <MID>". A 401 unlocks the module once (saved passwords, then the password dialog) and sends
// once more; when the unlock fails the 401 is passed on. Every other failure is passed on.
QCoro::Task<void> uploadFirmwareToModule(ModuleFirmwareTarget target, TransferTokenPtr token,
                                         UploadService::Progress progress);

// The module's verified local address, or StateError as above.
QString requireVerifiedModuleAddress(const QString& mid);
