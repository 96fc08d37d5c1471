#pragma once

#include <QCoroTask>
#include <QString>
#include <exception>
#include <optional>
#include <vector>

#include "models/SupportRecords.h"
#include "utils/JsonFwd.h"

// What the support screens share apart from their widgets.

// The text of a failed support action: "Bad state: " and the message for a state error, else the
// user text of Utils::generateErrorMessage.
QString supportErrorText(std::exception_ptr error);

// A text edit that puts `insert` in place of the range start..end (UTF-16 units). A negative start
// or end means no selection: both become the length. A start beyond the length becomes the length;
// the end is raised to the start and lowered to the length. The caret follows the inserted text.
struct SupportTextInsertion {
    QString text;
    int caret = 0;
};
SupportTextInsertion supportInsertText(const QString& text, int start, int end, const QString& insert);

// What a support upload says beyond the app's own description.
struct SupportPayloadFields {
    QString description;
    std::optional<QString> subject;
    std::optional<QString> categoryKey;
    std::optional<QString> moduleId;
    std::optional<QString> priority;
    QString idempotencyKey;
    std::vector<SupportDeviceOption> deviceOptions;
};

// The diagnostic payload of a support upload: the fields, the app's version, build and language, the
// sign-in state, the log and packet histories and the client snapshot of the given device options
// with the module id as the selected module. The services are read on the UI thread; the payload is
// formatted and sanitized on a worker. Fails when the snapshot fails, and with StateError "Account
// session changed" when the user signed out or in while it was built: it belongs to the session that
// asked, and nothing of it is sent for another.
QCoro::Task<Json> buildSupportRequestPayload(SupportPayloadFields fields);
