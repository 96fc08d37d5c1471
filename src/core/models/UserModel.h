#pragma once

#include <QString>
#include <optional>

#include "utils/JsonFwd.h"

// The signed-in user.
struct UserModel {
    std::optional<QString> uid;
    std::optional<QString> displayName;
    std::optional<QString> phone;
    std::optional<QString> avatar;
    std::optional<QString> token;
    std::optional<QString> locale;
    std::optional<bool> hasPassword;

    static std::optional<UserModel> fromMap(const Json& map);
    static UserModel fromJson(const QString& text);  // throws on bad JSON, null or a non-object
    Json toMap() const;
    QString toJson() const;
    bool hasValidSession() const;
    // Diagnostic text: names the fields, never shows the token.
    QString toString() const;

    // Trimmed id, empty when there is none.
    QString id() const;
    QString trimmedToken() const;

    bool operator==(const UserModel&) const = default;
};

size_t qHash(const UserModel& u, size_t seed = 0);

// The account-language rule: trim, lower case, "-" read as "_", the part before the first "_",
// kept only when it is one of the four languages.
std::optional<QString> normalizeAccountLocale(const QString& value);
