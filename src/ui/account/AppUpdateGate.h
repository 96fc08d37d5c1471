#pragma once

#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <optional>

class AppUpdatePolicyService;
class GlyphButton;
class QLabel;
class QPushButton;

// Turns the update policy's decision into what the user sees: a required-update surface in place of
// the app, a persistent update dialog over a modal barrier, or a recommended-update banner over the
// app's top edge. It follows every change of the decision. While a required or persistent update
// shows, the window's dialogs are held under it (hidden, and shown again when it lifts). Texts come from the
// decision's message, built-in ones only when it has none. Without a service it shows the app.
class AppUpdateGate final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppUpdateGate)

public:
    AppUpdateGate(AppUpdatePolicyService* service, QWidget* child, QWidget* parent = nullptr);
    ~AppUpdateGate() override;

    QWidget* child() const { return _child; }
    bool showsRequired() const;
    bool showsPersistent() const;
    bool showsRecommended() const;
    // Back navigation is refused while a required or persistent update is shown.
    bool blocksBack() const { return showsRequired() || showsPersistent(); }

    // Opens an update or support page in the browser; nothing for none.
    static void open(const std::optional<QUrl>& address);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void makeRequired();
    void makePersistent();
    void makeBanner();
    void rebuild();
    void retranslate();
    void place();
    void updateNow();

    QPointer<AppUpdatePolicyService> _service;
    QWidget* _child;
    // Made when first needed (null until then).
    QWidget* _required = nullptr;
    QLabel* _requiredTitle = nullptr;
    QLabel* _requiredBody = nullptr;
    QLabel* _versions = nullptr;
    QPushButton* _requiredUpdate = nullptr;
    QPushButton* _contactSupport = nullptr;
    QWidget* _barrier = nullptr;
    QLabel* _persistentTitle = nullptr;
    QLabel* _persistentBody = nullptr;
    QLabel* _enforcement = nullptr;
    QPushButton* _persistentUpdate = nullptr;
    QPushButton* _continue = nullptr;
    QWidget* _banner = nullptr;
    QLabel* _bannerTitle = nullptr;
    QLabel* _bannerBody = nullptr;
    QPushButton* _bannerUpdate = nullptr;
    GlyphButton* _remindLater = nullptr;
};
