#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <stdexcept>
#include <string>

// The error the HTTP client raises for a failed request: a transport failure carries no response;
// an HTTP error status carries the status code and the response body (possibly empty).
class HttpError : public std::runtime_error {
public:
    HttpError(const std::string& what, bool hasResponse, std::optional<int> statusCode = std::nullopt,
              QByteArray body = {})
        : std::runtime_error(what),
          _hasResponse(hasResponse),
          _statusCode(statusCode),
          _body(std::move(body)) {}

    // From the parts of an exchange: a transport error text or status 0 means no response arrived.
    static HttpError fromExchange(int status, const QByteArray& body, const QString& transportError) {
        const bool response = transportError.isEmpty() && status != 0;
        const std::string what = response ? "HTTP " + std::to_string(status) : transportError.toStdString();
        return HttpError(what.empty() ? std::string("No response") : what, response,
                         response ? std::optional<int>(status) : std::nullopt,
                         response ? body : QByteArray());
    }

    bool hasResponse() const { return _hasResponse; }
    const std::optional<int>& statusCode() const { return _statusCode; }
    const QByteArray& body() const { return _body; }

private:
    bool _hasResponse;
    std::optional<int> _statusCode;
    QByteArray _body;
};
