#pragma once

#include <QString>
#include <optional>

#include "models/security/SSSensor.h"

// What the security entry editor holds while a user edits one entry, and the checks of its Save:
// the name as typed, the chosen zone or command and the siren and chime switches. The entry's "rid",
// "c" and kind pass through unchanged.
class SSSensorEditForm final {
public:
    static constexpr int kMaxNameLength = 16;

    explicit SSSensorEditForm(SSSensor entry);

    const SSSensor& entry() const { return _entry; }
    bool isRemote() const { return _entry.type == SSSensorType::RF_Remote; }

    QString name;
    std::optional<SSSensorZone> zone;
    std::optional<SSRemoteAction> action;
    bool siren = true;
    bool chime = false;

    // A chosen zone; panic24h turns the siren off, any other zone leaves it.
    void chooseZone(SSSensorZone chosen);
    void chooseAction(SSRemoteAction chosen) { action = chosen; }

    // The name field's message: empty text, or more than 16 characters; nothing when valid.
    static std::optional<QString> nameError(const QString& text);

    // Save: the edited entry, or the notice that stops it ("Please fill in the required fields",
    // "Zone cannot be empty", "Command cannot be empty").
    struct Result {
        std::optional<SSSensor> entry;
        QString notice;
    };
    Result save() const;

private:
    SSSensor _entry;
};
