#pragma once

#include <QList>
#include <QWidget>

class QLabel;
class QPushButton;
enum class AccountSetupViewState;

// The line under the "Internet" switch of a module's internet connection page: one sentence on how
// the module stands with the signed-in account, led by an indicator (spinner while a check runs,
// check mark when linked, information sign otherwise), and below it the buttons that fit the state.
// Every button except "Cancel" is disabled while the page or its check is busy. Each new sentence is
// announced to assistive technology.
class AccountSetupStatusLine final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AccountSetupStatusLine)

public:
    enum class Indicator { spinner, check, info };

    explicit AccountSetupStatusLine(AccountSetupViewState state, bool busy = false,
                                    QWidget* parent = nullptr);
    ~AccountSetupStatusLine() override;

    // Shows another state or busy flag (rebuilds the line).
    void setState(AccountSetupViewState state, bool busy);
    AccountSetupViewState state() const { return _state; }
    bool busy() const { return _busy; }

    static QString textFor(AccountSetupViewState state);
    static Indicator indicatorFor(AccountSetupViewState state);

    QLabel* textLabel() const { return _text; }
    Indicator indicator() const { return indicatorFor(_state); }
    // The row of buttons; null while the indicator is a spinner or a check mark.
    QWidget* buttonRow() const { return _buttonRow; }
    QList<QPushButton*> buttons() const;

Q_SIGNALS:
    // "Retry" and "Unlock".
    void retryRequested();
    void addToAccountRequested();
    void contactSupportRequested();
    void cancelRequested();
    // A new sentence was shown and announced to assistive technology.
    void textAnnounced(const QString& text);

protected:
    void changeEvent(QEvent* e) override;

private:
    void rebuild();

    AccountSetupViewState _state;
    bool _busy = false;
    QWidget* _indicatorBox = nullptr;
    QLabel* _text = nullptr;
    QWidget* _buttonRow = nullptr;
    QString _announced;
};
