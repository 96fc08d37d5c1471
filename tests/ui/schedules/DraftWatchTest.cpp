// The bar over an editor that follows the module's copy of the item being edited: its texts follow a
// change of language in every state, and an item that shared its id is never taken for the item that
// is left with the id.
#include <QLabel>
#include <QPushButton>
#include <memory>

#include "schedules/DraftWatch.h"
#include "ui/UiFixture.h"

namespace {

// What the module holds of the item, as the test sets it: the item lookup hands it to the bar.
struct Held {
    DraftWatch::Found found;
};

class DraftWatchTest : public UiFixture {
protected:
    // A bar over an item opened in the form "Mine", with `withId` items holding its id.
    std::unique_ptr<DraftWatch> watchOver(int withId) {
        held->found = {QStringLiteral("Mine"), false, withId};
        auto watch = std::make_unique<DraftWatch>(
            ModuleVM(), [held = held](const ModuleVM&, const std::optional<QString>&) { return held->found; },
            QStringLiteral("Mine"));
        watch->compareWith(std::make_shared<const ModuleVM>());
        return watch;
    }
    // The module now holds this.
    void moduleHolds(DraftWatch& watch, DraftWatch::Found found) {
        held->found = std::move(found);
        watch.compareWith(std::make_shared<const ModuleVM>());
    }

    // The language the user picks, once its change has reached every window.
    static void switchTo(const char* lang) {
        applyLanguage(QString::fromLatin1(lang));
        QCoreApplication::processEvents();
    }

    std::shared_ptr<Held> held = std::make_shared<Held>();
};

// In each state the bar shows the texts of the language in use, also after a switch while it shows.
TEST_F(DraftWatchTest, TheBarFollowsALanguageSwitch) {
    struct Case {
        const char* name;
        int openedWithId;          // items with the id when the editor opened
        DraftWatch::Found module;  // what the module holds then
        DraftWatch::State state;
        QString en;
        QString fa;
        bool reload;
    };
    const std::vector<Case> cases = {
        {"changed",
         1,
         {QStringLiteral("Theirs"), false, 1},
         DraftWatch::State::changed,
         QStringLiteral("Changed on the module"),
         QStringLiteral("در ماژول تغییر کرد"),
         true},
        {"deleted",
         1,
         {std::nullopt, false, 0},
         DraftWatch::State::deleted,
         QStringLiteral("Deleted on the module. Saving creates it again."),
         QStringLiteral(
             "در ماژول حذف شد. با ذخیره دوباره ساخته می‌شود."),
         false},
        {"deleted where its id was shared",
         2,
         {QStringLiteral("Another"), false, 1},
         DraftWatch::State::deleted,
         QStringLiteral("Deleted on the module"),
         QStringLiteral("در ماژول حذف شد"),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        switchTo("en");
        std::unique_ptr<DraftWatch> watch = watchOver(c.openedWithId);
        moduleHolds(*watch, c.module);
        ASSERT_EQ(watch->state(), c.state);
        EXPECT_EQ(watch->textLabel()->text(), c.en);
        EXPECT_EQ(watch->reloadButton()->isVisibleTo(watch.get()), c.reload);

        switchTo("fa");
        EXPECT_EQ(watch->textLabel()->text(), c.fa);
        EXPECT_EQ(watch->reloadButton()->text(), QStringLiteral("بارگذاری دوباره"));
        EXPECT_EQ(watch->reloadButton()->isVisibleTo(watch.get()), c.reload);

        switchTo("en");
        EXPECT_EQ(watch->textLabel()->text(), c.en);
        EXPECT_EQ(watch->reloadButton()->text(), QStringLiteral("Reload"));
    }
}

// An editor opened on an item that shared its id: while the module still holds the item as opened it
// is the same; gone, the one item left with the id is not taken for it. Once the editor has seen its
// item alone with the id, a later change of that item reads as its own change.
TEST_F(DraftWatchTest, AnItemThatSharedItsIdIsNeverTakenForAnother) {
    std::unique_ptr<DraftWatch> watch = watchOver(2);
    moduleHolds(*watch, {QStringLiteral("Another"), false, 1});
    EXPECT_EQ(watch->state(), DraftWatch::State::deleted);
    EXPECT_TRUE(watch->shared());

    // Back as opened, now alone with its id: the same; its next change is its own.
    moduleHolds(*watch, {QStringLiteral("Mine"), false, 1});
    EXPECT_EQ(watch->state(), DraftWatch::State::same);
    EXPECT_FALSE(watch->shared());
    moduleHolds(*watch, {QStringLiteral("Mine, changed"), false, 1});
    EXPECT_EQ(watch->state(), DraftWatch::State::changed);
    EXPECT_FALSE(watch->shared());

    // An editor opened on an item alone with its id keeps following the item with the id.
    std::unique_ptr<DraftWatch> alone = watchOver(1);
    moduleHolds(*alone, {QStringLiteral("Another"), false, 1});
    EXPECT_EQ(alone->state(), DraftWatch::State::changed);
    EXPECT_FALSE(alone->shared());
}

}  // namespace
