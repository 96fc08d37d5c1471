#pragma once

#include <QCoroTask>
#include <QWidget>
#include <functional>
#include <memory>

class DraftWatch;
class LConfigM;
namespace module_watch {
class LocalSettingsWatch;
}
class CScaffold;
class QPushButton;
class WCustomTextFormField;
class WToggle;

// Edits the MQTT client settings of a module's local configuration on a copy: "Enabled", server,
// user and password, laid out left to right in every language. "Save" hands a whole configuration to
// the save action, which completes with true when the module took it; the editor then closes, else it
// stays open with the edits. Without a module id that is the copy; given one, a bar says when the
// module's local settings changed since they were read (LocalSettingsWatch), the edits stay until
// Reload, and a save hands over the settings read again just before it with the values the user
// changed; the read and the save run in the module's write turn (ModuleWriteQueue), and a save
// pressed goes out even when the page closes before its turn comes.
class MQTTEV final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MQTTEV)

public:
    using Save = std::function<QCoro::Task<bool>(LConfigM)>;

    // `mid`, `label`: the module and its name for a local password prompt; without a module id
    // nothing is watched.
    MQTTEV(const LConfigM& config, Save save, const QString& mid = {}, const QString& label = {},
           QWidget* parent = nullptr);
    ~MQTTEV() override;

    const LConfigM& lconfig() const { return *_lconfig; }
    WToggle* enabledField() const { return _enabled; }
    WCustomTextFormField* serverField() const { return _server; }
    WCustomTextFormField* userField() const { return _user; }
    WCustomTextFormField* passwordField() const { return _password; }
    QPushButton* saveButton() const { return _saveButton; }
    bool busy() const { return _busy; }
    DraftWatch* draftWatch() const;

    QCoro::Task<void> _on_submit();

private:
    void setBusy(bool busy);
    void showConfig(const LConfigM& config);
    // Own writes changed the settings since the page opened: each value the user left shows them.
    void takeUntouched(const LConfigM& settings);

    std::unique_ptr<LConfigM> _lconfig;
    std::unique_ptr<LConfigM> _start;  // the configuration the edits started from
    CScaffold* _scaffold = nullptr;
    Save _save;
    QString _mid;
    QString _label;
    bool _busy = false;
    WToggle* _enabled = nullptr;
    WCustomTextFormField* _server = nullptr;
    WCustomTextFormField* _user = nullptr;
    WCustomTextFormField* _password = nullptr;
    QPushButton* _saveButton = nullptr;
    QWidget* _progress = nullptr;
    module_watch::LocalSettingsWatch* _watch = nullptr;
};
