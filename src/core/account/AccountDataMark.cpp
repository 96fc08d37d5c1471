/*
 * Keeps one record, key "mark" in store "account_data", plus an empty session file in the
 * application support folder. read turns the stored fields into flags, counting only a literal
 * true as set, and turns a held mark whose file is gone into a sign-out begun. write removes the
 * record for an empty mark and otherwise writes it whole. holdSession flushes the file's folder so
 * the file reaches the disk before a mark that says held is written.
 */
#include "account/AccountDataMark.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <optional>

#include "db/IDb.h"
#include "platform/Paths.h"
#include "utils/Json.h"
#include "utils/LogA.h"

namespace {

const QString kStore = QStringLiteral("account_data");
const QString kKey = QStringLiteral("mark");

}  // namespace

// The id is trimmed first, so " abc" and "abc" give the same key: 64 lowercase hex digits.
QString AccountDataMark::accountKey(const QString& accountId) {
    return QString::fromLatin1(
        QCryptographicHash::hash(accountId.trimmed().toUtf8(), QCryptographicHash::Sha256).toHex());
}

QCoro::Task<AccountDataMark> AccountDataMark::read(IDb& db) {
    QCoro::Task<std::optional<Json>> reading = db.doc(kStore, kKey);
    const std::optional<Json> stored = co_await std::move(reading);
    AccountDataMark mark;
    // No record, or one that is not an object, gives a default mark, which is empty.
    if (!stored || !stored->is_object()) co_return mark;
    const Json owner = stored->value("owner", Json());
    if (owner.is_string()) mark.owner = json::toQString(owner.get<std::string>());
    // Only a JSON true sets a flag: a missing key, null or the text "true" all read as false.
    mark.leaving = stored->value("leaving", Json()) == Json(true);
    mark.scrub = stored->value("scrub", Json()) == Json(true);
    mark.signedOut = stored->value("signedOut", Json()) == Json(true);
    mark.held = stored->value("held", Json()) == Json(true);
    mark.storeSecrets = stored->value("storeSecrets", Json()) == Json(true);
    if (mark.held && !QFileInfo(sessionFilePath()).isFile()) {
        mark.held = false;
        mark.leaving = true;
        mark.signedOut = true;
    }
    co_return mark;
}

QCoro::Task<void> AccountDataMark::write(IDb& db, AccountDataMark mark) {
    if (mark.empty()) {
        // Removing the record rather than writing an empty one makes the next read find no record
        // and return an empty mark again.
        const auto [from, to] = exactKeyRange(kKey);
        QCoro::Task<void> removing = db.deleteKeyRange(kStore, from, to);
        co_await std::move(removing);
        co_return;
    }
    Json record = Json::object();
    // held and storeSecrets are written only when set, and owner only when known; read takes a
    // missing key as unset, so both forms read back the same.
    if (!mark.owner.isEmpty()) record["owner"] = json::toStd(mark.owner);
    record["leaving"] = mark.leaving;
    record["scrub"] = mark.scrub;
    record["signedOut"] = mark.signedOut;
    if (mark.held) record["held"] = true;
    if (mark.storeSecrets) record["storeSecrets"] = true;
    QCoro::Task<QString> writing = db.setData(kStore, std::move(record), kKey);
    co_await std::move(writing);
}

QString AccountDataMark::sessionFilePath() {
    return Paths::join(Paths::appSupportDir(), QStringLiteral("account_session"));
}

bool AccountDataMark::holdSession() {
    const QString path = sessionFilePath();
    // An existing file is left as it is; opening for writing makes a new, empty one.
    if (!QFileInfo(path).isFile()) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            LogA::w(QStringLiteral("[Auth] the session file cannot be made"), file.errorString());
            return false;
        }
        file.close();
    }
    // A mark that says it holds the file must never find it missing after a power loss.
    return Paths::syncFolderOf(path);
}

bool AccountDataMark::endSession() {
    const QString path = sessionFilePath();
    // A file that is already missing counts as ended; a failed delete returns false without
    // syncing the folder.
    if (QFileInfo::exists(path) && !QFile::remove(path)) {
        LogA::w(QStringLiteral("[Auth] the session file cannot be deleted"));
        return false;
    }
    // A failed folder sync is only logged: the result rests on whether the file is gone.
    if (!Paths::syncFolderOf(path))
        LogA::w(QStringLiteral("[Auth] the session file's folder cannot be synced"));
    return !QFileInfo::exists(path);
}
