/*
 * Copies an entry's editable values into public fields and lets the editor change them. On save it
 * checks them in a fixed order and builds the edited entry from the kept original.
 */
#include "models/security/SSSensorEditForm.h"

#include <QCoreApplication>

namespace {

QString text(const char* source) { return QCoreApplication::translate("RFSensorEditV", source); }

}  // namespace

// Any nonzero siren_enabled turns the siren on, but the chime needs exactly 1, so a stored 2 reads
// as siren on and chime off.
SSSensorEditForm::SSSensorEditForm(SSSensor entry)
    : name(entry.name.value_or(QString())),
      zone(entry.zone),
      action(entry.remote_action),
      siren(entry.siren_enabled != 0),
      chime(entry.chime_enabled == 1),
      _entry(std::move(entry)) {}

void SSSensorEditForm::chooseZone(SSSensorZone chosen) {
    zone = chosen;
    // Choosing another zone later does not turn the siren back on.
    if (chosen == SSSensorZone::panic24h) siren = false;
}

std::optional<QString> SSSensorEditForm::nameError(const QString& typed) {
    if (typed.isEmpty()) return text(QT_TRANSLATE_NOOP("RFSensorEditV", "Name cannot be empty"));
    // size() counts UTF-16 units of the untrimmed text; save() trims only the copy it stores.
    if (typed.size() > kMaxNameLength)
        return text(QT_TRANSLATE_NOOP("RFSensorEditV", "Name must be at most 16 characters"));
    return std::nullopt;
}

SSSensorEditForm::Result SSSensorEditForm::save() const {
    // The name is checked first, so a bad name gives the general notice even when the zone or
    // command is also missing.
    if (nameError(name))
        return {std::nullopt, text(QT_TRANSLATE_NOOP("RFSensorEditV", "Please fill in the required fields"))};
    if (!isRemote() && !zone)
        return {std::nullopt, text(QT_TRANSLATE_NOOP("RFSensorEditV", "Zone cannot be empty"))};
    if (isRemote() && !action)
        return {std::nullopt, text(QT_TRANSLATE_NOOP("RFSensorEditV", "Command cannot be empty"))};
    SSSensor::Changes changes;
    changes.name = name.trimmed();
    changes.zone = zone;
    changes.remote_action = action;
    changes.night_active = 0;
    changes.siren_enabled = siren ? 1 : 0;
    changes.chime_enabled = chime ? 1 : 0;
    return {_entry.copyWith(changes), {}};
}
