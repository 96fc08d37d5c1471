#pragma once

#include <QWidget>

#include "l10n/PhoneNumbers.h"

class QLabel;
class QLineEdit;
class QPushButton;

// An international phone number field: a country selector (region letters and dial code, opening a
// searchable country list) and the number. It is laid out left to right in every language. On every
// change of the text or the region it reports the number (E.164 when valid for the region), the
// dial code, the region and the validity.
class PhoneField final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PhoneField)

public:
    explicit PhoneField(QWidget* parent = nullptr);

    const QString& regionCode() const { return _region; }
    // Switches the selector; reports again when the region changed.
    void setRegionCode(const QString& region);
    QString text() const;
    void setErrorText(const QString& text);
    QString errorText() const;

    QLineEdit* edit() const { return _edit; }
    QPushButton* regionButton() const { return _regionButton; }

Q_SIGNALS:
    void phoneChanged(const PhoneNumbers::Report& report);
    void focused();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void pickRegion();
    void updateRegionButton();
    void emitReport();

    QString _region = QStringLiteral("US");
    QPushButton* _regionButton;
    QLineEdit* _edit;
    QLabel* _error;
};
