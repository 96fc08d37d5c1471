#pragma once

#include <QWidget>

class QLabel;
class SwitchButton;

// The "App lock" row of the settings card "App protection". The lock is not offered on the desktop:
// the switch is always off and disabled.
class AppLockSettingsSection final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppLockSettingsSection)

public:
    explicit AppLockSettingsSection(QWidget* parent = nullptr);

    SwitchButton* switchButton() const { return _switch; }
    QLabel* titleLabel() const { return _title; }
    QLabel* subtitleLabel() const { return _subtitle; }

protected:
    void changeEvent(QEvent* e) override;

private:
    void retranslate();

    QLabel* _title;
    QLabel* _subtitle;
    SwitchButton* _switch;
};
