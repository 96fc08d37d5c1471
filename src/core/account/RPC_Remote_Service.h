#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "models/InboxNotification.h"
#include "models/SupportRecords.h"
#include "utils/JsonFwd.h"

class QIODevice;

class HttpClient;
class HttpCancelHandle;

// One module of the signed-in account, as the module list gives it.
using AccountModule = SupportDeviceOption;

// The error of an enrollment or account-setup call that the cloud refused.
class EnrollmentRpcException final : public std::runtime_error {
public:
    EnrollmentRpcException(std::optional<int64_t> code, std::optional<QString> retryAfter);
    const std::optional<int64_t>& code() const { return _code; }
    const std::optional<QString>& retryAfter() const { return _retryAfter; }

private:
    std::optional<int64_t> _code;
    std::optional<QString> _retryAfter;
};

// The general error of a cloud error reply; its text form is "Exception: " and the server's message.
class RpcReplyError final : public std::runtime_error {
public:
    explicit RpcReplyError(const QString& message);
    const QString& message() const { return _message; }

private:
    QString _message;
};

enum class ModuleEnrollmentState { ownedByYou, sharedWithYou, unclaimed, ownedByAnother, notRegistered };
enum class LegacyMigrationState { required, ownerRequired, unavailable };

struct ModuleEnrollmentStatus {
    ModuleEnrollmentState state = ModuleEnrollmentState::notRegistered;
    // Throws FormatError "Invalid module enrollment status" for an unknown "status".
    static ModuleEnrollmentStatus fromMap(const Json& params);
};

// Either a legacy migration state or an enrollment status, never both.
struct AccountSetupStatus {
    std::optional<LegacyMigrationState> legacy;
    std::optional<ModuleEnrollmentStatus> enrollment;
    static AccountSetupStatus fromMap(const Json& params);
};

struct LegacyMigrationChallenge {
    QString challengeId;
    QString message;  // the exact text the module signs
};

struct InboxPage {
    std::vector<InboxNotification> items;
    int64_t unread = 0;
    std::optional<QString> nextCursor;
    static InboxPage fromMap(const Json& params);
};

// Named options of one cloud call.
struct RpcCallOptions {
    std::shared_ptr<HttpCancelHandle> cancel;
    // An error reply raises EnrollmentRpcException instead of RpcReplyError.
    bool enrollment = false;
    bool redactBody = false;
    // The account session the call is meant for (AccountSession::sessionId); refused with "Account
    // session changed" once it is no longer current.
    std::optional<uint64_t> session;
};

// The client of the backend's account-level JSON-RPC endpoint (POST "/api/v1/rpc") and of the three
// plain support endpoints, over the shared HTTP client and its interceptor. Transport failures and
// statuses outside 200 to 299 raise HttpRequestError; shape checks raise FormatError or StateError;
// nothing is retried. Demo mode blocks every call (StateError).
class RPC_Remote_Service final {
public:
    explicit RPC_Remote_Service(HttpClient& http) : _http(http) {}

    // Posts {"method", "params"} and returns the reply object when its "error" is absent or null.
    QCoro::Task<Json> call(QString method, Json params, RpcCallOptions options = {});

    QCoro::Task<std::vector<AccountModule>> v1_module_list_for_user();
    QCoro::Task<void> v1_module_claim(QString mid, QString claimCode, RpcCallOptions options);
    QCoro::Task<ModuleEnrollmentStatus> v1_module_enrollment_status(QString mid, QString claimCode,
                                                                    RpcCallOptions options);
    QCoro::Task<AccountSetupStatus> accountSetupStatus(QString mid, QString claimCode,
                                                       std::optional<uint64_t> session);
    QCoro::Task<LegacyMigrationChallenge> beginLegacyMigration(QString mid, QString publicKey,
                                                               QString claimCode, QString legacyToken,
                                                               std::optional<uint64_t> session);
    QCoro::Task<void> completeLegacyMigration(QString mid, QString challengeId, QString signature,
                                              std::optional<uint64_t> session);
    QCoro::Task<Json> v1_module_get(QString mid);
    QCoro::Task<Json> v1_module_get_events(QString mid);
    QCoro::Task<Json> v1_module_get_users(QString mid);
    QCoro::Task<Json> v1_module_delete(QString mid);
    QCoro::Task<Json> v1_module_get_token_for_mqtt(QString mid);
    QCoro::Task<QString> v1_module_get_new_token(QString mid);
    QCoro::Task<Json> v1_module_share_with_user(QString mid, QString phone);
    QCoro::Task<Json> v1_module_remove_user(QString mid, QString phone);
    QCoro::Task<Json> v1_module_transfer_ownership(QString mid, QString phone);
    QCoro::Task<Json> v1_module_notif_user_set(QString mid, Json values);
    QCoro::Task<Json> v1_notif_set(QString mid, QString type, QString method, Json value);
    QCoro::Task<Json> v1_notif_getall(QString mid);
    QCoro::Task<std::optional<Json>> credit_get(QString mid);
    QCoro::Task<InboxPage> v1_inbox_list(std::optional<QString> cursor = std::nullopt);
    QCoro::Task<int64_t> v1_inbox_read(QStringList nids);
    QCoro::Task<int64_t> v1_inbox_read_all();
    QCoro::Task<bool> v1_user_delete_account();

    QCoro::Task<SupportConfiguration> v1_support_configuration();
    QCoro::Task<SupportTicketList> v1_support_tickets_list();
    QCoro::Task<SupportTicketDetail> v1_support_ticket_get(QString ticketId);
    QCoro::Task<void> v1_support_ticket_read(QString ticketId, QString idempotencyKey,
                                             int64_t messageSequence);
    QCoro::Task<SupportTicketCommand> v1_support_ticket_reply(QString ticketId, QString body,
                                                              QString idempotencyKey,
                                                              int64_t expectedRevision);
    QCoro::Task<SupportTicketCommand> v1_support_ticket_status(QString ticketId, QString action,
                                                               QString idempotencyKey,
                                                               int64_t expectedRevision);
    QCoro::Task<SupportTicketCommand> v1_support_ticket_message_withdraw(QString ticketId, int64_t messageId,
                                                                         QString idempotencyKey,
                                                                         int64_t expectedRevision);
    // POST "/support/diagnostics" with the request object built by the support screens, for the
    // account session it was built under (AccountSession::sessionId, 0 for none): once another
    // session is current it is not sent and fails with StateError "Account session changed". The
    // request is shared, not copied; it is encoded on a worker, which lets go of it there.
    QCoro::Task<SupportDiagnosticReceipt> v1_support_diagnostic_create(std::shared_ptr<const Json> request,
                                                                       uint64_t session);
    // POST "/support/diagnostics/snapshots" with the ids and the snapshot payload's parts, moved out of
    // it, for the session it was built under as above.
    QCoro::Task<SupportSnapshotReceipt> v1_support_diagnostic_append(QString ticketId, QString requestId,
                                                                     QString idempotencyKey, Json snapshot,
                                                                     uint64_t session);
    // GET "/support/attachments/" and the id. `byteSize` is the length the ticket lists for it: above
    // 0, a body of any other length fails (a download cut short, which the network layer may report as
    // whole) and only that length is read. With a `sink` the bytes go to it as they arrive and the
    // result is empty, so no size bounds the download; without one they are returned, bounded by
    // `byteSize` or else by the client's answer cap.
    QCoro::Task<QByteArray> v1_support_attachment_download(int64_t attachmentId, int64_t byteSize = 0,
                                                           QIODevice* sink = nullptr);

    // The fixed purpose label the backend writes into every legacy migration challenge.
    static constexpr const char* kMigrationPurpose = "module-legacy-migration-v01";
    // The unread count of a reply, clamped to 0 .. 2^31.
    static int64_t clampUnread(double value);

private:
    QCoro::Task<Json> _migrationCall(QString method, Json params, std::optional<uint64_t> session);
    QCoro::Task<Json> _supportCall(QString method, Json params);
    QCoro::Task<Json> _postSupport(QString path, std::shared_ptr<const Json> body, uint64_t session);

    HttpClient& _http;
};
