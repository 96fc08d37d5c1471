#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "inbox/NotificationSettingsState.h"
#include "models/DirectNotifRecords.h"

class CScaffold;
class ModuleVM;
class QPushButton;
class QVBoxLayout;

// A card of one alert rule: the event's icon and title, a chip per channel that is on, the sources
// that cannot be read now, or "—" when there is nothing to show. It only reports a tap.
class AlertRuleCard final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AlertRuleCard)

public:
    AlertRuleCard(const NotificationEventType& type, const std::vector<NotificationChannel>& channels,
                  NotificationSourceState cloud, NotificationSourceState direct, std::function<void()> onTap,
                  QWidget* parent = nullptr);
    // The texts of the chips, in order ("—" alone when there is none).
    QStringList chipTexts() const { return _chips; }

private:
    QStringList _chips;
};

// The page "Notification Settings" of one module: the credit, the state of the cloud and of the
// module's SIM as banners, one card per alert rule, and the rule editor for a tapped card. What it
// shows, loads and saves is the module's notification settings state.
class NotificationSettingsV2 final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NotificationSettingsV2)

public:
    // What the page draws.
    struct Look {
        struct Rule {
            NotificationEventType type;
            std::vector<NotificationChannel> channels;
        };
        std::optional<int64_t> credit;
        NotificationSourceState cloud = NotificationSourceState::loading;
        NotificationSourceState direct = NotificationSourceState::loading;
        bool hasSim = false;
        std::vector<Rule> rules;
        bool busy = false;
    };
    static Look lookOf(const NotificationSettingsState& state, const ModuleVM& module);

    // Opens the module's settings (loads them); `transport`: none for the program's.
    explicit NotificationSettingsV2(std::shared_ptr<const ModuleVM> module,
                                    std::unique_ptr<DirectNotifTransport> transport = nullptr,
                                    QWidget* parent = nullptr);
    // A still picture for the gallery: this look, no state.
    explicit NotificationSettingsV2(Look look, QWidget* parent = nullptr);
    ~NotificationSettingsV2() override;

    NotificationSettingsState* state() const { return _state; }
    CScaffold* scaffold() const { return _scaffold; }
    QWidget* content() const { return _content; }
    // The retry button of a source banner ("cloud" or "direct"), nullptr when none is shown.
    QPushButton* retryButton(const QString& source) const;
    AlertRuleCard* card(const QString& eventCode) const;
    // Opens the rule editor for one event type.
    void showAlertRuleEditor(const QString& eventCode);

Q_SIGNALS:
    void rebuilt();

private:
    void _build();
    void _rebuild();

    std::shared_ptr<const ModuleVM> _module;
    QPointer<NotificationSettingsState> _state;
    Look _look;
    CScaffold* _scaffold = nullptr;
    QVBoxLayout* _bodyLayout = nullptr;
    QPointer<QWidget> _content;
};
