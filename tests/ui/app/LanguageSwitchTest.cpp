#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>
#include <QXmlStreamReader>
#include <algorithm>
#include <tuple>

#include "account/AccountScreens.h"
#include "account/Auth.h"
#include "automation/IFTTHomeV.h"
#include "automation/IFT_ifV.h"
#include "automation/ScheduleM.h"
#include "cards/OneLineLabel.h"
#include "controllers/ControllerScreens.h"
#include "devices/DeviceScreens.h"
#include "dialogs/DurationSheet.h"
#include "editors/EditorPages.h"
#include "editors/module/ModuleEditorScreens.h"
#include "enroll/EnrollScreens.h"
#include "firmware/FirmwareScreens.h"
#include "home/DrawerV.h"
#include "home/HomeController.h"
#include "home/HomeScreens.h"
#include "home/HomeView.h"
#include "modsettings/ModSettingsScreens.h"
#include "notifications/NotificationScreens.h"
#include "platform/Clock.h"
#include "platform/PrefContainer.h"
#include "schedules/ScheduleScreens.h"
#include "security/SecurityScreens.h"
#include "support/SupportScreens.h"
#include "testkit/RepoRoot.h"
#include "ui/UiFixture.h"
#include "ui/module/ModulePageFixture.h"
#include "wids/AppCard.h"
#include "wids/CScaffold.h"
#include "wids/ClampedLabel.h"
#include "wids/FormFields.h"
#include "wids/LanguageFollower.h"

// A change of language reaches every open screen at once: home (in both section forms), its drawer,
// a module page, its settings, controllers and schedules show no text of the language before and
// read as they do when opened afresh in the new one, names stay as their user typed them, and the
// windows turn with the direction of the new one.

namespace module_test {
namespace {

// The translations of one language as the i18n files hold them: context, source and comment to text.
using Catalogue = QHash<QString, QString>;

Catalogue readCatalogue(const QString& lang) {
    Catalogue out;
    const QDir dir(repoRoot() + QStringLiteral("/i18n"));
    for (const QFileInfo& f : dir.entryInfoList({QStringLiteral("*_") + lang + QStringLiteral(".ts")})) {
        QFile file(f.absoluteFilePath());
        if (!file.open(QIODevice::ReadOnly)) continue;
        QXmlStreamReader xml(&file);
        QString context, source, comment;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement()) continue;
            if (xml.name() == QLatin1String("name")) {
                context = xml.readElementText();
            } else if (xml.name() == QLatin1String("message")) {
                source.clear();
                comment.clear();
            } else if (xml.name() == QLatin1String("source")) {
                source = xml.readElementText();
            } else if (xml.name() == QLatin1String("comment")) {
                comment = xml.readElementText();
            } else if (xml.name() == QLatin1String("translation")) {
                const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                if (!text.isEmpty()) out.insert(context + QChar(0x1F) + source + QChar(0x1F) + comment, text);
            }
        }
    }
    return out;
}

// English is the source text of every entry.
Catalogue englishOf(const Catalogue& any) {
    Catalogue out;
    for (auto it = any.begin(); it != any.end(); ++it)
        out.insert(it.key(), it.key().section(QChar(0x1F), 1, 1));
    return out;
}

// The texts of the language before that read otherwise in the new one: whole texts, and texts with
// places (%1) as patterns with enough fixed text to be told apart.
struct Leftovers {
    QSet<QString> texts;
    std::vector<QRegularExpression> patterns;
};

Leftovers leftoversOf(const Catalogue& before, const Catalogue& after) {
    Leftovers out;
    QSet<QString> valid;
    for (const QString& t : after) valid.insert(t);
    static const QRegularExpression place(QStringLiteral("%[1-9]"));
    for (auto it = before.begin(); it != before.end(); ++it) {
        const QString& old = it.value();
        if (old == after.value(it.key(), old) || valid.contains(old)) continue;
        if (!old.contains(place)) {
            out.texts.insert(old);
            continue;
        }
        QString fixed = old;
        fixed.remove(place);
        if (fixed.trimmed().size() < 4) continue;
        QString re;
        for (const QString& part : old.split(place))
            re += QRegularExpression::escape(part) + QStringLiteral("(.+)");
        re.chop(4);
        out.patterns.emplace_back(QStringLiteral("^") + re + QStringLiteral("$"));
    }
    return out;
}

// A line that begins or ends with a whole text of the language before, joined to a value or another
// text ("Scene 7", "User +98…").
bool joinsAnOldText(const QString& line, const Leftovers& old) {
    for (const QString& t : old.texts) {
        if (t.trimmed().size() < 4 || line.size() <= t.size()) continue;
        const bool endsAtABreak = !t.back().isLetterOrNumber() || !line.at(t.size()).isLetterOrNumber();
        if (line.startsWith(t) && endsAtABreak) return true;
        const bool startsAtABreak =
            !t.front().isLetterOrNumber() || !line.at(line.size() - t.size() - 1).isLetterOrNumber();
        if (line.endsWith(t) && startsAtABreak) return true;
    }
    return false;
}

// The texts a user sees on a page, each with its widget: labels, buttons, hints and tool tips of its
// shown widgets.
std::vector<std::pair<QWidget*, QString>> shownTextsOf(QWidget* page) {
    std::vector<std::pair<QWidget*, QString>> out;
    QList<QWidget*> widgets = page->findChildren<QWidget*>();
    widgets.prepend(page);
    for (QWidget* w : widgets) {
        if (w != page && !w->isVisibleTo(page)) continue;
        QStringList texts{w->toolTip()};
        if (auto* one = qobject_cast<OneLineLabel*>(w))
            texts << one->fullText();
        else if (auto* l = qobject_cast<QLabel*>(w))
            texts << l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            texts << b->text();
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            texts << e->placeholderText();
        for (const QString& t : texts)
            if (!t.isEmpty()) out.emplace_back(w, t);
    }
    return out;
}

QStringList shownTexts(QWidget* page) {
    QStringList out;
    for (const auto& [w, t] : shownTextsOf(page)) out << t;
    return out;
}

// A schedule every two days from an hour on, running these outputs.
ScheduleM lawnSchedule(std::vector<ZoneM> zones) {
    ScheduleM schedule{.id = 1,
                       .name = QStringLiteral("Lawn"),
                       .firstEpoch = Clock::nowMs() / 1000 + 3600,
                       .period = 2 * 86400,
                       .enabled = true,
                       .type = SchedIntervalType::Periodic};
    schedule.zones = std::move(zones);
    return schedule;
}

// The forms of home: module sections as they were, redesigned, and the dashboard.
enum class HomeForm { classic, redesigned, dashboard };

class LanguageSwitch : public ModulePageFixture, public ::testing::WithParamInterface<HomeForm> {
protected:
    void SetUp() override {
        ModulePageFixture::SetUp();
        LanguageFollower::install();
        AppScreens& registry = AppScreens::install(nav);
        registerModuleEditorScreens(registry);
        registerModuleScreens(registry);
        registerControllerScreens(registry);
        registerScheduleScreens(registry);
        runTask(PrefContainer::open(QString::fromLatin1(PrefContainer::kDefault)))
            ->write(QStringLiteral("app_state"),
                    GetParam() == HomeForm::dashboard
                        ? Json{{"home_ui_mode", "dashboardPreview"}}
                        : Json{{"module_section_redesign", GetParam() == HomeForm::redesigned}});
        // A signed-in user: the drawer shows the phone after a caption.
        UserModel user;
        user.uid = QStringLiteral("u1");
        user.phone = QStringLiteral("+100");
        Registry::I().get<Auth>().setCurrentUser(user);
        // The module, outputs and a controller are named like texts the program shows itself: the
        // module page's "History" in English, Persian and Arabic, an unnamed output's "Output 9", a
        // number in Persian and in Latin digits, another controller's "Controller 2". The other
        // outputs, the scene, a controller and the schedule's outputs are unnamed or empty, so what
        // the program shows for them is its own.
        Json douts = Json::array();
        for (int i = 0; i < 4; ++i) douts.push_back(Json{{"i", i}});
        for (std::size_t i = 1; i < std::size(kNames); ++i)
            douts.push_back(Json{{"i", static_cast<int>(i) + 3}, {"n", kNames[i]}});
        const ScheduleM schedule = lawnSchedule({});
        publish(
            Json{{"nodeName", kNames[0]}}, Json{{"douts", 1}},
            {{"douts", douts},
             {"scenes", Json::array({Json{{"i", 7}, {"o", Json::array()}}})},
             {"acs", Json::array({Json{{"i", 5}, {"e", 0}, {"t", 1}, {"i1", 2}, {"i2", 0}},
                                  Json{{"i", 3}, {"n", "Controller 2"}, {"e", 1}, {"t", 1}, {"s", 21.5}}})},
             {"scheds", Json::array({schedule.toMap()})}});
    }

    // Names given by a user that read like texts of the program, in each language.
    static constexpr const char* kNames[] = {"History", "تاریخچه", "السجل", "Output 9", "۱۲", "12"};
    static constexpr const char* kControllerName = "Controller 2";

    // The pages the test keeps open, over home: by name with their arguments.
    static std::vector<std::pair<QString, ScreenArgs>> openedPages() {
        const QVariantMap module{{QStringLiteral("mid"), QStringLiteral("M1")}};
        return {{QStringLiteral("ModuleDetailsV2"), ScreenArgs{QString::fromUtf8(kNames[0]), module}},
                {QStringLiteral("DeviceSettingsV"), ScreenArgs{QStringLiteral("Module settings"), module}},
                {QStringLiteral("ACsV"), ScreenArgs{QString(), module}},
                {QStringLiteral("SchedHomeV"), ScreenArgs{QString(), module}}};
    }
};

// The shown widgets of the open pages whose text is one of the names, with that text; `own` those that
// are the module page's own actions.
struct NamedWidgets {
    std::vector<std::pair<QPointer<QWidget>, QString>> names;
    std::vector<QPointer<QWidget>> own;
};

NamedWidgets widgetsShowing(const QList<QWidget*>& pages, const QSet<QString>& names) {
    NamedWidgets out;
    for (QWidget* page : pages)
        for (const auto& [w, text] : shownTextsOf(page)) {
            if (!names.contains(text)) continue;
            bool action = false;
            for (QWidget* p = w; p && p != page && !action; p = p->parentWidget())
                action = p->objectName() == QLatin1String("module-detail-action");
            if (action)
                out.own.emplace_back(w);
            else
                out.names.emplace_back(w, text);
        }
    return out;
}

// The text of a widget that shows one.
QString textOf(QWidget* w) {
    if (auto* one = qobject_cast<OneLineLabel*>(w)) return one->fullText();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    return {};
}

// The texts of a page, in an order that does not depend on how it was made.
QStringList sortedTexts(QWidget* page) {
    QStringList out = shownTexts(page);
    out.sort();
    return out;
}

// What one list has that the other lacks, each text once per time it is missing.
QStringList missingFrom(const QStringList& have, QStringList from) {
    QStringList out;
    for (const QString& t : have)
        if (!from.removeOne(t)) out << t;
    return out;
}

// The names a page shows (outside the module page's own actions), as often as it shows each.
QStringList namesOn(QWidget* page, const QSet<QString>& names) {
    QStringList out;
    for (const auto& [w, text] : shownTextsOf(page)) {
        bool action = false;
        for (QWidget* p = w; p && p != page && !action; p = p->parentWidget())
            action = p->objectName() == QLatin1String("module-detail-action");
        if (names.contains(text) && !action) out << text;
    }
    out.sort();
    return out;
}

// Home has read the modules and shows them, in sections or on the dashboard.
bool homeShowsModules(HomeView* home) {
    return home->controller()->modulesLoaded() && (!home->sections().isEmpty() || home->dashboard());
}

TEST_P(LanguageSwitch, EveryOpenScreenTakesTheNewLanguageAndDirection) {
    window->resize(1200, 900);
    nav->resize(window->size());
    auto* home = new HomeView;
    nav->setRoot(home);
    ASSERT_TRUE(waitUntil([&] { return homeShowsModules(home); }));
    settle();
    ASSERT_TRUE(home->scaffold()->hasPermanentDrawer());
    ASSERT_TRUE(home->drawer()->findChild<QLabel*>(QStringLiteral("drawer-phone")));
    // The dashboard builds its tiles again on a change of language, and makes them only where they
    // are seen: it stays in view, the pages over home are seen with the other forms.
    const bool dashboard = GetParam() == HomeForm::dashboard;
    const auto opened = dashboard ? std::vector<std::pair<QString, ScreenArgs>>{} : openedPages();
    for (const auto& [name, args] : opened) {
        openScreen(name, args);
        settle();
    }
    ASSERT_EQ(nav->depth(), 1 + static_cast<int>(opened.size()));
    QList<QWidget*> pages;
    for (int i = 0; i < nav->depth(); ++i) pages << nav->pageAt(i);
    QSet<QString> names{QString::fromLatin1(kControllerName)};
    for (const char* n : kNames) names.insert(QString::fromUtf8(n));
    const NamedWidgets named = widgetsShowing(pages, names);
    // Each name is shown: the module's on home, every output's on the module page, the controller's on
    // its page; and the module page's own "History" reads like the first one.
    const auto shownOn = [&](const QString& n, QWidget* page) {
        return std::any_of(named.names.begin(), named.names.end(), [&](const auto& w) {
            return w.second == n && (w.first == page || page->isAncestorOf(w.first));
        });
    };
    ASSERT_TRUE(shownOn(QString::fromUtf8(kNames[0]), pages[0]));
    if (!dashboard) {
        for (const char* n : kNames) ASSERT_TRUE(shownOn(QString::fromUtf8(n), pages[1])) << n;
        ASSERT_TRUE(shownOn(QString::fromLatin1(kControllerName), pages[3]));
        ASSERT_FALSE(named.own.empty());
    }
    std::vector<QStringList> namesBefore;
    for (QWidget* page : pages) namesBefore.push_back(namesOn(page, names));

    const Catalogue de = readCatalogue(QStringLiteral("de"));
    const Catalogue fa = readCatalogue(QStringLiteral("fa"));
    const Catalogue ar = readCatalogue(QStringLiteral("ar"));
    ASSERT_FALSE(fa.isEmpty());
    const Catalogue en = englishOf(fa);
    const struct {
        const char* lang;
        const Catalogue* before;
        const Catalogue* after;
        Qt::LayoutDirection direction;
    } steps[] = {{"fa", &en, &fa, Qt::RightToLeft},
                 {"ar", &fa, &ar, Qt::RightToLeft},
                 {"de", &ar, &de, Qt::LeftToRight},
                 {"en", &de, &en, Qt::LeftToRight}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.lang);
        applyLanguage(QString::fromLatin1(step.lang));
        settle();
        const Leftovers old = leftoversOf(*step.before, *step.after);
        // The names stay as their user wrote them, where they stood (a dashboard builds its tiles
        // again, so there each page shows them as often as before), while the page's own text that
        // read like one of them takes the new language.
        for (const auto& [w, name] : named.names)
            if (w) EXPECT_EQ(textOf(w), name) << w->metaObject()->className();
        for (int i = 0; i < nav->depth(); ++i)
            EXPECT_EQ(namesOn(nav->pageAt(i), names), namesBefore[static_cast<std::size_t>(i)])
                << nav->pageAt(i)->metaObject()->className();
        for (const QPointer<QWidget>& w : named.own) {
            ASSERT_TRUE(w);
            EXPECT_EQ(textOf(w), ModuleDetailsV2::tr("History"));
        }
        for (int i = 0; i < nav->depth(); ++i) {
            QWidget* page = nav->pageAt(i);
            for (const QString& text : shownTexts(page)) {
                for (const QString& line : text.split(QLatin1Char('\n'))) {
                    if (names.contains(line)) continue;
                    EXPECT_FALSE(old.texts.contains(line))
                        << page->metaObject()->className() << ": \"" << line.toStdString() << "\"";
                    EXPECT_FALSE(joinsAnOldText(line, old))
                        << page->metaObject()->className() << ": \"" << line.toStdString() << "\"";
                    for (const QRegularExpression& p : old.patterns)
                        EXPECT_FALSE(p.match(line).hasMatch())
                            << page->metaObject()->className() << ": \"" << line.toStdString() << "\" is \""
                            << p.pattern().toStdString() << "\"";
                }
            }
            EXPECT_EQ(page->layoutDirection(), step.direction) << page->metaObject()->className();
            // A title that is not centred stands at the start side.
            const Qt::Alignment start =
                Qt::AlignAbsolute | (step.direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
            for (CAppBar2* bar : page->findChildren<CAppBar2*>()) {
                auto* title = qobject_cast<QLabel*>(bar->titleWidget());
                if (!title || bar->titleCentred()) continue;
                EXPECT_EQ(title->alignment() & Qt::AlignHorizontal_Mask, start)
                    << page->metaObject()->className();
            }
        }
        EXPECT_EQ(window->layoutDirection(), step.direction);
        // The permanent drawer stands at the start side.
        QWidget* drawer = home->drawer();
        EXPECT_EQ(drawer->layoutDirection(), step.direction);
        const int drawerX = drawer->mapTo(home, QPoint(0, 0)).x();
        if (step.direction == Qt::RightToLeft)
            EXPECT_GT(drawerX, home->width() / 2);
        else
            EXPECT_LT(drawerX, home->width() / 2);

        // Every page shows what the same page opened afresh in this language shows, digits included.
        QWidget fresh;
        fresh.resize(window->size());
        auto* freshNav = new AppNavigator(&fresh);
        freshNav->resize(fresh.size());
        auto* freshHome = new HomeView;
        freshNav->setRoot(freshHome);
        fresh.show();
        ASSERT_TRUE(waitUntil([&] { return homeShowsModules(freshHome); }));
        for (const auto& [name, args] : opened) {
            QWidget* page = AppScreens::build(name, args);
            ASSERT_TRUE(page) << name.toStdString();
            freshNav->push(page);
            settle();
        }
        ASSERT_EQ(freshNav->depth(), nav->depth());
        // The pages opened afresh may still be reading what they show.
        waitUntil([&] {
            for (int i = 0; i < nav->depth(); ++i)
                if (sortedTexts(nav->pageAt(i)) != sortedTexts(freshNav->pageAt(i))) return false;
            return true;
        });
        for (int i = 0; i < nav->depth(); ++i) {
            const QStringList shown = sortedTexts(nav->pageAt(i));
            const QStringList anew = sortedTexts(freshNav->pageAt(i));
            EXPECT_TRUE(shown == anew)
                << nav->pageAt(i)->metaObject()->className() << "\n  only after the switch: "
                << missingFrom(shown, anew).join(QStringLiteral(" | ")).toStdString()
                << "\n  only when opened afresh: "
                << missingFrom(anew, shown).join(QStringLiteral(" | ")).toStdString();
        }
    }
}

// A number an open sheet shows takes the digits of each next language at once: the sheet writes it
// again from its value.
class LanguageSwitchNumbers : public UiFixture {};

class LanguageFollowing : public UiFixture {};

// Every way a widget follows the language by itself: a text set whole from a translation takes the
// new language's; the same words given as a name, and a text with a value filled in, stay.
TEST_F(LanguageFollowing, WidgetsFollowOnlyTextsHandedOutWhole) {
    LanguageFollower::install();
    const auto phrase = [] { return QCoreApplication::translate("RelativeTime", "a moment ago"); };
    const auto filled = [] { return QCoreApplication::translate("DeviceCard", "Output %1").arg(9); };
    const QString name = QString::fromUtf8(phrase().toUtf8());  // the same words, the user's own string
    // What a widget shows now, and what it shows after a change: its text in the language of the
    // time when it follows, else the text as it was.
    struct Shown {
        std::string what;
        std::function<QString()> text;
        std::function<QString()> expected;
    };
    std::vector<Shown> shown;
    for (const auto& [kind, given, follows] :
         {std::tuple{"translated", phrase(), true}, std::tuple{"name", name, false},
          std::tuple{"filled", filled(), false}}) {
        const auto as = [&, given = given, follows = follows](std::function<QString(const QString&)> form) {
            const QString before = form(given);
            return follows ? std::function<QString()>([phrase, form] { return form(phrase()); })
                           : std::function<QString()>([before] { return before; });
        };
        const auto whole = [](const QString& t) { return t; };
        auto* label = new QLabel(given, window.get());
        shown.push_back({std::string(kind) + " label", [label] { return label->text(); }, as(whole)});
        auto* one = new OneLineLabel(given, window.get());
        shown.push_back({std::string(kind) + " one line", [one] { return one->fullText(); }, as(whole)});
        auto* clamped = new ClampedLabel(given, 2, window.get());
        shown.push_back({std::string(kind) + " clamped", [clamped] { return clamped->text(); }, as(whole)});
        auto* edit = new QLineEdit(window.get());
        edit->setPlaceholderText(given);
        edit->setText(name);
        shown.push_back({std::string(kind) + " hint", [edit] { return edit->placeholderText(); }, as(whole)});
        shown.push_back(
            {std::string(kind) + " typed", [edit] { return edit->text(); }, [name] { return name; }});
        auto* heading = new QLabel(window.get());
        followCapitalHeading(heading, given);
        shown.push_back({std::string(kind) + " heading", [heading] { return heading->text(); },
                         as([](const QString& t) { return t.toUpper(); })});
        auto* row = new InfoRow(QStringLiteral("info"), given, QStringLiteral("7"), window.get());
        shown.push_back({std::string(kind) + " caption",
                         [row] {
                             for (QLabel* l : row->findChildren<QLabel*>())
                                 if (l->text().endsWith(QStringLiteral(": "))) return l->text();
                             return QString();
                         },
                         as([](const QString& t) { return t + QStringLiteral(": "); })});
    }
    for (const char* lang : {"fa", "ar", "de", "en"}) {
        SCOPED_TRACE(lang);
        applyLanguage(QString::fromLatin1(lang));
        QCoreApplication::processEvents();
        for (const Shown& s : shown) EXPECT_EQ(s.text(), s.expected()) << s.what;
    }
}

TEST_F(LanguageSwitchNumbers, AShownNumberTakesTheDigitsOfEachNewLanguage) {
    LanguageFollower::install();
    applyLanguage(QStringLiteral("fa"));
    QCoreApplication::processEvents();
    auto task = dEditDuration(std::chrono::seconds(3600 + 23 * 60 + 45));
    auto* sheet = top<DurationSheet>();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->readout()->text(), QStringLiteral("۰۱:۲۳:۴۵"));
    // A number box writes in the locale its window hands down.
    auto* box = new QSpinBox(window.get());
    box->setValue(12);
    box->show();
    EXPECT_EQ(box->text(), QStringLiteral("۱۲"));
    const struct {
        const char* lang;
        const char* readout;
        const char* box;
    } steps[] = {{"ar", "٠١:٢٣:٤٥", "١٢"},
                 {"fa", "۰۱:۲۳:۴۵", "۱۲"},
                 {"en", "01:23:45", "12"},
                 {"de", "01:23:45", "12"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.lang);
        applyLanguage(QString::fromLatin1(step.lang));
        QCoreApplication::processEvents();
        EXPECT_EQ(sheet->readout()->text(), QString::fromUtf8(step.readout));
        EXPECT_EQ(box->text(), QString::fromUtf8(step.box));
    }
    QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(runTask(std::move(task)), std::nullopt);
}

// Every page a module opens, once open, reads after each change of language as it reads when opened
// afresh in that language: its texts, digits included, are made again from its data.
struct ModulePage {
    const char* name;
    std::optional<int64_t> id;  // the item an editor opens
    QVariantMap more;           // what else the page opens with
};

class ModulePagesLanguage : public ModulePageFixture, public ::testing::WithParamInterface<ModulePage> {
protected:
    void SetUp() override {
        ModulePageFixture::SetUp();
        LanguageFollower::install();
        AppScreens& registry = AppScreens::install(nav);
        registerFirmwareScreens(registry);
        registerRuleScreens(registry);
        registerModuleEditorScreens(registry);
        registerScheduleScreens(registry);
        registerControllerScreens(registry);
        registerSecurityScreens(registry);
        registerItemEditorScreens(registry);
        registerDeviceScreens(registry);
        registerModuleScreens(registry);
        registerNotificationScreens(registry);
        registerModSettingsScreens(registry);
        registerRuleListScreens(registry);
        registerAccountScreens(registry);
        registerSupportScreens(registry);
        registerEnrollScreens(registry);
        registerHomeScreens(registry);
        const ScheduleM schedule =
            lawnSchedule({ZoneM{.subNodeId = 1, .duration = 300, .delay = 0, .cmd = 1}});
        publish(Json{{"nodeName", "Garden"}},
                Json{{"douts", 1},
                     {"dins", 0},
                     {"sensors", Json::array({Json{{"i", 2}, {"values", Json::array({22.5})}},
                                              Json{{"i", 9}, {"values", Json::array({12.5})}}})}},
                {{"douts", Json::array({Json{{"i", 0}}, Json{{"i", 1}, {"n", "Output 9"}}})},
                 {"dins", Json::array({Json{{"i", 0}}, Json{{"i", 1}, {"n", "۱۲"}}})},
                 {"sensors", Json::parse(R"([{"i":2,"n":"Air","values":[{"n":"T","t":2}]},
                                             {"i":9,"n":"Dew","p":50,"values":[{"n":"T","t":2}]}])")},
                 {"scenes", Json::array({Json{{"i", 7}, {"o", Json::array()}}})},
                 {"groups", Json::parse(R"([{"i":1,"items":[{"i":0,"t":1},{"i":2,"t":3,"i2":0}]}])")},
                 {"acs", Json::array({Json{{"i", 5}, {"e", 0}, {"t", 1}, {"i1", 2}, {"i2", 0}}})},
                 {"ifts", Json::parse(R"([{"i":1,"ifs":[[{"t":40,"i":0,"i2":null,"v":1.0,"to":5}]],
                                        "thens":[{"t":1,"i":1,"s":1,"dur":10,"del":2}],"e":1}])")},
                 {"scheds", Json::array({schedule.toMap()})}});
    }

    ScreenArgs args() const {
        QVariantMap values{{QStringLiteral("mid"), QStringLiteral("M1")}};
        if (GetParam().id)
            values.insert(QStringLiteral("id"), QVariant::fromValue<qlonglong>(*GetParam().id));
        values.insert(GetParam().more);
        return ScreenArgs{QStringLiteral("Garden"), values};
    }
};

TEST_P(ModulePagesLanguage, ReadsAfterEachChangeAsWhenOpenedAfresh) {
    window->resize(900, 900);
    nav->resize(window->size());
    QWidget* page = AppScreens::build(QString::fromLatin1(GetParam().name), args());
    ASSERT_TRUE(page);
    ASSERT_FALSE(qobject_cast<OverlayDialog*>(page)) << "a sheet, not a page";
    nav->push(page);
    settle();
    for (const char* lang : {"fa", "ar", "de", "en"}) {
        SCOPED_TRACE(lang);
        applyLanguage(QString::fromLatin1(lang));
        settle();
        QWidget fresh;
        fresh.resize(window->size());
        auto* freshNav = new AppNavigator(&fresh);
        freshNav->resize(fresh.size());
        freshNav->setRoot(new QWidget);
        fresh.show();
        QWidget* anewPage = AppScreens::build(QString::fromLatin1(GetParam().name), args());
        ASSERT_TRUE(anewPage);
        freshNav->push(anewPage);
        settle();
        // The page opened afresh may still be reading what it shows.
        waitUntil([&] { return sortedTexts(page) == sortedTexts(anewPage); });
        const QStringList shown = sortedTexts(page);
        const QStringList anew = sortedTexts(anewPage);
        EXPECT_TRUE(shown == anew) << "only after the switch: "
                                   << missingFrom(shown, anew).join(QStringLiteral(" | ")).toStdString()
                                   << "\n  only when opened afresh: "
                                   << missingFrom(anew, shown).join(QStringLiteral(" | ")).toStdString();
    }
}

// An open editor shows its texts again in the new language and keeps what the user changed, a
// period being typed included.
class EditorDraftLanguage : public ModulePagesLanguage {};

// The shown widget of that kind and name on a page (a page made again leaves the old ones hidden
// until they go).
template <class W>
W* shownChild(QWidget* page, const QString& name) {
    for (W* w : page->findChildren<W*>(name))
        if (w->isVisibleTo(page)) return w;
    return nullptr;
}

// The shown name field of the input editor.
WCustomTextFormField* nameField(QWidget* page) {
    for (auto* f : page->findChildren<WCustomTextFormField*>())
        if (f->fieldName() == QLatin1String("n") && f->isVisibleTo(page)) return f;
    return nullptr;
}

TEST_F(EditorDraftLanguage, AnOpenEditorKeepsWhatTheUserChangedThroughEveryChange) {
    const struct {
        const char* name;
        int64_t id;
        std::function<void(QWidget*)> edit;
        std::function<void(QWidget*)> check;
    } cases[] = {
        {"SchedEditV", 1,
         [](QWidget* page) {
             auto* field = shownChild<QLineEdit>(page, QStringLiteral("periodField"));
             ASSERT_TRUE(field);
             field->setFocus();
             field->selectAll();
             QTest::keyClick(field, Qt::Key_Backspace);
         },
         [](QWidget* page) {
             auto* field = shownChild<QLineEdit>(page, QStringLiteral("periodField"));
             ASSERT_TRUE(field);
             EXPECT_EQ(field->text(), QString());
         }},
        {"ACEditV", 5,
         [](QWidget* page) {
             auto* below = shownChild<QWidget>(page, QStringLiteral("ruleCardBelow"));
             ASSERT_TRUE(below);
             ASSERT_FALSE(below->property("selected").toBool());
             QTest::mouseClick(below, Qt::LeftButton, {}, below->rect().center());
         },
         [](QWidget* page) {
             auto* below = shownChild<QWidget>(page, QStringLiteral("ruleCardBelow"));
             ASSERT_TRUE(below);
             EXPECT_TRUE(below->property("selected").toBool());
         }},
        {"ModuleDinsEV", 1,
         [](QWidget* page) {
             auto* name = nameField(page);
             ASSERT_TRUE(name);
             name->lineEdit()->setFocus();
             name->lineEdit()->selectAll();
             QTest::keyClicks(name->lineEdit(), QStringLiteral("Gate"));
         },
         [](QWidget* page) {
             auto* name = nameField(page);
             ASSERT_TRUE(name);
             EXPECT_EQ(name->lineEdit()->text(), QStringLiteral("Gate"));
         }},
    };
    window->resize(900, 900);
    nav->resize(window->size());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        applyLanguage(QStringLiteral("en"));
        QWidget* page =
            AppScreens::build(QString::fromLatin1(c.name),
                              ScreenArgs{QString(),
                                         {{QStringLiteral("mid"), QStringLiteral("M1")},
                                          {QStringLiteral("id"), QVariant::fromValue<qlonglong>(c.id)}}});
        ASSERT_TRUE(page);
        nav->push(page);
        settle();
        auto* scaffold = page->findChild<CScaffold*>();
        ASSERT_TRUE(scaffold);
        ASSERT_FALSE(scaffold->holdsUnsavedEdits());
        c.edit(page);
        settle();
        ASSERT_TRUE(scaffold->holdsUnsavedEdits());
        for (const char* lang : {"fa", "ar", "de", "en"}) {
            SCOPED_TRACE(lang);
            applyLanguage(QString::fromLatin1(lang));
            settle();
            c.check(page);
            EXPECT_TRUE(scaffold->holdsUnsavedEdits());
        }
        nav->pop();
        settle();
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryModulePage, ModulePagesLanguage,
    ::testing::Values(
        ModulePage{"ModuleDetailsV2"}, ModulePage{"ModuleDinsV"}, ModulePage{"ModuleSettingsV"},
        ModulePage{"DeviceSettingsV"}, ModulePage{"ModuleInfoV"}, ModulePage{"ModuleUpdateV"},
        ModulePage{"ModuleDoutsEV", 1}, ModulePage{"ModuleDinsEV", 1}, ModulePage{"ACsV"},
        ModulePage{"ACEditV", 5}, ModulePage{"ScenesV"}, ModulePage{"SceneEditV", 7}, ModulePage{"GroupsV"},
        ModulePage{"SchedHomeV"}, ModulePage{"SchedEditV", 1}, ModulePage{"IFTTHomeV"},
        ModulePage{"IFTTDetailsV", 1}, ModulePage{"IFT_ifV", 1}, ModulePage{"SSSettingsV"},
        ModulePage{"RFSensorsV"}, ModulePage{"RFSignalsV"}, ModulePage{"IRRemotesV"}, ModulePage{"SimUsersV"},
        ModulePage{"MQTTEV"}, ModulePage{"ModbusSettingsV"}, ModulePage{"NotificationSettingsV"},
        ModulePage{"NotificationSettingsV2"}, ModulePage{"SettingsV"}, ModulePage{"AccountSettingsV"},
        ModulePage{"DevicesV"}, ModulePage{"HomeLocationsV"}, ModulePage{"HomeLocationManualOrderV"},
        ModulePage{"CloudSettingsV"}, ModulePage{"ShareWithV"}, ModulePage{"EventsV"},
        ModulePage{"GroupEditV"},
        ModulePage{"VirtualSensorSettingsV", std::nullopt, {{QStringLiteral("sensorId"), 9}}},
        ModulePage{"TarnoSettingsV", std::nullopt, {{QStringLiteral("sensorId"), 2}}},
        ModulePage{"ModuleNetworkSettingsV",
                   std::nullopt,
                   {{QStringLiteral("ip"), QStringLiteral("192.0.2.5")},
                    {QStringLiteral("lconfig"), QVariantMap{{QStringLiteral("ssid"), QStringLiteral("Home")},
                                                            {QStringLiteral("isAp"), 0}}}}}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(EveryHomeForm, LanguageSwitch,
                         ::testing::Values(HomeForm::classic, HomeForm::redesigned, HomeForm::dashboard),
                         [](const auto& info) {
                             return info.param == HomeForm::classic      ? "classic"
                                    : info.param == HomeForm::redesigned ? "redesigned"
                                                                         : "dashboard";
                         });

}  // namespace
}  // namespace module_test
