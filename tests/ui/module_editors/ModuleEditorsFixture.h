#pragma once

#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <chrono>
#include <memory>

#include "dialogs/ConfirmationDialog.h"
#include "dialogs/OverlayDialog.h"
#include "handlers/HandlersFixture.h"
#include "l10n/LanguageResolver.h"
#include "ports/LocalPasswordPrompt.h"
#include "testkit/OpenPasswordPrompt.h"
#include "theme/AppTheme.h"
#include "ui/ScreenWindow.h"
#include "ui/TypeKeys.h"
#include "wids/AppNavigator.h"

namespace module_editors_test {

// The program's wiring with the fake module "M1" (handlers fixture) and a shown window that hosts
// the editors' own dialogs; the shared blocking dialogs and notices are recorded.
class ModuleEditorsFixture : public handlers_test::HandlersFixture, protected ScreenWindow {
protected:
    void SetUp() override {
        HandlersFixture::SetUp();
        openWindow({1000, 900});
    }
    void TearDown() override {
        closeWindow();
        HandlersFixture::TearDown();
    }

    // Shows a page inside the window at a width.
    template <class P>
    P* show(P* page, int width = 480) {
        page->setParent(window.get());
        page->resize(width, 900);
        page->show();
        QCoreApplication::processEvents();
        return page;
    }

    // Types text key by key, any script.
    static void typeText(QWidget* field, const QString& text) { typeKeys(field, text); }

    // Forgets the notices shown so far (a repeat of the same notice is then shown again).
    void clearNotices() {
        notices.shown.clear();
        AppNotice::resetForTests();
    }
    // Every notice text shown so far.
    QStringList shown() const { return notices.texts(); }
};

}  // namespace module_editors_test
