#include <QAbstractButton>
#include <QApplication>
#include <QScrollArea>
#include <QSet>

#include "editors/module/ModuleEditorScreens.h"
#include "home/HomeController.h"
#include "home/HomeView.h"
#include "theme/FocusRing.h"
#include "ui/module/ModulePageFixture.h"
#include "wids/CScaffold.h"

// The keyboard works as on a desktop: Escape and Alt with the arrow pointing back go back on a page
// with a back arrow; Tab walks every control of a page in reading order, mirrored right to left;
// the control the keyboard is on shows a ring.

namespace module_test {
namespace {

class DesktopKeys : public ModulePageFixture {
protected:
    void SetUp() override {
        ModulePageFixture::SetUp();
        registerModuleEditorScreens(AppScreens::install(nav));
        publish(Json{{"nodeName", "North shed"}}, Json{{"douts", 1}},
                {{"douts", Json::array({Json{{"i", 0}}, Json{{"i", 1}}, Json{{"i", 2}}})}});
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // The window stays the active one (a page may show a passing window of its own).
    void keepActive() {
        settle();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    QWidget* openModulePage() {
        openScreen(QStringLiteral("ModuleDetailsV2"),
                   ScreenArgs{QStringLiteral("North shed"), {{QStringLiteral("mid"), QStringLiteral("M1")}}});
        keepActive();
        return nav->top();
    }
    QWidget* openEditor() {
        openScreen(
            QStringLiteral("DeviceSettingsV"),
            ScreenArgs{QStringLiteral("Module settings"), {{QStringLiteral("mid"), QStringLiteral("M1")}}});
        keepActive();
        return nav->top();
    }
    QWidget* openHome() {
        auto* home = new HomeView;
        nav->setRoot(home);
        EXPECT_TRUE(
            waitUntil([&] { return home->controller()->modulesLoaded() && !home->sections().isEmpty(); }));
        keepActive();
        return home;
    }

    // The controls a page's Tab reaches: shown, enabled and taking the focus by Tab.
    static QSet<QWidget*> focusable(QWidget* page) {
        QSet<QWidget*> out;
        for (QWidget* w : page->findChildren<QWidget*>())
            if ((w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && w->isVisible() && w->isEnabled() &&
                !qobject_cast<QScrollArea*>(w))
                out.insert(w);
        return out;
    }
    // Tab from the page's first control until the focus comes back to it.
    static QList<QWidget*> tabWalk(QWidget* page) {
        QList<QWidget*> seen;
        page->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* first = QApplication::focusWidget();
        for (QWidget* f = first; f && seen.size() < 200;) {
            seen << f;
            QTest::keyClick(f, Qt::Key_Tab);
            f = QApplication::focusWidget();
            if (f == first) break;
        }
        return seen;
    }
    static QRect placeOf(QWidget* w, QWidget* page) { return QRect(w->mapTo(page, QPoint(0, 0)), w->size()); }

    // Every control once; rows from the top; inside a row from the start side of the language.
    void expectReadingOrder(QWidget* page, Qt::LayoutDirection direction, bool rowsWithSeveral = true) {
        const QList<QWidget*> walk = tabWalk(page);
        ASSERT_FALSE(walk.isEmpty());
        EXPECT_EQ(QSet<QWidget*>(walk.begin(), walk.end()), focusable(page));
        EXPECT_EQ(walk.size(), QSet<QWidget*>(walk.begin(), walk.end()).size());
        int rowsStartingSideways = 0;
        for (qsizetype i = 1; i < walk.size(); ++i) {
            const QRect a = placeOf(walk[i - 1], page);
            const QRect b = placeOf(walk[i], page);
            const bool sameRow = b.center().y() >= a.top() && b.center().y() <= a.bottom() &&
                                 a.center().y() >= b.top() && a.center().y() <= b.bottom();
            if (!sameRow) {
                EXPECT_GT(b.center().y(), a.top()) << "a later row stands above: " << i;
                continue;
            }
            ++rowsStartingSideways;
            if (direction == Qt::LeftToRight)
                EXPECT_LT(a.left(), b.left()) << i;
            else
                EXPECT_GT(a.right(), b.right()) << i;
        }
        // Some row holds more than one control, so the sideways order was checked.
        if (rowsWithSeveral) EXPECT_GT(rowsStartingSideways, 0);
    }
};

TEST_F(DesktopKeys, BackKeysGoBackOnAPageWithABackArrow) {
    const struct {
        const char* lang;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        bool back;
    } cases[] = {
        {"en", Qt::Key_Escape, Qt::NoModifier, true},  {"en", Qt::Key_Left, Qt::AltModifier, true},
        {"en", Qt::Key_Right, Qt::AltModifier, false}, {"fa", Qt::Key_Escape, Qt::NoModifier, true},
        {"fa", Qt::Key_Right, Qt::AltModifier, true},  {"fa", Qt::Key_Left, Qt::AltModifier, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lang) + " key " + std::to_string(c.key));
        applyLanguage(QString::fromLatin1(c.lang));
        settle();
        QWidget* page = openModulePage();
        ASSERT_EQ(nav->depth(), 2);
        auto* bar = page->findChild<CAppBar2*>();
        ASSERT_TRUE(bar && bar->showsBackButton());
        // The page on top has the keyboard.
        ASSERT_TRUE(page->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == page);
        QTest::keyClick(QApplication::focusWidget(), c.key, c.mods);
        settle();
        EXPECT_EQ(nav->depth(), c.back ? 1 : 2);
        while (nav->depth() > 1) nav->pop();
        settle();
    }
    // The bottom page has no back arrow: Escape leaves it where it is.
    QTest::keyClick(nav->top(), Qt::Key_Escape);
    EXPECT_EQ(nav->depth(), 1);
}

TEST_F(DesktopKeys, TabWalksHomeTheModulePageAndAnEditorInReadingOrder) {
    for (const char* lang : {"en", "fa"}) {
        SCOPED_TRACE(lang);
        applyLanguage(QString::fromLatin1(lang));
        settle();
        const Qt::LayoutDirection dir = QLocale(QString::fromLatin1(lang)).textDirection();
        {
            SCOPED_TRACE("home");
            QWidget* home = openHome();
            expectReadingOrder(home, dir);
        }
        {
            SCOPED_TRACE("module page");
            QWidget* page = openModulePage();
            expectReadingOrder(page, dir);
            // The back arrow is the first control in both directions.
            auto* bar = page->findChild<CAppBar2*>();
            const QList<QWidget*> walk = tabWalk(page);
            ASSERT_FALSE(walk.isEmpty());
            EXPECT_TRUE(bar->isAncestorOf(walk.first()));
        }
        {
            SCOPED_TRACE("editor");
            QWidget* editor = openEditor();
            // One field under another.
            expectReadingOrder(editor, dir, false);
        }
        while (nav->depth() > 1) nav->pop();
        settle();
    }
}

TEST_F(DesktopKeys, TheKeyboardsControlShowsARingUntilAClick) {
    QWidget* page = openModulePage();
    ASSERT_NE(FocusRing::instance(), nullptr);
    const QList<QWidget*> walk = tabWalk(page);
    ASSERT_GT(walk.size(), 1);
    // After Tab the ring is on the focused control.
    EXPECT_EQ(FocusRing::instance()->target(), QApplication::focusWidget());
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(1, page->height() - 1));
    EXPECT_EQ(FocusRing::instance()->target(), nullptr);
}

}  // namespace
}  // namespace module_test
