#pragma once

#include <QCoroTask>
#include <QWidget>
#include <functional>
#include <memory>

class LConfigM;
class QPushButton;
class WCustomTextFormField;
class WToggle;

// Edits the MQTT client settings of a module's local configuration on a copy: "Enabled", server,
// user and password, laid out left to right in every language. "Save" hands the whole copy to the
// save action, which completes with true when the module took it; the editor then closes, else it
// stays open with the edits.
class MQTTEV final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MQTTEV)

public:
    using Save = std::function<QCoro::Task<bool>(LConfigM)>;

    MQTTEV(const LConfigM& config, Save save, QWidget* parent = nullptr);
    ~MQTTEV() override;

    const LConfigM& lconfig() const { return *_lconfig; }
    WToggle* enabledField() const { return _enabled; }
    WCustomTextFormField* serverField() const { return _server; }
    WCustomTextFormField* userField() const { return _user; }
    WCustomTextFormField* passwordField() const { return _password; }
    QPushButton* saveButton() const { return _saveButton; }
    bool busy() const { return _busy; }

    QCoro::Task<void> _on_submit();

private:
    void setBusy(bool busy);

    std::unique_ptr<LConfigM> _lconfig;
    Save _save;
    bool _busy = false;
    WToggle* _enabled = nullptr;
    WCustomTextFormField* _server = nullptr;
    WCustomTextFormField* _user = nullptr;
    WCustomTextFormField* _password = nullptr;
    QPushButton* _saveButton = nullptr;
    QWidget* _progress = nullptr;
};
