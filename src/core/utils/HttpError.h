#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <stdexcept>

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

    bool hasResponse() const { return _hasResponse; }
    const std::optional<int>& statusCode() const { return _statusCode; }
    const QByteArray& body() const { return _body; }

private:
    bool _hasResponse;
    std::optional<int> _statusCode;
    QByteArray _body;
};
