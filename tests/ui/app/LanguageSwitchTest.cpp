#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include "cards/OneLineLabel.h"
#include "editors/module/ModuleEditorScreens.h"
#include "home/DrawerV.h"
#include "home/HomeController.h"
#include "home/HomeView.h"
#include "platform/PrefContainer.h"
#include "testkit/RepoRoot.h"
#include "ui/module/ModulePageFixture.h"
#include "wids/CScaffold.h"
#include "wids/LanguageFollower.h"

// A change of language reaches every open screen at once: home (in both section forms), its drawer,
// a module page and an editor show no text of the language before, and the windows turn with the
// direction of the new one.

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

// The texts a user sees on a page: labels, buttons, hints and tool tips of its shown widgets.
QStringList shownTexts(QWidget* page) {
    QStringList out;
    QList<QWidget*> widgets = page->findChildren<QWidget*>();
    widgets.prepend(page);
    for (QWidget* w : widgets) {
        if (w != page && !w->isVisibleTo(page)) continue;
        if (!w->toolTip().isEmpty()) out << w->toolTip();
        if (auto* one = qobject_cast<OneLineLabel*>(w))
            out << one->fullText();
        else if (auto* l = qobject_cast<QLabel*>(w))
            out << l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            out << b->text();
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            out << e->placeholderText();
    }
    out.removeAll(QString());
    return out;
}

class LanguageSwitch : public ModulePageFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        ModulePageFixture::SetUp();
        LanguageFollower::install();
        registerModuleEditorScreens(AppScreens::install(nav));
        registerModuleScreens(AppScreens::install(nav));
        runTask(PrefContainer::open(QString::fromLatin1(PrefContainer::kDefault)))
            ->write(QStringLiteral("app_state"), Json{{"module_section_redesign", GetParam()}});
        // Unnamed outputs: their titles are the program's own ("Output 1").
        publish(Json{{"nodeName", "North shed"}}, Json{{"douts", 1}},
                {{"douts", Json::array({Json{{"i", 0}}, Json{{"i", 1}}})}});
    }
};

TEST_P(LanguageSwitch, EveryOpenScreenTakesTheNewLanguageAndDirection) {
    window->resize(1200, 900);
    nav->resize(window->size());
    auto* home = new HomeView;
    nav->setRoot(home);
    ASSERT_TRUE(
        waitUntil([&] { return home->controller()->modulesLoaded() && !home->sections().isEmpty(); }));
    settle();
    ASSERT_TRUE(home->scaffold()->hasPermanentDrawer());
    openScreen(QStringLiteral("ModuleDetailsV2"),
               ScreenArgs{QStringLiteral("North shed"), {{QStringLiteral("mid"), QStringLiteral("M1")}}});
    settle();
    openScreen(
        QStringLiteral("DeviceSettingsV"),
        ScreenArgs{QStringLiteral("Module settings"), {{QStringLiteral("mid"), QStringLiteral("M1")}}});
    settle();
    ASSERT_EQ(nav->depth(), 3);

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
                 {"de", &ar, &de, Qt::LeftToRight}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.lang);
        applyLanguage(QString::fromLatin1(step.lang));
        settle();
        const Leftovers old = leftoversOf(*step.before, *step.after);
        for (int i = 0; i < nav->depth(); ++i) {
            QWidget* page = nav->pageAt(i);
            for (const QString& text : shownTexts(page)) {
                for (const QString& line : text.split(QLatin1Char('\n'))) {
                    EXPECT_FALSE(old.texts.contains(line))
                        << page->metaObject()->className() << ": \"" << line.toStdString() << "\"";
                    for (const QRegularExpression& p : old.patterns)
                        EXPECT_FALSE(p.match(line).hasMatch())
                            << page->metaObject()->className() << ": \"" << line.toStdString() << "\" is \""
                            << p.pattern().toStdString() << "\"";
                }
            }
            EXPECT_EQ(page->layoutDirection(), step.direction) << page->metaObject()->className();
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
    }
}

INSTANTIATE_TEST_SUITE_P(BothSectionForms, LanguageSwitch, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "redesigned" : "classic"; });

}  // namespace
}  // namespace module_test
