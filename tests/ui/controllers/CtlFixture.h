#pragma once

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "controllers/ControllerScreens.h"
#include "controllers/CtlParts.h"
#include "dialogs/HandlerPromptsUi.h"
#include "dialogs/OverlayDialog.h"
#include "dialogs/PickerDialog.h"
#include "handlers/HandlersFixture.h"
#include "l10n/LanguageResolver.h"
#include "theme/AppTheme.h"
#include "wids/AppNavigator.h"
#include "wids/AppScreens.h"

// The controllers, scenes and groups screens over the program's wiring (store, hub, command path,
// handlers, module list) and one fake module "M1" on 127.0.0.1 with four outputs, in a window with its
// own page stack. The handlers close pages on that stack; confirmations are answered by
// `dialogs.answer`, notices recorded.
class CtlFixture : public handlers_test::HandlersFixture {
public:
    void SetUp() override {
        HandlersFixture::SetUp();
        applyLanguage(QStringLiteral("en"));
        AppTheme::apply(false);
        window = std::make_unique<QWidget>();
        window->resize(480, 900);
        nav = new AppNavigator(window.get());
        nav->resize(480, 900);
        nav->setRoot(new QWidget);
        window->show();
        NavContext::setHost(window.get());
        registerControllerScreens(AppScreens::install(nav));
        HandlerPromptsUi::install();
        connectModule();
        putModule1();
        Json items = Json::array();
        for (int i = 0; i < 4; ++i) items.push_back(Json{{"i", i}, {"n", i == 1 ? "Pump" : ""}});
        putData("douts", Json{{"_c", 1}, {"items", items}});
        runTask(list->rebuild());
    }
    void TearDown() override {
        AppScreens::uninstall(nav);
        NavContext::setHost(nullptr);
        window.reset();
        QCoreApplication::processEvents();
        HandlersFixture::TearDown();
        applyLanguage(QStringLiteral("en"));
    }

    // Stores a collection of M1 and rebuilds the list, as a pushed collection would.
    void putItems(const char* kind, const Json& items) {
        putData(kind, Json{{"_c", 1}, {"items", items}});
        runTask(list->rebuild());
    }
    void open(const char* screen) {
        AppScreens::install(nav).open(QString::fromLatin1(screen), ScreenArgs{{}, {{"mid", "M1"}}});
        QCoreApplication::processEvents();
    }
    template <class P>
    P* waitPage() {
        P* found = nullptr;
        waitUntil([&] { return (found = qobject_cast<P*>(nav->top())) != nullptr; });
        return found;
    }
    template <class D>
    D* waitTop() {
        D* found = nullptr;
        waitUntil([&] {
            found = qobject_cast<D*>(OverlayDialog::top());
            return found && !found->isFinished();
        });
        return found;
    }
    // The shown widget of that name (a rebuilt page keeps its old widgets hidden until they go).
    template <class W = QWidget>
    static W* child(QWidget* in, const QString& name) {
        W* found = nullptr;
        // Rebuilt widgets show after the current event.
        waitUntil([&] {
            for (W* w : in->findChildren<W*>(name))
                if (w->isVisibleTo(in)) found = w;
            return found != nullptr;
        });
        return found;
    }
    // A click where a user's would land: on the innermost widget under the centre.
    static void click(QWidget* w) {
        ASSERT_TRUE(w);
        QPoint at = w->rect().center();
        QWidget* target = w;
        while (QWidget* inner = target->childAt(at)) {
            at = inner->mapFrom(target, at);
            target = inner;
        }
        QTest::mouseClick(target, Qt::LeftButton, {}, at);
    }
    // Picks the row of the picker on top.
    void pick(int row) {
        auto* picker = waitTop<PickerDialog>();
        ASSERT_TRUE(picker);
        click(picker->rowWidget(row));
    }
    // Types a name into the name dialog on top and saves it.
    void typeName(const QString& name) {
        auto* d = waitTop<CtlNameDialog>();
        ASSERT_TRUE(d);
        d->field()->setText(name);
        click(d->saveButton());
    }
    // The params of the requests of a method, without the local road's actor context.
    std::vector<Json> sent(const std::string& method) const {
        std::vector<Json> out;
        for (const Json& r : received(method)) {
            Json p = r.value("params", Json());
            if (p.is_object()) p.erase("_ac");
            out.push_back(p);
        }
        return out;
    }
    // Makes the module answer every controller, scene and group request with an error.
    void failAll() {
        for (const char* m : {"acs.upsert", "acs.del_by_id", "scenes.upsert", "scenes.del_by_id",
                              "scenes.run", "groups.upsert", "groups.del_by_id"})
            module->script.handlers[m] = [](const Json&) {
                return Json{{"error", {{"code", 1}, {"message", "refused"}}}};
            };
    }

    std::unique_ptr<QWidget> window;
    AppNavigator* nav = nullptr;
};
