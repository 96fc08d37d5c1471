#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "dialogs/ConfirmationDialog.h"
#include "dialogs/OverlayDialog.h"
#include "handlers/HandlersFixture.h"
#include "l10n/LanguageResolver.h"
#include "schedules/ScheduleScreens.h"
#include "shell/AppLifecycle.h"
#include "theme/AppTheme.h"
#include "ui/ScreenWindow.h"
#include "wids/AppNavigator.h"
#include "wids/AppScreens.h"

// The schedule screens over the program's wiring (store, hub, command path, handlers, module list) and
// one fake module "M1" on 127.0.0.1, shown in a window with its own page stack. Confirmations are
// answered by `dialogs.answer`; information dialogs and notices are recorded (HandlersFixture).
class SchedScreensFixture : public handlers_test::HandlersFixture, protected ScreenWindow {
protected:
    void SetUp() override {
        HandlersFixture::SetUp();
        openWindow({480, 900}, Stack::pagesAndRegistry);
        registerScheduleScreens(*screens);
    }
    void TearDown() override {
        closeWindow();
        HandlersFixture::TearDown();
        applyLanguage(QStringLiteral("en"));
    }

    // The dialog on top, of the expected kind, once it is open.
    template <class D>
    D* waitTop() {
        D* found = nullptr;
        waitUntil([&] { return (found = qobject_cast<D*>(OverlayDialog::top())) != nullptr; });
        return found;
    }
    // The page on top, of the expected kind, once it is pushed.
    template <class P>
    P* waitPage() {
        P* found = nullptr;
        waitUntil([&] { return (found = qobject_cast<P*>(nav->top())) != nullptr; });
        return found;
    }
    static void pressEscapeOnTop() {
        if (OverlayDialog* top = OverlayDialog::top()) QTest::keyClick(top->panel(), Qt::Key_Escape);
    }
    // The shown widget of that name (a rebuilt page keeps its old widgets hidden until they go).
    template <class W = QWidget>
    static W* child(QWidget* in, const QString& name) {
        const auto all = in->findChildren<W*>(name);
        for (W* w : all)
            if (w->isVisibleTo(in)) return w;
        return all.isEmpty() ? nullptr : all.first();
    }
    static void click(QWidget* w) {
        ASSERT_TRUE(w);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }

    // Removes every record of M1, so that another protocol can be stored.
    void clearModule() {
        auto& db = Registry::I().get<IDb>();
        for (const char* store : {"configs", "states", "datas"})
            runTask(db.deleteDocs(QString::fromLatin1(store), FilterData{{"mid", "M1"}}));
        runTask(list->rebuild());
    }
    // A protocol-1 module with four outputs as the program stores it, and the list rebuilt.
    void putProtocol1(const Json& state = Json::object()) {
        putModule1(state);
        Json items = Json::array();
        for (int i = 0; i < 4; ++i) items.push_back(Json{{"i", i}, {"n", i == 1 ? "Pump" : ""}});
        putData("douts", Json{{"_c", 1}, {"items", items}});
        runTask(list->rebuild());
    }
    // A protocol-0 module with four relays.
    void putProtocol0(const Json& state = Json::object()) {
        runTask(Registry::I().get<IDb>().setData(
            QStringLiteral("configs"), Json{{"mid", "M1"}, {"type", 20}, {"nodeName", "Garden"}, {"rc", 4}},
            QStringLiteral("M1")));
        putState(state);
        runTask(list->rebuild());
    }
    ModuleVmPtr listed() const { return list->findByMid(QStringLiteral("M1")); }

    LifecycleSource lifecycle;
};
