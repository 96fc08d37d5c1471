#pragma once

#include <QWidget>

class QLabel;

// The home page shown while a user is signed in. This first form shows the page frame with the
// product name; the module sections come with the home screen itself.
class HomeView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HomeView)

public:
    explicit HomeView(QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* e) override;

private:
    void retranslate();
    QLabel* _title;
};
