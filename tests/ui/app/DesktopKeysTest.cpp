#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QVBoxLayout>
#include <array>
#include <functional>

#include "automation/IFTTDetailsV.h"
#include "automation/ThenEditors.h"
#include "controllers/ACEditV.h"
#include "controllers/GroupEditV.h"
#include "controllers/SceneEditV.h"
#include "dialogs/OverlayDialog.h"
#include "editors/EditorPages.h"
#include "editors/module/DeviceSettingsV.h"
#include "editors/module/ModuleEditorScreens.h"
#include "home/HomeController.h"
#include "home/HomeView.h"
#include "models/GroupM.h"
#include "models/SceneM.h"
#include "modsettings/ModSettingsScreens.h"
#include "platform/Clock.h"
#include "schedules/SchedEditV.h"
#include "security/RFSensorEditV.h"
#include "security/SecurityWidgets.h"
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
        // The page has slid into its place.
        EXPECT_TRUE(waitUntil([&] { return nav->top() && nav->top()->pos() == QPoint(0, 0); }));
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
        // Once the link has had its first chance (the backend badge no longer waits for it).
        EXPECT_TRUE(waitUntil([] { return Registry::I().get<WsHub>().hasTriedRoads(); }, 15000));
        keepActive();
        return home;
    }

    // A key as the system hands it over: to the open popup's window, else to the active window, so that
    // shortcuts and popups get it as they do from a real keyboard.
    // After a back key on `page`, the second of two pages: kept, it is still on top and its title
    // bar's back arrow leaves; else it went. Either way only the first page stays.
    void expectKeptOrGone(QWidget* page, bool kept) {
        EXPECT_EQ(nav->depth(), kept ? 2 : 1);
        if (kept && nav->depth() == 2) {
            EXPECT_EQ(nav->top(), page);
            QTest::mouseClick(page->findChild<QWidget*>(QStringLiteral("appBarBack")), Qt::LeftButton);
            settle();
            EXPECT_EQ(nav->depth(), 1);
        }
        while (nav->depth() > 1) nav->pop();
        settle();
    }
    static void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* to = QApplication::activePopupWidget();
        if (!to) to = QApplication::activeWindow();
        ASSERT_TRUE(to && to->windowHandle());
        QTest::keyClick(to->windowHandle(), key, mods);
        settle();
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
    // A control by its object name (else its class), with its place among its parent's children of
    // that name when it has several: "module-detail-action[1]", "DeviceCard[0]".
    static QString identity(const QWidget* w) {
        const auto nameOf = [](const QObject* o) {
            return o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className())
                                             : o->objectName();
        };
        const QString name = nameOf(w);
        int index = 0;
        int same = 0;
        for (const QObject* sibling : w->parent()->children()) {
            if (!sibling->isWidgetType() || nameOf(sibling) != name) continue;
            if (sibling == w) index = same;
            ++same;
        }
        return same > 1 ? QStringLiteral("%1[%2]").arg(name).arg(index) : name;
    }
    static QStringList identities(const QList<QWidget*>& widgets) {
        QStringList out;
        for (const QWidget* w : widgets) out << identity(w);
        return out;
    }
    QWidget* openPage(int which) {
        return which == 0 ? openHome() : which == 1 ? openModulePage() : openEditor();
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

// A page holding every kind of control that takes keys of its own: a scroll area that takes the
// focus itself, a list, text fields, one with completion, a multi-line field and a tile moved with Alt
// and an arrow; and a sliding drawer.
struct KeyPage {
    CScaffold* frame = nullptr;
    QScrollArea* scroll = nullptr;
    QListWidget* list = nullptr;
    QLineEdit* field = nullptr;
    QLineEdit* completing = nullptr;
    QPlainTextEdit* notes = nullptr;
    QComboBox* choice = nullptr;
    GroupTile* tile = nullptr;
    bool tileMoved = false;
};

// An item of the list is being renamed in its own field.
bool renaming(const QListWidget* list) {
    const QList<QLineEdit*> editors = list->findChildren<QLineEdit*>();
    return std::any_of(editors.begin(), editors.end(), [](const QLineEdit* e) { return e->isVisible(); });
}

TEST_F(DesktopKeys, BackKeysGoBackWhereverTheFocusIsUnlessAControlOrPopupUsesTheKey) {
    struct Case {
        const char* name;
        const char* lang;
        std::function<QWidget*(KeyPage&)> focus;  // where the keyboard is
        std::function<void(KeyPage&)> prepare;    // what is open first
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        bool back;
        std::function<bool(KeyPage&)> keptBy;  // what took the key instead (when it stays)
    };
    const auto scroll = [](KeyPage& p) -> QWidget* { return p.scroll; };
    const auto list = [](KeyPage& p) -> QWidget* { return p.list; };
    const auto field = [](KeyPage& p) -> QWidget* { return p.field; };
    const auto completing = [](KeyPage& p) -> QWidget* { return p.completing; };
    const auto notes = [](KeyPage& p) -> QWidget* { return p.notes; };
    const auto tile = [](KeyPage& p) -> QWidget* { return p.tile; };
    const auto nothing = [](KeyPage&) {};
    const auto popupOpen = [](KeyPage& p) { return p.completing->completer()->popup()->isVisible(); };
    const Case cases[] = {
        {"scroll area, Escape", "en", scroll, nothing, Qt::Key_Escape, Qt::NoModifier, true, {}},
        {"scroll area, Alt+Left", "en", scroll, nothing, Qt::Key_Left, Qt::AltModifier, true, {}},
        {"scroll area, Alt+Right mirrored", "fa", scroll, nothing, Qt::Key_Right, Qt::AltModifier, true, {}},
        {"list, Alt+Left", "en", list, nothing, Qt::Key_Left, Qt::AltModifier, true, {}},
        {"list, Escape mirrored", "fa", list, nothing, Qt::Key_Escape, Qt::NoModifier, true, {}},
        {"text field, Escape", "en", field, nothing, Qt::Key_Escape, Qt::NoModifier, true, {}},
        {"text field, Alt+Right mirrored", "fa", field, nothing, Qt::Key_Right, Qt::AltModifier, true, {}},
        {"multi-line field, Escape", "en", notes, nothing, Qt::Key_Escape, Qt::NoModifier, true, {}},
        {"multi-line field, Alt+Left", "en", notes, nothing, Qt::Key_Left, Qt::AltModifier, true, {}},
        // Alt with the arrow pointing forward is not a back key.
        {"scroll area, Alt+Right", "en", scroll, nothing, Qt::Key_Right, Qt::AltModifier, false,
         [](KeyPage& p) { return p.scroll->hasFocus(); }},
        {"list, Alt+Left mirrored", "fa", list, nothing, Qt::Key_Left, Qt::AltModifier, false,
         [](KeyPage& p) { return p.list->hasFocus(); }},
        // The open completion list takes Escape and closes.
        {"completion list open, Escape", "en", completing,
         [](KeyPage& p) {
             QTest::keyClicks(p.completing, QStringLiteral("ga"));
             settle();
             ASSERT_TRUE(p.completing->completer()->popup()->isVisible());
         },
         Qt::Key_Escape, Qt::NoModifier, false, [popupOpen](KeyPage& p) { return !popupOpen(p); }},
        // An item of the list being renamed in place: Escape ends the renaming.
        {"list item being edited, Escape", "en", list,
         [](KeyPage& p) {
             p.list->setCurrentRow(0);
             p.list->editItem(p.list->item(0));
             settle();
             ASSERT_TRUE(renaming(p.list));
         },
         Qt::Key_Escape, Qt::NoModifier, false, [](KeyPage& p) { return !renaming(p.list); }},
        // An open combo box list takes Escape and closes.
        {"combo box list open, Escape", "en", [](KeyPage& p) -> QWidget* { return p.choice; },
         [](KeyPage& p) {
             p.choice->showPopup();
             settle();
             ASSERT_NE(QApplication::activePopupWidget(), nullptr);
         },
         Qt::Key_Escape, Qt::NoModifier, false, [](KeyPage&) { return !QApplication::activePopupWidget(); }},
        // A menu opened on the page takes Escape and closes.
        {"menu open, Escape", "en", field,
         [](KeyPage& p) {
             auto* menu = new QMenu(p.field);
             menu->addAction(QStringLiteral("Copy"));
             menu->popup(p.field->mapToGlobal(QPoint(0, 0)));
             ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
         },
         Qt::Key_Escape, Qt::NoModifier, false, [](KeyPage&) { return !QApplication::activePopupWidget(); }},
        // The sliding drawer closes first.
        {"drawer open, Escape", "en", field, [](KeyPage& p) { p.frame->openDrawer(); }, Qt::Key_Escape,
         Qt::NoModifier, false, [](KeyPage& p) { return !p.frame->isDrawerOpen(); }},
        // A tile moves with Alt and an arrow, in both directions.
        {"tile, Alt+Left", "en", tile, nothing, Qt::Key_Left, Qt::AltModifier, false,
         [](KeyPage& p) { return p.tileMoved; }},
        {"tile, Alt+Right mirrored", "fa", tile, nothing, Qt::Key_Right, Qt::AltModifier, false,
         [](KeyPage& p) { return p.tileMoved; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        applyLanguage(QString::fromLatin1(c.lang));
        settle();
        window->resize(700, 700);
        KeyPage p;
        auto* body = new QWidget;
        auto* lay = new QVBoxLayout(body);
        p.scroll = new QScrollArea;
        p.scroll->setFocusPolicy(Qt::StrongFocus);
        auto* wide = new QWidget;
        wide->setMinimumSize(2000, 2000);
        p.scroll->setWidget(wide);
        p.scroll->setFixedHeight(100);
        p.list = new QListWidget;
        p.list->addItems({QStringLiteral("Garden"), QStringLiteral("Gate")});
        p.list->item(0)->setFlags(p.list->item(0)->flags() | Qt::ItemIsEditable);
        p.field = new QLineEdit;
        p.completing = new QLineEdit;
        p.completing->setCompleter(
            new QCompleter({QStringLiteral("garden"), QStringLiteral("gate")}, p.completing));
        p.notes = new QPlainTextEdit;
        p.choice = new QComboBox;
        p.choice->addItems({QStringLiteral("Day"), QStringLiteral("Hour")});
        p.tile = new GroupTile(new QLabel(QStringLiteral("Pump")), 1);
        QObject::connect(p.tile, &GroupTile::moveRequested,
                         [&p](int from, int to) { p.tileMoved = from == 1 && to == 0; });
        for (QWidget* w : std::initializer_list<QWidget*>{p.scroll, p.list, p.field, p.completing, p.notes,
                                                          p.choice, p.tile})
            lay->addWidget(w);
        p.frame = new CScaffold(new CAppBar2(QStringLiteral("Keys")), body);
        p.frame->setDrawer(new QLabel(QStringLiteral("Drawer")));
        nav->push(p.frame);
        keepActive();
        ASSERT_EQ(nav->depth(), 2);
        ASSERT_TRUE(p.frame->appBar()->showsBackButton());
        c.focus(p)->setFocus();
        c.prepare(p);
        settle();
        press(c.key, c.mods);
        EXPECT_EQ(nav->depth(), c.back ? 1 : 2);
        if (c.keptBy) EXPECT_TRUE(c.keptBy(p));
        // What took the key did not take the page away: the next Escape goes back.
        if (!c.back && nav->depth() == 2) {
            c.focus(p)->setFocus();
            press(Qt::Key_Escape);
            EXPECT_EQ(nav->depth(), 1);
        }
        while (nav->depth() > 1) nav->pop();
        settle();
    }
}

// Escape and Alt with the back arrow never take an editor away from an edit not saved yet: the page
// and what was typed stay. Without an edit (or with the text typed back as it was) they go back; the
// title bar's back arrow leaves either way.
TEST_F(DesktopKeys, BackKeysKeepAnEditorThatHoldsUnsavedEdits) {
    enum Editor { name, schedule };
    struct Case {
        const char* name;
        const char* lang;
        Editor editor;
        std::function<void(QLineEdit*)> edit;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        bool back;
    };
    const auto none = [](QLineEdit*) {};
    const auto typed = [](QLineEdit* f) {
        f->end(false);
        QTest::keyClicks(f, QStringLiteral("7"));
    };
    const auto typedBack = [](QLineEdit* f) {
        f->end(false);
        QTest::keyClicks(f, QStringLiteral("7"));
        QTest::keyClick(f, Qt::Key_Backspace);
    };
    const auto cleared = [](QLineEdit* f) {
        f->selectAll();
        QTest::keyClick(f, Qt::Key_Backspace);
    };
    constexpr auto alt = Qt::AltModifier;
    constexpr auto plain = Qt::NoModifier;
    const Case cases[] = {
        {"name typed, Escape", "en", name, typed, Qt::Key_Escape, plain, false},
        {"name typed, Alt+Left", "en", name, typed, Qt::Key_Left, alt, false},
        {"name typed, Alt+Right mirrored", "fa", name, typed, Qt::Key_Right, alt, false},
        {"name cleared, Escape", "en", name, cleared, Qt::Key_Escape, plain, false},
        {"name typed back, Escape", "en", name, typedBack, Qt::Key_Escape, plain, true},
        {"name untouched, Escape", "en", name, none, Qt::Key_Escape, plain, true},
        {"name untouched, Alt+Left", "en", name, none, Qt::Key_Left, alt, true},
        {"period typed, Escape", "en", schedule, typed, Qt::Key_Escape, plain, false},
        {"period typed, Alt+Left", "en", schedule, typed, Qt::Key_Left, alt, false},
        // Not a period yet: the draft is unchanged, the field holds the typing.
        {"period cleared, Escape", "en", schedule, cleared, Qt::Key_Escape, plain, false},
        {"period typed back, Alt+Left", "en", schedule, typedBack, Qt::Key_Left, alt, true},
        {"schedule untouched, Escape", "en", schedule, none, Qt::Key_Escape, plain, true},
        {"schedule untouched, Alt+Left", "en", schedule, none, Qt::Key_Left, alt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        applyLanguage(QString::fromLatin1(c.lang));
        settle();
        QWidget* page = nullptr;
        QLineEdit* field = nullptr;
        if (c.editor == name) {
            page = openEditor();
            auto* editor = qobject_cast<DeviceSettingsV*>(page);
            ASSERT_TRUE(editor);
            ASSERT_TRUE(waitUntil([&] { return !editor->isLoading(); }));
            field = editor->nameField();
        } else {
            ScheduleM s{.id = 1,
                        .name = QStringLiteral("Lawn"),
                        .firstEpoch = Clock::nowMs() / 1000 + 600,
                        .period = 2 * 86400,
                        .enabled = true,
                        .type = SchedIntervalType::Periodic};
            s.zones = std::vector<ZoneM>{};
            auto* editor = new SchedEditV(s, list->findByMid(QStringLiteral("M1")));
            nav->push(editor);
            keepActive();
            page = editor;
            field = editor->periodField();
        }
        ASSERT_TRUE(field);
        field->setFocus();
        c.edit(field);
        const QString text = field->text();
        press(c.key, c.mods);
        EXPECT_EQ(nav->depth(), c.back ? 1 : 2);
        if (!c.back && nav->depth() == 2) {
            // The page and what was typed stay, and the keyboard is still in the field.
            EXPECT_EQ(nav->top(), page);
            EXPECT_EQ(field->text(), text);
            EXPECT_EQ(QApplication::focusWidget(), field);
            // The title bar's back arrow leaves without saving.
            QTest::mouseClick(page->findChild<QWidget*>(QStringLiteral("appBarBack")), Qt::LeftButton);
            settle();
            EXPECT_EQ(nav->depth(), 1);
        }
        while (nav->depth() > 1) nav->pop();
        settle();
    }
    applyLanguage(QStringLiteral("en"));
}

// The editors of a rule, a scene, a controller and a group work on a draft of their record, the RF
// sensor editor on its form and the switch action editor on its choices: edited (renamed through
// their name dialog, a name typed, another zone or output chosen), Escape and Alt+Left keep the page
// and the draft; untouched, or changed back to what they opened with, they go back.
TEST_F(DesktopKeys, BackKeysKeepAnItemEditorWithAnEditedDraft) {
    const auto rename = [this](const char* nameRow) {
        return [this, nameRow](QWidget* page) {
            auto* row = page->findChild<QWidget*>(QString::fromLatin1(nameRow));
            ASSERT_TRUE(row);
            QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
            ASSERT_TRUE(waitUntil([] { return OverlayDialog::top() != nullptr; }));
            auto* field = OverlayDialog::top()->findChild<QLineEdit*>();
            ASSERT_TRUE(field);
            field->selectAll();
            QTest::keyClicks(field, QStringLiteral("Renamed"));
            press(Qt::Key_Return);
            ASSERT_EQ(OverlayDialog::top(), nullptr);
            // The page rebuilt with the new name keeps the window active and the keyboard.
            EXPECT_EQ(QApplication::activeWindow(), window.get());
            EXPECT_TRUE(page->isAncestorOf(QApplication::focusWidget()));
        };
    };
    const auto sensorName = [](QWidget* page) { return qobject_cast<RFSensorEditV*>(page)->nameField(); };
    const auto typeName = [sensorName](QWidget* page) {
        QLineEdit* field = sensorName(page);
        field->setFocus();
        field->end(false);
        QTest::keyClicks(field, QStringLiteral("7"));
    };
    const auto zoneCards = [](QWidget* page) { return qobject_cast<RFSensorEditV*>(page)->zoneCards(); };
    // Clicks the chips of these outputs in turn.
    const auto choose = [](std::vector<int> outputs) {
        return [outputs](QWidget* page) {
            const std::vector<QPushButton*> chips = qobject_cast<IFTT_thenSwitchV*>(page)->outputChips();
            for (const int output : outputs) {
                ASSERT_LT(static_cast<size_t>(output), chips.size());
                QTest::mouseClick(chips[static_cast<size_t>(output)], Qt::LeftButton);
            }
        };
    };
    const auto shownOutput = [](QWidget* page) {
        return QString::number(qobject_cast<IFTT_thenSwitchV*>(page)->shownOutput().value_or(-1));
    };
    const auto rfSensor = [](ModuleVmPtr) {
        SSSensor sensor;
        sensor.rid = 4;
        sensor.c = 111222;
        sensor.name = QStringLiteral("Door");
        sensor.zone = SSSensorZone::perimeter;
        return new RFSensorEditV(sensor);
    };
    const auto switchAction = [](ModuleVmPtr m) {
        auto action = std::make_shared<ThenSwitch>();
        action->i = 0;
        action->s = 1;
        return new IFTT_thenSwitchV(action, m);
    };
    struct Editor {
        const char* name;
        std::function<QWidget*(ModuleVmPtr)> make;
        std::function<void(QWidget*)> edit;
        // The edit leaves a draft that differs from the one the page opened with.
        bool changes = true;
        // What the page shows of its draft; a key that keeps the page keeps it.
        std::function<QString(QWidget*)> draft = {};
    };
    const Editor editors[] = {
        {"rule",
         [](ModuleVmPtr m) {
             return new IFTTDetailsV(
                 IFTTM::fromMap(Json{{"n", "Rain"}, {"ifs", Json::array()}, {"thens", Json::array()}}), m);
         },
         rename("nameCard")},
        {"scene",
         [](ModuleVmPtr m) {
             return new SceneEditV(SceneM::fromMap(Json{{"n", "Evening"}}), m, {});
         },
         rename("nameRow")},
        {"controller",
         [](ModuleVmPtr m) {
             return new ACEditV(AutomaticControlM::fromMap(Json{{"n", "Heat"}, {"t", 1}}), m, {});
         },
         rename("nameRow")},
        {"group",
         [](ModuleVmPtr m) {
             return new GroupEditV(GroupM::fromMap(Json{{"n", "Pumps"}}), m, {});
         },
         rename("nameRow")},
        {"RF sensor", rfSensor, typeName, true,
         [sensorName](QWidget* page) { return sensorName(page)->text(); }},
        {"RF sensor, zone chosen", rfSensor,
         [zoneCards](QWidget* page) {
             ASSERT_GE(zoneCards(page).size(), 3u);
             QTest::mouseClick(zoneCards(page)[2], Qt::LeftButton);
         },
         true,
         [zoneCards](QWidget* page) {
             QStringList selected;
             for (const SelectionCard* card : zoneCards(page))
                 if (card->isSelected()) selected << card->title();
             return selected.join(QLatin1Char(','));
         }},
        {"switch action", switchAction, choose({1}), true, shownOutput},
        {"switch action, chosen back", switchAction, choose({2, 0}), false},
    };
    for (const Editor& e : editors)
        for (const bool edited : {true, false})
            for (const auto& [key, mods] :
                 {std::pair{Qt::Key_Escape, Qt::KeyboardModifiers(Qt::NoModifier)},
                  std::pair{Qt::Key_Left, Qt::KeyboardModifiers(Qt::AltModifier)}}) {
                SCOPED_TRACE(std::string(e.name) + (edited ? " edited, key " : " untouched, key ") +
                             std::to_string(key));
                QWidget* page = e.make(list->findByMid(QStringLiteral("M1")));
                nav->push(page);
                keepActive();
                if (edited) e.edit(page);
                ASSERT_FALSE(HasFatalFailure());
                const QString draft = e.draft ? e.draft(page) : QString();
                press(key, mods);
                const bool kept = edited && e.changes;
                if (kept && nav->depth() == 2 && e.draft) EXPECT_EQ(e.draft(page), draft);
                expectKeptOrGone(page, kept);
            }
}

// The settings editors whose draft is what their fields hold: a typed field keeps the page under
// Escape and Alt+Left (the back arrow still leaves); untouched, they go back.
TEST_F(DesktopKeys, BackKeysKeepASettingsEditorWithATypedField) {
    registerModSettingsScreens(AppScreens::install(nav));
    registerItemEditorScreens(AppScreens::install(nav));
    const struct {
        const char* name;
        std::optional<int64_t> id;
    } editors[] = {{"ModuleDoutsEV", 1}, {"MQTTEV", std::nullopt}};
    for (const auto& e : editors)
        for (const bool typed : {true, false})
            for (const auto& [key, mods] :
                 {std::pair{Qt::Key_Escape, Qt::KeyboardModifiers(Qt::NoModifier)},
                  std::pair{Qt::Key_Left, Qt::KeyboardModifiers(Qt::AltModifier)}}) {
                SCOPED_TRACE(std::string(e.name) + (typed ? " typed, key " : " untouched, key ") +
                             std::to_string(key));
                QVariantMap values{{QStringLiteral("mid"), QStringLiteral("M1")}};
                if (e.id) values.insert(QStringLiteral("id"), QVariant::fromValue<qlonglong>(*e.id));
                openScreen(QString::fromLatin1(e.name), ScreenArgs{QString(), values});
                keepActive();
                QWidget* page = nav->top();
                ASSERT_EQ(nav->depth(), 2);
                QLineEdit* field = nullptr;
                for (auto* f : page->findChildren<QLineEdit*>())
                    if (f->isVisibleTo(page) && f->isEnabled() && !field) field = f;
                ASSERT_TRUE(field);
                field->setFocus();
                if (typed) {
                    field->end(false);
                    QTest::keyClicks(field, QStringLiteral("7"));
                }
                const QString text = field->text();
                press(key, mods);
                if (typed && nav->depth() == 2) EXPECT_EQ(field->text(), text);
                expectKeptOrGone(page, typed);
            }
}

// After the loading veil or a dialog the keyboard is back on the control that had it, else on the
// page's first field, never on the back arrow: typing and the back keys work without a click.
TEST_F(DesktopKeys, TheKeyboardComesBackAfterTheVeilOrADialog) {
    struct Page {
        CScaffold* frame = nullptr;
        QPushButton* go = nullptr;
        QLineEdit* first = nullptr;
        QLineEdit* second = nullptr;
        OverlayDialog* dialog = nullptr;
    };
    const auto veil = [](Page& p, const std::function<void(Page&)>& meanwhile) {
        p.frame->setLoading(true);
        meanwhile(p);
        p.frame->setLoading(false);
    };
    const auto dialog = [this](Page& p, const std::function<void(Page&)>& meanwhile) {
        p.dialog = new OverlayDialog(window.get());
        p.dialog->open();
        ASSERT_TRUE(p.dialog->isAncestorOf(QApplication::focusWidget()));
        meanwhile(p);
        p.dialog->dismiss();
    };
    const auto nothing = [](Page&) {};
    struct Case {
        const char* name;
        std::function<QWidget*(Page&)> before;  // the control with the keyboard (nullptr: the frame)
        std::function<void(Page&, const std::function<void(Page&)>&)> cover;
        std::function<void(Page&)> meanwhile;
        std::function<QWidget*(Page&)> after;
    };
    const auto go = [](Page& p) -> QWidget* { return p.go; };
    const auto first = [](Page& p) -> QWidget* { return p.first; };
    const auto second = [](Page& p) -> QWidget* { return p.second; };
    const auto frame = [](Page&) -> QWidget* { return nullptr; };
    const Case cases[] = {
        {"veil over a field", second, veil, nothing, second},
        {"veil over a button", go, veil, nothing, go},
        {"veil, the field hidden meanwhile", second, veil, [](Page& p) { p.second->hide(); }, first},
        {"veil, the field disabled meanwhile", second, veil, [](Page& p) { p.second->setEnabled(false); },
         first},
        {"veil over the page's frame", frame, veil, nothing, first},
        // A dialog shown while the page loads keeps the keyboard; closed after the veil lifted, it
        // hands the keyboard to the field that had it before the veil.
        {"veil, a dialog over it closed later", second,
         [dialog](Page& p, const std::function<void(Page&)>&) {
             p.frame->setLoading(true);
             dialog(p, [](Page& q) {
                 q.frame->setLoading(false);
                 EXPECT_TRUE(q.dialog->isAncestorOf(QApplication::focusWidget()));
             });
         },
         nothing, second},
        {"a dialog opened, then the veil", second,
         [dialog](Page& p, const std::function<void(Page&)>&) {
             dialog(p, [](Page& q) {
                 q.frame->setLoading(true);
                 EXPECT_TRUE(q.dialog->isAncestorOf(QApplication::focusWidget()));
                 q.frame->setLoading(false);
             });
         },
         nothing, second},
        {"dialog over a field", second, dialog, nothing, second},
        {"dialog, the field deleted meanwhile", second, dialog, [](Page& p) { delete p.second; }, first},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Page p;
        auto* body = new QWidget;
        auto* lay = new QVBoxLayout(body);
        p.go = new QPushButton(QStringLiteral("Go"));
        p.first = new QLineEdit;
        p.second = new QLineEdit;
        for (QWidget* w : std::initializer_list<QWidget*>{p.go, p.first, p.second}) lay->addWidget(w);
        p.frame = new CScaffold(new CAppBar2(QStringLiteral("Keys")), body);
        nav->push(p.frame);
        keepActive();
        QWidget* before = c.before(p);
        (before ? before : p.frame)->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), before ? before : p.frame);
        c.cover(p, c.meanwhile);
        settle();
        QWidget* expected = c.after(p);
        EXPECT_EQ(QApplication::focusWidget(), expected);
        if (auto* field = qobject_cast<QLineEdit*>(expected)) {
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("42"));
            EXPECT_EQ(field->text(), QStringLiteral("42"));
        }
        press(Qt::Key_Escape);
        EXPECT_EQ(nav->depth(), 1);
        while (nav->depth() > 1) nav->pop();
        settle();
    }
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

// The exact order Tab takes on each page. Mirrored in Persian, the order is the same: the first
// control of a row is then the one at its right end.
TEST_F(DesktopKeys, TabTakesTheExpectedOrderOnEachPageInBothDirections) {
    const QStringList home{"home-menu",       "home-refresh",        "home-notifications",
                           "home-connection", "ModuleSectionHeader", "link-status-M1",
                           "DeviceCard[0]",   "DeviceCard[1]",       "DeviceCard[2]"};
    const QStringList modulePage{"appBarBack",
                                 "link-status-M1",
                                 "module-detail-action[0]",
                                 "module-detail-action[1]",
                                 "module-detail-action[2]",
                                 "module-detail-group-title",
                                 "DeviceCard[0]",
                                 "DeviceCard[1]",
                                 "DeviceCard[2]"};
    const QStringList editor{"appBarBack", "nodeName", "device-settings-save"};
    const struct {
        const char* lang;
        int page;
        QStringList order;
    } cases[] = {
        {"en", 0, home},       {"fa", 0, home},   {"en", 1, modulePage},
        {"fa", 1, modulePage}, {"en", 2, editor}, {"fa", 2, editor},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lang) + " page " + std::to_string(c.page));
        applyLanguage(QString::fromLatin1(c.lang));
        settle();
        QWidget* page = openPage(c.page);
        const QList<QWidget*> walk = tabWalk(page);
        EXPECT_EQ(identities(walk), c.order);
        // Shift+Tab walks the same way back.
        QList<QWidget*> back;
        for (int i = 0; i < walk.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            back.prepend(QApplication::focusWidget());
        }
        EXPECT_EQ(identities(back), identities(walk));
        while (nav->depth() > 1) nav->pop();
        settle();
    }
}

// How much of each side of a control changed between two pictures of its place in the window (taken
// with the ring's room around it): the share of the side, away from rounded corners, with a changed
// pixel in the band from the ring's outer edge to just inside the control. Top, bottom, left, right.
std::array<double, 4> sidesChanged(const QImage& a, const QImage& b) {
    constexpr int band = FocusRing::kOutset + 3;
    const auto differs = [&](int x, int y) {
        const QColor p = a.pixelColor(x, y);
        const QColor q = b.pixelColor(x, y);
        return std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue()) >
               60;
    };
    const int w = a.width();
    const int h = a.height();
    const auto share = [&](int length, const std::function<bool(int along, int in)>& changed) {
        const int corner = std::min(12 + FocusRing::kOutset, std::max(0, length / 2 - 1));
        int hit = 0;
        int all = 0;
        for (int t = corner; t < length - corner; ++t, ++all)
            for (int d = 0; d < band; ++d)
                if (changed(t, d)) {
                    ++hit;
                    break;
                }
        return all ? double(hit) / all : 0.0;
    };
    return {share(w, [&](int x, int d) { return differs(x, d); }),
            share(w, [&](int x, int d) { return differs(x, h - 1 - d); }),
            share(h, [&](int y, int d) { return differs(d, y); }),
            share(h, [&](int y, int d) { return differs(w - 1 - d, y); })};
}

// What the window shows at a control's place and the ring's room around it, whatever lies over it. A
// control at the window's edge has no room for the whole ring there, which counts as a ring cut off.
QImage shownAt(QWidget* w) {
    QWidget* window = w->window();
    const int out = FocusRing::kOutset;
    return window->grab(QRect(w->mapTo(window, QPoint(0, 0)), w->size()).adjusted(-out, -out, out, out))
        .toImage();
}

// Every control Tab reaches on home, the module page and an editor shows the ring, whole: all four
// sides of its place in the window change when the keyboard comes to it (text fields by their own
// focused border).
TEST_F(DesktopKeys, EveryControlTabReachesShowsTheWholeRing) {
    for (const char* lang : {"en", "fa"})
        for (int which : {0, 1, 2}) {
            applyLanguage(QString::fromLatin1(lang));
            settle();
            QWidget* page = openPage(which);
            auto* frame = page->findChild<CScaffold*>();
            if (!frame) frame = qobject_cast<CScaffold*>(page);
            ASSERT_NE(frame, nullptr);
            const QList<QWidget*> walk = tabWalk(page);
            ASSERT_FALSE(walk.isEmpty());
            for (QWidget* control : walk) {
                SCOPED_TRACE(std::string(lang) + " page " + std::to_string(which) + " " +
                             identity(control).toStdString());
                // Tab comes to the control (scrolling it into view when needed).
                for (int i = 0; i < 200 && QApplication::focusWidget() != control; ++i)
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                ASSERT_EQ(QApplication::focusWidget(), control);
                settle();
                const bool ownBorder = qobject_cast<QLineEdit*>(control) != nullptr;
                EXPECT_EQ(FocusRing::instance()->target(), ownBorder ? nullptr : control);
                const QImage focused = shownAt(control);
                // The keyboard leaves it without anything moving.
                frame->setFocus(Qt::OtherFocusReason);
                settle();
                const QImage left = shownAt(control);
                const std::array<double, 4> sides = sidesChanged(focused, left);
                for (int side = 0; side < 4; ++side) EXPECT_GE(sides[side], 0.9) << "side " << side;
                control->setFocus(Qt::TabFocusReason);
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
