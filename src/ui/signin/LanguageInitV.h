#pragma once

#include <QCoroTask>
#include <QWidget>
#include <vector>

class QLabel;
class QPushButton;

// The first language choice: four language cards and "Confirm". Tapping a card stores and applies
// the language at once; "Confirm" stores the selected one and closes the page.
class LanguageInitV final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LanguageInitV)

public:
    explicit LanguageInitV(QWidget* parent = nullptr);

    // The offered codes, in order: en, fa, de, ar.
    static const QStringList& codes();
    // The first offered code equal to a platform language code; "en" when none matches.
    static QString preselect(const QString& platformLanguage);

    const QString& selected() const { return _selected; }
    QWidget* card(const QString& code) const;
    QPushButton* confirmButton() const { return _confirm; }

protected:
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void onSetLocale(const QString& code);
    void onDone();
    QCoro::Task<void> confirm();
    void retranslate();
    void goBack();

    QString _selected;
    std::vector<QWidget*> _cards;
    QLabel* _welcome;
    QLabel* _language;
    QPushButton* _confirm;
};
