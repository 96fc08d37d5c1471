#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "models/LConfigM.h"
#include "schedules/DraftWatch.h"

class QWidget;

// What the module-settings editors follow of the module they edit: the lookups their DraftWatch bar
// compares (the stored settings of an item, never its live state), and the bar put above a page's
// body.
namespace module_watch {

// The settings of an output: name, icon, inverted, start-up state, hidden and locked.
DraftWatch::Lookup output(int64_t id);
// The settings of an input: name, icon, switch type, bound output, inverted and inching time.
DraftWatch::Lookup input(int64_t id);
// A stored sensor definition.
DraftWatch::Lookup sensor(int64_t id);

// The stored form of a sensor definition as sensor() reads it.
QString sensorForm(const Json& item);

// A lookup that takes the editor's own save for the form its draft starts from: after expect(), the
// module reads as holding what the editor sent until it really does, so a save that stays open is not
// announced as a change made on the module.
class OwnSave final {
public:
    explicit OwnSave(DraftWatch::Lookup inner);
    DraftWatch::Lookup lookup() const;
    // The editor sent the item in this form; call DraftWatch::rebase() after it.
    void expect(const QString& form);

private:
    struct State {
        DraftWatch::Lookup inner;
        std::optional<QString> pending;
    };
    std::shared_ptr<State> _state;
};

// For the editors of the module's local settings, which no packet carries: the bar compares the
// settings the draft started from with the ones read again before a save and whenever the module's
// local link comes back (a module restarts after its local settings were written). A save that finds
// them changed stops once, with the bar saying so; pressed again, it goes ahead. Settings that cannot
// be read again stop a save that writes them whole.
class LocalSettingsWatch final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LocalSettingsWatch)

public:
    // What of the settings the editor writes back.
    using Form = std::function<Json(const LConfigM&)>;
    // `label`: the module's name for a local password prompt.
    LocalSettingsWatch(const QString& mid, const QString& label, Form form, QWidget* parent);
    ~LocalSettingsWatch() override;

    DraftWatch* bar() const { return _bar; }
    // The settings last read from the module (or started from).
    const std::optional<LConfigM>& latest() const { return _latest; }
    // The draft starts from these settings.
    void startFrom(const LConfigM& settings);
    // Settings just read from the module: the bar compares them with the ones the draft started from.
    void compare(const LConfigM& read);
    // What a save does when the settings cannot be read again.
    enum class Unread {
        // The editor writes the settings whole, which would put back what the module may have
        // changed since: the save stops, with the notice of a failed read.
        stop,
        // The editor writes only its own keys: the save goes ahead.
        save,
    };
    // Reads the settings again; false when they changed since the draft started and the bar has not
    // said so yet, or when they cannot be read and `unread` stops the save.
    QCoro::Task<bool> allowSave(Unread unread);

Q_SIGNALS:
    // "Reload": the editor shows these settings and calls startFrom().
    void reloadRequested(const LConfigM& settings);

private:
    // Reads the settings and compares them; false when they could not be read.
    QCoro::Task<bool> reread();
    void linkChanged();

    struct State {
        std::optional<QString> latest;
    };
    QString _mid;
    QString _label;
    Form _form;
    std::shared_ptr<State> _state = std::make_shared<State>();
    std::optional<LConfigM> _latest;
    bool _linkUp = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    DraftWatch* _bar = nullptr;
};

// `body` with the watch's bar above it.
QWidget* withBar(DraftWatch* watch, QWidget* body);

// Saves `edited` with `save`, through `watch` when the editor has one: a change on the module since
// the draft began then stops the save and shows the bar.
template <class Item>
QCoro::Task<void> saveWatched(DraftWatch* watch, std::function<QCoro::Task<void>(Item)> save, Item edited) {
    if (!watch) {
        QCoro::Task<void> saving = save(std::move(edited));
        co_await std::move(saving);
        co_return;
    }
    QCoro::Task<bool> handing = watch->save([save, edited]() -> QCoro::Task<bool> {
        QCoro::Task<void> saving = save(edited);
        co_await std::move(saving);
        co_return true;
    });
    co_await std::move(handing);
}

}  // namespace module_watch
