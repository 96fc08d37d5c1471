#pragma once

#include <QCoroTask>
#include <QFrame>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "automation/RuleEditorLogic.h"
#include "automation/ThenBase.h"
#include "models/ModuleVM.h"

class ConditionPill;
class DraftWatch;
class Glyph;
class QAbstractButton;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class SwitchButton;

class AutoMessageToggle;
class MessagePreview;

// A field with its error text under it.
struct FieldWithError {
    QWidget* block = nullptr;
    QLabel* error = nullptr;
};

// The message part of the notification and SMS editors: whether the module composes the message,
// the text with its error, the switch and the preview box.
struct MessageSection {
    bool dyn = false;
    QPlainTextEdit* message = nullptr;  // none where the action has no text (cloud SMS)
    FieldWithError field;
    AutoMessageToggle* toggle = nullptr;
    MessagePreview* box = nullptr;

    QString text() const;
};

// The page frame of the four action editors: the title bar with "Save", a scrolling column that
// starts with the preview card. Each editor works on a copy of its action's values; Save runs its
// checks in order, shows the first failure and otherwise writes the values into its own copy of the
// action and closes with it. The back arrow closes with nothing. Given a watch over its action, the
// page says when the action changed or went on the module and never applies that over the copy;
// Reload takes the module's action.
class ThenEditorPage : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ThenEditorPage)

public:
    ThenPtr result() const { return *_result; }
    QAbstractButton* saveButton() const { return _save; }
    QLabel* previewCaption() const { return _caption; }
    Glyph* previewIcon() const { return _icon; }
    // Save: the checks, then the page closes with the action.
    void onDone();
    // Places the watch over the action at the top of the page.
    void setWatch(DraftWatch* watch);
    DraftWatch* draftWatch() const { return _watch; }

    // Pushes the page on the opener's page stack and waits: the saved action, or nothing.
    static QCoro::Task<ThenPtr> open(QWidget* opener, ThenEditorPage* page);

protected:
    ThenEditorPage(const QString& title, const QString& caption, QWidget* parent);
    // The checks; when they pass the values are written into `record()`.
    virtual rule_edit::EditorErrors save() = 0;
    virtual std::shared_ptr<ThenBase> record() const = 0;
    // Brings the preview and the shown errors up to date.
    virtual void refresh() = 0;
    // Shows the values of `stored` (an action of the page's kind) in place of the copy's.
    virtual void load(const ThenBase& stored) = 0;
    // What the fields hold now is the draft as opened, and the preview follows the language from now
    // on: a page calls it once its fields are made.
    void startDraft();

    QVBoxLayout* body() const { return _body; }
    QVBoxLayout* preview() const { return _preview; }
    void setPreviewIcon(const QString& glyph);
    // The message box of the preview card.
    void addMessagePreview(MessageSection& m);
    // The message section of the body under its heading: the switch and the text, which clears the
    // message error and refreshes on every change.
    void addMessageSection(MessageSection& m, const QString& heading, const QString& text,
                           const QString& hint);
    // The preview box, the text (hidden while the module composes the message) and its error.
    void refreshMessage(const MessageSection& m);
    // Puts a stored message into the section.
    static void loadMessage(MessageSection& m, bool dyn, const QString& text);
    rule_edit::EditorErrors _errors;

private:
    std::shared_ptr<ThenPtr> _result = std::make_shared<ThenPtr>();
    QAbstractButton* _save = nullptr;
    DraftWatch* _watch = nullptr;
    QVBoxLayout* _frame = nullptr;
    QVBoxLayout* _body = nullptr;
    QVBoxLayout* _preview = nullptr;
    QLabel* _caption = nullptr;
    Glyph* _icon = nullptr;
};

// The message box of the previews: the automatic-message text, the trimmed message or "(no message)".
class MessagePreview final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MessagePreview)

public:
    explicit MessagePreview(QWidget* parent = nullptr);
    void show(bool dyn, const QString& message);
    QString text() const;

private:
    Glyph* _sparkle;
    QLabel* _text;
};

// The auto message card: a sparkle, "Auto message", its subtitle and a switch; a tap anywhere flips it.
class AutoMessageToggle final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AutoMessageToggle)

public:
    AutoMessageToggle(bool on, std::function<void(bool)> onChanged, QWidget* parent = nullptr);
    void setOn(bool on);
    bool isOn() const { return _on; }
    SwitchButton* toggle() const { return _switch; }

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void flip();
    bool _on;
    std::function<void(bool)> _onChanged;
    SwitchButton* _switch;
};

// The switch action: output, state, duration and delay.
class IFTT_thenSwitchV final : public ThenEditorPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IFTT_thenSwitchV)

public:
    IFTT_thenSwitchV(std::shared_ptr<ThenSwitch> action, ModuleVmPtr module, QWidget* parent = nullptr);

    QLabel* headline() const { return _headline; }
    QLabel* details() const { return _details; }
    QLineEdit* durationField() const { return _duration; }
    QLineEdit* delayField() const { return _delay; }
    std::vector<QPushButton*> outputChips() const { return _chips; }
    QPushButton* statePill(int state) const;
    QWidget* noOutputsHint() const { return _noOutputs; }
    // The output whose chip is drawn selected (none when no chip is).
    std::optional<int64_t> shownOutput() const;

protected:
    rule_edit::EditorErrors save() override;
    std::shared_ptr<ThenBase> record() const override { return _action; }
    void refresh() override;
    void load(const ThenBase& stored) override;

private:
    QString outputName(const ModuleDOut& out) const;

    std::shared_ptr<ThenSwitch> _action;
    ModuleVmPtr _module;
    std::optional<int64_t> _output;
    std::optional<int64_t> _state;
    std::vector<QPushButton*> _chips;
    std::vector<ConditionPill*> _pills;
    QWidget* _noOutputs = nullptr;
    QLineEdit* _duration = nullptr;
    QLineEdit* _delay = nullptr;
    QLabel* _headline = nullptr;
    QLabel* _details = nullptr;
};

// The notification action: a text, or the message the module composes.
class IFTT_thenNotifyV final : public ThenEditorPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IFTT_thenNotifyV)

public:
    explicit IFTT_thenNotifyV(std::shared_ptr<ThenNotify> action, QWidget* parent = nullptr);

    QPlainTextEdit* messageField() const { return _msg.message; }
    QLabel* messageError() const { return _msg.field.error; }
    AutoMessageToggle* autoMessage() const { return _msg.toggle; }
    MessagePreview* messagePreview() const { return _msg.box; }

protected:
    rule_edit::EditorErrors save() override;
    std::shared_ptr<ThenBase> record() const override { return _action; }
    void refresh() override;
    void load(const ThenBase& stored) override;

private:
    std::shared_ptr<ThenNotify> _action;
    MessageSection _msg;
};

// The page frame of the SMS and call editors: the phone number leads the preview card and the body.
class PhoneEditorPage : public ThenEditorPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PhoneEditorPage)

public:
    QLineEdit* phoneField() const { return _phone; }
    QLabel* phoneError() const { return _phoneField.error; }
    QLabel* phonePreview() const { return _shownPhone; }

protected:
    PhoneEditorPage(const QString& title, const QString& caption, const QString& phone, QWidget* parent);
    // The number as typed in the preview, and its error.
    void refreshPhone();

    QLineEdit* _phone = nullptr;
    FieldWithError _phoneField;
    QLabel* _shownPhone = nullptr;
};

// The SMS and cloud SMS actions (the record's kind decides): a phone number and, for a plain SMS, a
// text or the composed message.
class IFTT_thenSmsV final : public PhoneEditorPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IFTT_thenSmsV)

public:
    explicit IFTT_thenSmsV(std::shared_ptr<ThenSms> action, QWidget* parent = nullptr);

    bool isCloud() const;
    QPlainTextEdit* messageField() const { return _msg.message; }
    QLabel* messageError() const { return _msg.field.error; }
    AutoMessageToggle* autoMessage() const { return _msg.toggle; }
    MessagePreview* messagePreview() const { return _msg.box; }

protected:
    rule_edit::EditorErrors save() override;
    std::shared_ptr<ThenBase> record() const override { return _action; }
    void refresh() override;
    void load(const ThenBase& stored) override;

private:
    std::shared_ptr<ThenSms> _action;
    MessageSection _msg;
};

// The call action: a phone number, and either an open line or a ring of 1 to 3600 seconds.
class IFTT_thenCallV final : public PhoneEditorPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IFTT_thenCallV)

public:
    explicit IFTT_thenCallV(std::shared_ptr<ThenCall> action, QWidget* parent = nullptr);

    bool missedCall() const { return _missed; }
    void setMissedCall(bool missed);
    QLineEdit* ringField() const { return _ring; }
    QLabel* ringError() const { return _ringField.error; }
    QWidget* ringRow() const { return _ringRow; }
    QLabel* modeLine() const { return _modeLine; }

protected:
    rule_edit::EditorErrors save() override;
    std::shared_ptr<ThenBase> record() const override { return _action; }
    void refresh() override;
    void load(const ThenBase& stored) override;

private:
    std::shared_ptr<ThenCall> _action;
    bool _missed;
    QLineEdit* _ring = nullptr;
    FieldWithError _ringField;
    QWidget* _ringRow = nullptr;
    QFrame* _keepCard = nullptr;
    QFrame* _missedCard = nullptr;
    QLabel* _modeLine = nullptr;
};

// Opens the editor or picker of the action's kind and waits: the new or changed action, or nothing.
// `watch` makes the watch an editor page gets over its action (pickers get none).
QCoro::Task<ThenPtr> editThenAction(QWidget* opener, ThenPtr action, ModuleVmPtr module,
                                    std::function<DraftWatch*()> watch = {});
