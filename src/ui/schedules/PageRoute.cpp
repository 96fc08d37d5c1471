/*
 * Opens editor screens as routes on an app navigator and closes them again. openByName builds the
 * screen by its registry name from a "mid", an optional "id" and an optional "pos". If that fails
 * and an id was given, it builds the screen again with the mid alone. pushAndWait then pushes the
 * page on the navigator found for the opener and suspends until the page's destroyed signal
 * reaches a local PageRoute gate. close pops the page when it is the navigator's top page, and
 * otherwise closes it and schedules its deletion.
 */
#include "schedules/PageRoute.h"

#include <QCoroSignal>

#include "home/ModuleListModel.h"
#include "registry/Registry.h"
#include "utils/LogA.h"
#include "wids/AppNavigator.h"
#include "wids/AppScreens.h"

AppNavigator* PageRoute::navigatorFor(const QWidget* opener) {
    if (AppNavigator* nav = opener ? AppNavigator::of(opener) : nullptr) return nav;
    // Reached when there is no opener or the opener sits under no navigator; a registry that is
    // not AppScreens also gives null, and pushAndWait then deletes the page.
    auto* screens = dynamic_cast<AppScreens*>(ScreenRegistry::current());
    return screens ? screens->navigator() : nullptr;
}

QCoro::Task<void> PageRoute::pushAndWait(AppNavigator* nav, QWidget* page) {
    if (!nav) {
        delete page;
        co_return;
    }
    // The gate lives in the coroutine frame, and gone is emitted only through the page's destroyed
    // signal, so the await resumes when the page is deleted, whether popped or closed.
    PageRoute gate;
    connect(page, &QObject::destroyed, &gate, &PageRoute::gone);
    nav->push(page);
    co_await qCoro(&gate, &PageRoute::gone);
}

void PageRoute::close(QWidget* page) {
    AppNavigator* nav = AppNavigator::of(page);
    if (nav && nav->top() == page) {
        nav->pop();
        return;
    }
    page->close();
    page->deleteLater();
}

ModuleVmPtr PageRoute::moduleOf(const ScreenArgs& args, const char* screen) {
    const QString mid = args.values.value(QStringLiteral("mid")).toString();
    ModuleVmPtr module;
    if (auto* list = Registry::I().tryGet<ModuleListModel>(); list && !mid.isEmpty())
        module = list->findByMid(mid);
    if (!module)
        LogA::w(QStringLiteral("[Screens] %1 needs a module of the list").arg(QLatin1String(screen)));
    return module;
}

QCoro::Task<void> PageRoute::openByName(QWidget* opener, QString name, QString mid, std::optional<int64_t> id,
                                        std::optional<int> position) {
    QVariantMap values{{QStringLiteral("mid"), mid}};
    if (id) values.insert(QStringLiteral("id"), QVariant::fromValue<qlonglong>(*id));
    // "pos" is sent only together with an id, since storedItem reads it only after it has found an
    // "id".
    if (id && position) values.insert(QStringLiteral("pos"), *position);
    QWidget* editor = AppScreens::build(name, ScreenArgs{QString(), values});
    // A new item carries the id it will get, which nothing stores yet: the editor of a new item.
    if (!editor && id)
        editor = AppScreens::build(name, ScreenArgs{QString(), {{QStringLiteral("mid"), mid}}});
    if (!editor) co_return;
    QCoro::Task<void> showing = pushAndWait(navigatorFor(opener), editor);
    co_await std::move(showing);
}
