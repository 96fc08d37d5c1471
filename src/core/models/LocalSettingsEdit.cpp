#include "models/LocalSettingsEdit.h"

#include <QSet>

#include "utils/Json.h"

namespace LocalSettingsEdit {

bool hasAsciiDigit(const QString& text) {
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) return true;
    return false;
}

SimUsersResult normalizeSimUsers(const std::vector<SimUserM>& list) {
    SimUsersResult out;
    QSet<QString> phones;
    for (const SimUserM& u : list) {
        SimUserM n;
        n.ph = SimUserM::_normalizeDigits(u.ph);
        n.n = u.n && !u.n->trimmed().isEmpty() ? std::optional<QString>(u.n->trimmed()) : u.n;
        if (n.ph->isEmpty()) continue;
        if (phones.contains(*n.ph)) out.duplicate = true;
        phones.insert(*n.ph);
        out.users.push_back(std::move(n));
    }
    return out;
}

Json simUsersParams(const LConfigM& read, const std::vector<SimUserM>& users) {
    const LConfigM next = read.copyWith(std::make_shared<std::vector<SimUserM>>(users));
    Json params = next.toMap();
    if (!params.contains("susers")) params["susers"] = Json::array();
    params["reset"] = false;
    return params;
}

Json simUsersRequest(const LConfigM& read, const std::vector<SimUserM>& users) {
    Json request = Json::object();
    request["method"] = "lconfig.set";
    request["params"] = simUsersParams(read, users);
    return request;
}

std::optional<int64_t> parseInteger(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    int start = text.front() == QLatin1Char('-') || text.front() == QLatin1Char('+') ? 1 : 0;
    if (start == text.size()) return std::nullopt;
    for (int i = start; i < text.size(); ++i)
        if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9')) return std::nullopt;
    bool ok = false;
    const qlonglong v = text.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return static_cast<int64_t>(v);
}

std::optional<FieldProblem> checkInteger(const QString& text, int64_t minimum) {
    if (text.isEmpty()) return FieldProblem::empty;
    const auto v = parseInteger(text);
    if (!v) return FieldProblem::notNumeric;
    if (*v < minimum) return FieldProblem::tooSmall;
    return std::nullopt;
}

}  // namespace LocalSettingsEdit
