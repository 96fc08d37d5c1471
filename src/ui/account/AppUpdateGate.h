#pragma once

#include <QPointer>
#include <QWidget>

class AppUpdatePolicyService;
class QLabel;
class QPushButton;

// Turns the update policy's decision into what the user sees: a required-update surface in place of
// the app, a persistent update dialog over a modal barrier, or a recommended-update banner over the
// app's top edge. It follows every change of the decision. Without a service it shows the app.
class AppUpdateGate final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppUpdateGate)

public:
    AppUpdateGate(AppUpdatePolicyService* service, QWidget* child, QWidget* parent = nullptr);

    QWidget* child() const { return _child; }
    bool showsRequired() const;
    bool showsPersistent() const;
    bool showsRecommended() const;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void rebuild();
    void retranslate();
    void place();

    QPointer<AppUpdatePolicyService> _service;
    QWidget* _child;
    QWidget* _required;
    QLabel* _requiredTitle;
    QLabel* _requiredBody;
    QWidget* _barrier;
    QLabel* _persistentTitle;
    QLabel* _persistentBody;
    QPushButton* _continue;
    QWidget* _banner;
    QLabel* _bannerTitle;
    QLabel* _bannerBody;
    bool _persistentContinued = false;
    bool _recommendedDismissed = false;
};
