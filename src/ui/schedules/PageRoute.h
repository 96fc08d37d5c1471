#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <optional>

#include "models/ModuleVM.h"
#include "ports/ScreenRegistry.h"

class AppNavigator;

// A page pushed on a navigator as a route: the opener waits until the page is gone and then reads the
// result the page left behind.
class PageRoute final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PageRoute)

public:
    PageRoute() = default;

    // The navigator that `opener` is shown in, else the screen registry's.
    static AppNavigator* navigatorFor(const QWidget* opener);
    // Pushes the page and completes when it has been destroyed (popped or closed). Without a navigator
    // the page is deleted at once.
    static QCoro::Task<void> pushAndWait(AppNavigator* nav, QWidget* page);
    // Closes `page`: popped when it is the navigator's top page, else closed.
    static void close(QWidget* page);

    // The module of the list that the arguments' "mid" names; none, with a log line naming the
    // screen, when the list holds no such module.
    static ModuleVmPtr moduleOf(const ScreenArgs& args, const char* screen);
    // Opens the editor registered under `name` for the module's item with that id (a new item when no
    // stored item has it) over `opener`, and completes when it is gone; nothing opens when no editor
    // can be built. `position`, the item's place in the stored list, tells apart items with one id.
    static QCoro::Task<void> openByName(QWidget* opener, QString name, QString mid, std::optional<int64_t> id,
                                        std::optional<int> position = std::nullopt);
    // The stored item whose id (the member `idOf`) is the arguments' "id": the one at the arguments'
    // "pos" when that one has the id, else the first with it; none without an "id" (a new item), and
    // none with `missing` set when no stored item has it.
    template <class T, class Owner, class Id>
    static std::optional<T> storedItem(const SharedList<T>& list, Id Owner::*idOf, const ScreenArgs& args,
                                       bool& missing) {
        missing = false;
        if (!args.values.contains(QStringLiteral("id"))) return std::nullopt;
        const int64_t id = args.values.value(QStringLiteral("id")).toLongLong();
        if (list) {
            const qsizetype at = args.values.value(QStringLiteral("pos"), -1).toLongLong();
            if (at >= 0 && at < static_cast<qsizetype>(list->size()) &&
                (*list)[static_cast<std::size_t>(at)].*idOf == id)
                return (*list)[static_cast<std::size_t>(at)];
            for (const T& item : *list)
                if (item.*idOf == id) return item;
        }
        missing = true;
        return std::nullopt;
    }

Q_SIGNALS:
    void gone();
};
