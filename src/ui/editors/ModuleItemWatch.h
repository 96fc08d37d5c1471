#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "api/SessionBound.h"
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
// be read again stop a save that writes them whole. Settings that differ from the draft's start only
// by this program's own writes (the module's write queue keeps them) are no change made on the
// module: the draft takes them as its start without a word, and what the user typed stays.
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
    // The settings last read from the module (or started from), the own writes they lag behind
    // taken in.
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
    // Settings read again for a save: false when they changed on the module since the draft started
    // and the bar has not said so yet (it says so now).
    bool allowSave(const LConfigM& read);

Q_SIGNALS:
    // "Reload": the editor shows these settings and calls startFrom().
    void reloadRequested(const LConfigM& settings);
    // The draft now starts from these settings, which only this program's writes made differ from
    // where it started.
    void rebased(const LConfigM& settings);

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
    // The settings the draft started from, in the form the write queue compares.
    std::optional<QString> _baseForm;
    bool _linkUp = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    DraftWatch* _bar = nullptr;
};

// One save of an editor of the local settings, as the user pressed it. It goes out in the module's
// write turn even when its page closed while it waited: the settings are read again, the user's
// change is made to the newest of them, and that goes out. While the page is open its bar has its
// say first (a change made on the module stops the save once).
struct LocalSettingsSave {
    QString mid;
    // The module's name for a local password prompt.
    QString label;
    // The page's watch; gone once the page closed.
    QPointer<LocalSettingsWatch> watch;
    LocalSettingsWatch::Unread unread = LocalSettingsWatch::Unread::stop;
    // The user's change made to `newest`, the module's newest settings (none when they could not be
    // read and the save goes on all the same): what goes out, the whole settings or only some keys.
    // None refuses the save; the builder has told why.
    std::function<std::optional<LConfigM>(const std::optional<LConfigM>& newest)> build;
    // Sends it; true when the module took it. It tells nothing of a failure.
    std::function<QCoro::Task<bool>(LConfigM settings)> send;
};
// How a save ended.
struct LocalSettingsSaved {
    enum class End {
        saved,      // the module took it
        failed,     // the send failed
        unread,     // the settings could not be read again; the user was told
        stopped,    // a change made on the module stopped it; the bar says so
        refused,    // the builder refused it
        ended,      // the account session it was pressed in ended: nothing is written, kept or told
        forgotten,  // the module was forgotten here meanwhile: nothing more is sent; the user was told
    };
    End end = End::failed;
    // The settings as the module holds them after a good save.
    std::optional<LConfigM> settings;
};
// Runs `save`, pressed in the account session `session`. It touches no page: the caller tells the
// outcome (one notice, shown with or without the page) and updates its page when that is still open.
QCoro::Task<LocalSettingsSaved> saveLocalSettings(LocalSettingsSave save, SessionBound session);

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
