#pragma once

#include <QUrl>
#include <functional>

#include "dialogs/OverlayDialog.h"

// The drawer's "Privacy" sheet: its title and the rows "Privacy Policy" and "Privacy Choices", each
// with its icon and an open-in-new mark. Choosing a row closes the sheet, then hands the row's
// address to the callback.
class PrivacyOptionsSheet final : public OverlayDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PrivacyOptionsSheet)

public:
    PrivacyOptionsSheet(QWidget* host, std::function<void(const QUrl&)> onChosen);

    // The rows, by their names "privacy-policy-option" and "privacy-choices-option".
    QWidget* row(const QString& name) const;

protected:
    QWidget* initialFocus() const override;

private:
    QWidget* _first = nullptr;
};
