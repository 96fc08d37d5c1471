#pragma once

#include <QTest>
#include <QWidget>
#include <memory>

#include "dialogs/OverlayDialog.h"
#include "handlers/HandlersFixture.h"
#include "l10n/LanguageResolver.h"
#include "theme/AppTheme.h"
#include "ui/ScreenWindow.h"
#include "wids/AppNavigator.h"

// The program's wiring with one fake module "M1" on a proved local socket (HandlersFixture), a shown
// window that hosts the sheets and dialogs, and a navigator the screens are pushed on.
class SecurityFixture : public handlers_test::HandlersFixture, protected ScreenWindow {
protected:
    void SetUp() override {
        HandlersFixture::SetUp();
        openWindow({480, 800}, Stack::pages);
    }
    void TearDown() override {
        closeWindow();
        HandlersFixture::TearDown();
    }

    // M1 in the store with the given configuration fields and a state, connected, in the module list.
    void startModule(const Json& config = Json::object()) {
        Json c = Json{{"type", 20}, {"nodeName", "Garden"}, {"v", "4.41+124"}};
        for (auto& [k, v] : config.items()) c[k] = v;
        putData("config", c);
        putState(Json::object());
        connectModule();
        runTask(list->rebuild());
    }

    ModuleVmPtr m1() const { return list->findByMid(QStringLiteral("M1")); }

    // The dialog on top, of the expected kind.
    template <class D>
    D* top() {
        return qobject_cast<D*>(OverlayDialog::top());
    }
    template <class D>
    D* waitForTop() {
        waitUntil([this] { return top<D>() != nullptr; });
        return top<D>();
    }
    // The page on top of the navigator, of the expected kind.
    template <class P>
    P* waitForPage() {
        waitUntil([this] { return qobject_cast<P*>(nav->top()) != nullptr; });
        return qobject_cast<P*>(nav->top());
    }
};
