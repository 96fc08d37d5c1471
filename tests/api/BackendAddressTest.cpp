// Every backend address, for HTTP and for the relay socket, obeys one rule: https, or http only to a
// loopback host; the socket address is the parsed base with its scheme and path set.
#include <gtest/gtest.h>

#include "api/BackendAddress.h"
#include "utils/Errors.h"

namespace {

TEST(BackendAddressTest, SchemeAndHostDecide) {
    struct Case {
        const char* base;
        const char* endpoint;  // nullptr: refused
        const char* socket;
    };
    const Case cases[] = {
        {"https://api.example.com", "https://api.example.com/api/v1/rpc", "wss://api.example.com/api/v1?a=1"},
        {"HTTPS://Api.Example.com:8443/base/", "https://api.example.com:8443/base/api/v1/rpc",
         "wss://api.example.com:8443/base/api/v1?a=1"},
        {"https://example.com/httpsx", "https://example.com/httpsx/api/v1/rpc",
         "wss://example.com/httpsx/api/v1?a=1"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080/api/v1/rpc", "ws://127.0.0.1:8080/api/v1?a=1"},
        {"http://localhost:9", "http://localhost:9/api/v1/rpc", "ws://localhost:9/api/v1?a=1"},
        {"http://[::1]:7", "http://[::1]:7/api/v1/rpc", "ws://[::1]:7/api/v1?a=1"},
        {" https://h.example ", "https://h.example/api/v1/rpc", "wss://h.example/api/v1?a=1"},
        {"http://10.0.0.9:8080", nullptr, nullptr},
        {"http://api.example.com", nullptr, nullptr},
        {"http://127.0.0.1.evil.net", nullptr, nullptr},
        {"ws://127.0.0.1", nullptr, nullptr},
        {"wss://api.example.com", nullptr, nullptr},
        {"ftp://api.example.com", nullptr, nullptr},
        {"https://user:pw@api.example.com", nullptr, nullptr},
        {"https://api.example.com?x=1", nullptr, nullptr},
        {"https://api.example.com#f", nullptr, nullptr},
        {"https://", nullptr, nullptr},
        {"api.example.com", nullptr, nullptr},
        {"", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        // Names the base in any failure message, so a failing row can be told from the others.
        SCOPED_TRACE(c.base);
        const QString base = QString::fromUtf8(c.base);
        // A refused row has a null socket field as well, so that field is never read here.
        if (!c.endpoint) {
            EXPECT_THROW(backendEndpoint(base, QStringLiteral("/api/v1/rpc")), StateError);
            EXPECT_THROW(backendSocketUrl(base, QStringLiteral("/api/v1"), QStringLiteral("a=1")),
                         StateError);
            continue;
        }
        // The rpc path is joined to any base path: :8443/base/ gives :8443/base/api/v1/rpc.
        EXPECT_EQ(backendEndpoint(base, QStringLiteral("/api/v1/rpc")).toString(),
                  QString::fromUtf8(c.endpoint));
        // FullyEncoded compares the query as it would be sent, not a decoded form.
        EXPECT_EQ(backendSocketUrl(base, QStringLiteral("/api/v1"), QStringLiteral("a=1"))
                      .toString(QUrl::FullyEncoded),
                  QString::fromUtf8(c.socket));
    }
}

// The query goes through as given: '+' is not escaped, and %2B and %26 are neither decoded nor
// escaped again.
TEST(BackendAddressTest, TheSocketQueryKeepsItsEncoding) {
    const QUrl url = backendSocketUrl(QStringLiteral("https://h"), QStringLiteral("/api/v1"),
                                      QStringLiteral("token=a+b%2Bc%26d&p=w"));
    EXPECT_EQ(url.toString(QUrl::FullyEncoded), QStringLiteral("wss://h/api/v1?token=a+b%2Bc%26d&p=w"));
}

}  // namespace
