#pragma once

#include <QCoroTask>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

// Announces a module that discovery found and the user has not decided on: its name (or MID), its
// ID, "Add" and "Reject". What a decision does is the caller's: the callback gets true for "Add" at
// once, and false only after "OK" in the reject confirmation. It keeps no state.
class WNewDeviceCard final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WNewDeviceCard)

public:
    using Decide = std::function<QCoro::Task<void>(bool add)>;

    WNewDeviceCard(const QString& mid, const QString& name, Decide decide, QWidget* parent = nullptr);

    QPushButton* addButton() const { return _add; }
    QPushButton* rejectButton() const { return _reject; }
    QLabel* badge() const { return _badge; }
    QLabel* subtitle() const { return _subtitle; }

    // The reject question: "OK" decides false, "Back" does nothing.
    QCoro::Task<void> confirmReject();

protected:
    void changeEvent(QEvent* e) override;

private:
    void updateBadge();

    QString _mid;
    Decide _decide;
    QLabel* _badge;
    QLabel* _subtitle;
    QPushButton* _add;
    QPushButton* _reject;
};
