#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

// What a start tells the user when another copy of the program holds its data folder and did not
// answer the request to show its window (it hangs, or it is an older build). Shown before anything of
// the folder is read, so its texts follow the system's language, not the stored one.
class AlreadyRunningDialog final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AlreadyRunningDialog)

public:
    explicit AlreadyRunningDialog(const QString& folder, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return _title; }
    QLabel* messageLabel() const { return _message; }
    QLabel* folderLabel() const { return _folder; }
    QPushButton* okButton() const { return _ok; }

private:
    QLabel* _title;
    QLabel* _message;
    QLabel* _folder;
    QPushButton* _ok;
};
