#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>
#include <vector>

#include "automation/IftIfState.h"
#include "models/ModuleVM.h"
#include "utils/JsonFwd.h"

// The learned RF and IR code lists a rule's conditions choose from, fetched from the module over
// the command path.
namespace RuleCodeLists {

// "rf.codes_get_all" by the module's proved local road only (raw RF codes never travel through the
// cloud); hidden codes are dropped. The caller checks the local socket first.
QCoro::Task<CodeListReply<RFCodeM>> fetchRfCodes(ModuleVmPtr module);
// "ir.codes_get_all" locally when the module's socket is connected, through the cloud when cloud
// access is enabled for it.
QCoro::Task<CodeListReply<IRCodeM>> fetchIrCodes(ModuleVmPtr module);

// The error text of a module reply: its "error" (a map's "msg", else "message", else "code"; any
// other value as text), else the "error" of its "payload" map; none when there is no error.
std::optional<QString> extractRpcError(const Json& reply);

}  // namespace RuleCodeLists

// Where the condition editor gets its code lists; the module's own lists by default.
class RuleCodeSource {
public:
    virtual ~RuleCodeSource() = default;
    virtual QCoro::Task<CodeListReply<RFCodeM>> fetchRfCodes(ModuleVmPtr module) = 0;
    virtual QCoro::Task<CodeListReply<IRCodeM>> fetchIrCodes(ModuleVmPtr module) = 0;

    // The lists fetched from the module over the command path (RuleCodeLists).
    static RuleCodeSource& module();
};
