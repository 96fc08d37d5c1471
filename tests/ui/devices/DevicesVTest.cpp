// The devices page against the program's hub, store and handlers with fake modules on 127.0.0.1:
// adding, changing, refreshing, removing and opening modules, scans and the page's own states.
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <map>

#include "devices/DeviceGrid.h"
#include "devices/DeviceScreens.h"
#include "home/ModuleListModel.h"
#include "link/Completer.h"
#include "ui/WidgetIdentity.h"
#include "ui/devices/DevicesFixture.h"
#include "utils/Async.h"
#include "utils/BidiText.h"
#include "wids/AppScreens.h"

namespace devices_test {
namespace {

// Starts a page operation (it opens its dialog at once) and finishes it after `answer` ran.
template <class Answer>
void runWithDialog(QCoro::Task<void> task, Answer answer) {
    // The task arrives already running and waiting on its dialog, so `answer` works on the open
    // dialog first; runTask then drives the operation on from the user's choice to its end.
    // Calling runTask first would wait on a dialog nobody answers.
    answer();
    runTask(std::move(task));
}

QString labelText(QWidget* root, const char* name) {
    auto* l = root->findChild<QLabel*>(QLatin1String(name));
    return l ? l->text() : QStringLiteral("<none>");
}

// An empty subclass that gives the tests below their own suite name on top of the fixture's setup
// and teardown.
class DevicesVTest : public DevicesFixture {};

TEST_F(DevicesVTest, AddByAddressAddsTheModuleWithItsConfigurationAndSaysSuccess) {
    FakeModule module(QStringLiteral("M7"));
    openPage();
    // The address is typed as two spaces, the module's address and one space, and sent with Enter
    // rather than the OK button, so the trimming and the Enter path are both exercised.
    runWithDialog(page->addByIpDialog(),
                  [&] { answerAddress(QStringLiteral("  ") + module.address() + " ", true); });
    const WsListEntry* e = hub->devices().get(QStringLiteral("M7"));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->show, true);
    EXPECT_EQ(e->ip, module.address());  // trimmed
    // Only info-type notices are compared, so exactly one "Success" and no other info notice must
    // come out of the addition.
    EXPECT_EQ(infoNotices(), QStringList{QStringLiteral("Success")});
    // The page follows the hub's list: the new card is there under "My devices".
    ASSERT_TRUE(waitUntil([&] { return page->cardFor(QStringLiteral("M7")) != nullptr; }));
    EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("device-details-M7")));
    EXPECT_EQ(page->view().approved, 1);
}

// With every RPC answered with status 500 the configuration can't be read, so the addition must
// stop before anything is stored.
TEST_F(DevicesVTest, AddWhereNothingAnswersShowsOnlyTheHubsNotice) {
    FakeModule module(QStringLiteral("M7"));
    module.script.rpcStatus = 500;
    openPage();
    runWithDialog(page->addByIpDialog(), [&] { answerAddress(module.address()); });
    EXPECT_EQ(hub->devices().size(), 0);
    EXPECT_FALSE(notices.texts().contains(QStringLiteral("Success")));
    // The expected text is built with BidiText::ltr so it matches the wrapped address in the hub's
    // notice.
    EXPECT_TRUE(notices.texts().contains(QStringLiteral("Configuration is not available from ") +
                                         BidiText::ltr(module.address())));
}

// Two ways out of the dialog, a blank answer and Cancel after typing a real address; neither may
// reach the module or show any notice.
TEST_F(DevicesVTest, BlankAddressOrCancelDoesNothing) {
    FakeModule module(QStringLiteral("M7"));
    openPage();
    runWithDialog(page->addByIpDialog(), [&] { answerAddress(QStringLiteral("   ")); });
    runWithDialog(page->addByIpDialog(), [&] {
        ASSERT_TRUE(waitUntil([] { return OverlayDialog::top() != nullptr; }));
        auto* d = qobject_cast<DeviceAddressDialog*>(OverlayDialog::top());
        d->field()->setText(module.address());
        d->cancelButton()->click();
    });
    // Zero config.get calls proves the cancelled address, though valid, was never probed.
    EXPECT_EQ(module.rpcCount("config.get"), 0);
    EXPECT_TRUE(notices.shown.empty());
}

TEST_F(DevicesVTest, AModuleKnownElsewhereMovesOnlyAfterTheUserAgrees) {
    FakeModule module(QStringLiteral("M7"));
    // Hidden, found earlier at another address.
    putEntry(QStringLiteral("M7"), QStringLiteral("127.0.0.9"), false);
    openPage();
    // The fixture's confirmation stub records each question in `questions` and replies with
    // `answer`; here it declines the move.
    dialogs.answer = false;
    runWithDialog(page->addByIpDialog(), [&] { answerAddress(module.address()); });
    ASSERT_EQ(dialogs.questions.size(), 1);
    EXPECT_EQ(
        dialogs.questions[0],
        QStringLiteral("M7 (\u2066M7\u2069) is known at \u2066127.0.0.9\u2069. Use \u2066%1\u2069 for it?")
            .arg(module.address()));
    // A declined move leaves the stored address untouched.
    EXPECT_EQ(hub->devices().get(QStringLiteral("M7"))->ip, QStringLiteral("127.0.0.9"));
    EXPECT_EQ(module.rpcCount("config.get"), 1);  // probed once, nothing committed
    EXPECT_TRUE(infoNotices().isEmpty());

    dialogs.answer = true;
    // Same flow, now agreed to: the module is probed again and its entry takes the new address.
    runWithDialog(page->addByIpDialog(), [&] { answerAddress(module.address()); });
    const WsListEntry* e = hub->devices().get(QStringLiteral("M7"));
    EXPECT_EQ(e->ip, module.address());
    EXPECT_EQ(e->show, false);  // a hidden module stays hidden with its new address
    EXPECT_EQ(infoNotices(), QStringList{QStringLiteral("Success")});
    // A hidden entry only appears in the view under the hidden filter, so the filter is switched
    // before its address is read from the view.
    page->setFilter(DevicesFilter::hidden);
    ASSERT_EQ(page->view().shown.size(), 1u);
    EXPECT_EQ(page->view().shown[0]->ip, module.address());
}

// The entry starts as a manual-address one at `mine`'s address; `other` answers with a different
// id at its own address.
TEST_F(DevicesVTest, ChangeAddressKeepsTheOldOneUnlessTheSameModuleAnswers) {
    FakeModule mine(QStringLiteral("M7"));
    FakeModule other(QStringLiteral("OTHER"));
    putEntry(QStringLiteral("M7"), mine.address(), true, Detection::manualIp);
    openPage();

    // The address already shown: nothing is asked.
    runWithDialog(page->changeIpDialog(QStringLiteral("M7")), [&] {
        ASSERT_TRUE(waitUntil([] { return OverlayDialog::top() != nullptr; }));
        auto* d = qobject_cast<DeviceAddressDialog*>(OverlayDialog::top());
        EXPECT_EQ(d->field()->text(), mine.address());
        d->okButton()->click();
    });
    // Confirming the prefilled, unchanged address makes no request at all.
    EXPECT_EQ(mine.rpcCount("config.get"), 0);

    // An address where a different module answers must leave M7's address as it was and report the
    // other id.
    runWithDialog(page->changeIpDialog(QStringLiteral("M7")), [&] { answerAddress(other.address()); });
    EXPECT_EQ(hub->devices().get(QStringLiteral("M7"))->ip, mine.address());
    // Guards the last() below, which must not be called on an empty list.
    ASSERT_FALSE(notices.texts().empty());
    EXPECT_EQ(notices.texts().last(),
              QStringLiteral("The new IP belongs to another device (\u2066OTHER\u2069)"));
    EXPECT_TRUE(infoNotices().isEmpty());

    // A second fake with the same id M7, at its own address: this time the module that answers is
    // the one asked for, so the address moves.
    FakeModule moved(QStringLiteral("M7"));
    runWithDialog(page->changeIpDialog(QStringLiteral("M7")), [&] { answerAddress(moved.address()); });
    EXPECT_EQ(hub->devices().get(QStringLiteral("M7"))->ip, moved.address());
    EXPECT_EQ(infoNotices(), QStringList{QStringLiteral("Success")});
}

// A module that gives no identity can't prove the socket is its own, so refreshing it must end
// with no notice at all, neither success nor error.
TEST_F(DevicesVTest, RefreshSaysSuccessOnlyWhenAProvedSocketGaveAConfiguration) {
    FakeModule silent(QStringLiteral("M9"));
    silent.script.answerIdentity = false;
    putEntry(QStringLiteral("M9"), silent.address(), true, Detection::manualIp);
    openPage();
    runTask(page->refreshConfig(QStringLiteral("M9")));
    EXPECT_TRUE(notices.shown.empty());

    // After connectModule the fixture's `module` answers as M1, as the refresh below relies on;
    // the changed name must reach the hub's stored configuration.
    connectModule();
    module->config["nodeName"] = "Renamed";
    runTask(page->refreshConfig(QStringLiteral("M1")));
    EXPECT_EQ(hub->devices().get(QStringLiteral("M1"))->config->nodeName, QStringLiteral("Renamed"));
    EXPECT_EQ(infoNotices(), QStringList{QStringLiteral("Success")});
}

// Removing must drop the hub entry, the stored config data and the stored state, and the page's
// card, without an info notice.
TEST_F(DevicesVTest, RemoveForgetsTheModuleAndAScanBringsItBackUnderNetwork) {
    connectModule();
    putModule1();
    openPage();
    dialogs.answer = false;  // not asked: the remove dialog is the page's own
    runWithDialog(page->confirmRemove(QStringLiteral("M1")), [&] {
        ASSERT_TRUE(
            waitUntil([] { return qobject_cast<RemoveDeviceDialog*>(OverlayDialog::top()) != nullptr; }));
        auto* d = qobject_cast<RemoveDeviceDialog*>(OverlayDialog::top());
        // The title is the hub entry's: no configuration came through the hub for it.
        EXPECT_EQ(d->findChild<QLabel*>(QStringLiteral("remove-device-title"))->text(), QStringLiteral("M1"));
        d->yesButton()->click();
    });
    // data("config") and storedState() are the fixture's views of the store; both must be empty
    // after the removal.
    EXPECT_FALSE(hub->devices().contains(QStringLiteral("M1")));
    EXPECT_FALSE(data("config"));
    EXPECT_FALSE(storedState());
    EXPECT_EQ(page->cardFor(QStringLiteral("M1")), nullptr);
    EXPECT_TRUE(infoNotices().isEmpty());

    responder.announce(QStringLiteral("tavik-M1"), QStringLiteral("127.0.0.2"));
    // Switching auto-scan on runs a scan through the fixture's ResponderDiscovery.
    runTask(page->toggleMdns(true));
    const WsListEntry* back = hub->devices().get(QStringLiteral("M1"));
    ASSERT_TRUE(back);
    // A rediscovered module comes back undecided (show unset), not with the approval it had before
    // removal, so it lands under the discovered filter.
    EXPECT_FALSE(back->show.has_value());
    page->setFilter(DevicesFilter::discovered);
    ASSERT_EQ(page->view().shown.size(), 1u);
    EXPECT_EQ(page->view().shown[0]->mid, QStringLiteral("M1"));
}

// The hidden entry stays in the hub when the remove dialog's No is pressed.
TEST_F(DevicesVTest, NoInTheRemoveDialogKeepsTheModule) {
    putEntry(QStringLiteral("M7"), QStringLiteral("127.0.0.9"), false);
    openPage();
    runWithDialog(page->confirmRemove(QStringLiteral("M7")), [&] {
        ASSERT_TRUE(
            waitUntil([] { return qobject_cast<RemoveDeviceDialog*>(OverlayDialog::top()) != nullptr; }));
        qobject_cast<RemoveDeviceDialog*>(OverlayDialog::top())->noButton()->click();
    });
    EXPECT_TRUE(hub->devices().contains(QStringLiteral("M7")));
}

// A module page that stays open until the test closes it.
class OpenPages final : public HandlerPrompts {
public:
    // Only modulePage matters for the tests below; the other prompts answer "nothing chosen" at
    // once.
    QCoro::Task<std::optional<std::chrono::milliseconds>> duration(std::chrono::milliseconds) override {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<NameAndIcon>> nameAndIcon(std::optional<int64_t>, QString) override {
        co_return std::nullopt;
    }
    // Each call counts an opening and then waits on a fresh Completer kept in `_open`, so the
    // module page stays open until closeAll completes it.
    QCoro::Task<void> modulePage(std::shared_ptr<const ModuleVM>) override {
        ++opened;
        auto open = std::make_shared<Completer<bool>>();
        _open.push_back(open);
        co_await *open;
    }
    QCoro::Task<std::optional<QString>> deviceSettings(std::shared_ptr<const ConfigM>,
                                                       std::shared_ptr<const ModuleVM>) override {
        co_return std::nullopt;
    }
    // No page is reported as on top, and closing a page by pointer does nothing; closeAll is the
    // only way these pages end.
    QPointer<QObject> topPage() override { return nullptr; }
    void closePage(const QPointer<QObject>&) override {}
    // std::exchange empties `_open` before any completer runs, so a coroutine resumed by
    // complete() that opens a page again pushes into the new, empty list instead of the one being
    // walked.
    void closeAll() {
        for (const auto& open : std::exchange(_open, {})) open->complete(true);
    }
    int opened = 0;

private:
    // The awaiting coroutine holds a copy of each pointer too, so a completer lives until both the
    // list and the waiting page are done with it.
    std::vector<std::shared_ptr<Completer<bool>>> _open;
};

// The first open of M1 must hold the page open, a second open meanwhile must return without a
// second page, and after closing a new open works again.
TEST_F(DevicesVTest, TwoQuickOpensOpenOnePageAndAModuleNeverReadExpands) {
    connectModule();
    putModule1();
    openPage();
    OpenPages pages;
    HandlerPrompts::set(&pages);
    bool first = false, second = false;
    // The lambda is captureless: the task and the flag live in the coroutine's parameters, so the
    // wrapper can outlive this statement under spawn.
    auto mark = [](QCoro::Task<void> t, bool* done) -> QCoro::Task<void> {
        co_await std::move(t);
        *done = true;
    };
    spawn(mark(page->openDeviceDetails(QStringLiteral("M1")), &first));
    ASSERT_TRUE(waitUntil([&] { return pages.opened == 1; }));
    // A second tap while the page is open does nothing.
    spawn(mark(page->openDeviceDetails(QStringLiteral("M1")), &second));
    ASSERT_TRUE(waitUntil([&] { return second; }));
    EXPECT_FALSE(first);
    EXPECT_EQ(pages.opened, 1);
    pages.closeAll();
    ASSERT_TRUE(waitUntil([&] { return first; }));
    // Once the page closed the module opens again.
    spawn(page->openDeviceDetails(QStringLiteral("M1")));
    ASSERT_TRUE(waitUntil([&] { return pages.opened == 2; }));
    pages.closeAll();
    // The fixture's prompts take over again before `pages`, a local, goes out of scope; the
    // expansion check below counts on `prompts`.
    HandlerPrompts::set(&prompts);

    // An undecided entry with no configuration: opening it has no module to show, so the page
    // expands its card and says the feature is unavailable.
    putEntry(QStringLiteral("NEW1"), QStringLiteral("127.0.0.9"), std::nullopt);
    ASSERT_FALSE(page->isExpanded(QStringLiteral("NEW1")));
    // Lets the new card be laid out before its collapsed height is measured.
    QCoreApplication::processEvents();
    const int collapsed = page->cardFor(QStringLiteral("NEW1"))->height();
    runTask(page->openDeviceDetails(QStringLiteral("NEW1")));
    // The grid gives the expanded card the room of its detail rows.
    EXPECT_TRUE(waitUntil([&] { return page->cardFor(QStringLiteral("NEW1"))->height() > collapsed; }));
    EXPECT_TRUE(page->isExpanded(QStringLiteral("NEW1")));
    EXPECT_TRUE(page->cardFor(QStringLiteral("NEW1"))->isExpanded());
    EXPECT_EQ(infoNotices(), QStringList{QStringLiteral("This feature is temporarily unavailable")});
    // pagesOpened at zero shows the expansion happened instead of opening a module page.
    EXPECT_EQ(prompts.pagesOpened, 0);
}

// The entry has an empty address, so copyIp has nothing to copy.
TEST_F(DevicesVTest, CopyPutsTheValueOnTheClipboardAndSkipsAnEmptyAddress) {
    putEntry(QStringLiteral("M7"), QString(), std::nullopt);
    openPage();
    // A known clipboard text makes a skipped copy visible: it must still read "before" afterwards.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    DeviceEntryCard* card = page->cardFor(QStringLiteral("M7"));
    ASSERT_TRUE(card);
    card->selectMenuValue(QStringLiteral("copyIp"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
    EXPECT_TRUE(notices.shown.empty());
    card->selectMenuValue(QStringLiteral("copyMid"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("M7"));
    // Copying the id puts "M7" on the clipboard with exactly one info notice.
    EXPECT_EQ(infoNotices(), QStringList{QStringLiteral("ID copied")});
}

// The undecided entry goes hidden, back to undecided via restore, then approved; each step is
// awaited through the view's group counts.
TEST_F(DevicesVTest, ShowHideAndRestoreMoveTheEntryBetweenGroups) {
    putEntry(QStringLiteral("M7"), QStringLiteral("127.0.0.9"), std::nullopt);
    openPage();
    // The card is looked up again for each button, since each decision is awaited before the next.
    auto decide = [&](const char* button) {
        DeviceEntryCard* card = page->cardFor(QStringLiteral("M7"));
        ASSERT_TRUE(card);
        auto* b = card->findChild<QPushButton*>(QLatin1String(button));
        ASSERT_TRUE(b) << button;
        b->click();
    };
    decide("device-hide");
    ASSERT_TRUE(waitUntil([&] { return page->view().hidden == 1; }));
    decide("device-restore");
    ASSERT_TRUE(waitUntil([&] { return page->view().discovered == 1; }));
    decide("device-show");
    ASSERT_TRUE(waitUntil([&] { return page->view().approved == 1; }));
    EXPECT_EQ(hub->devices().get(QStringLiteral("M7"))->show, true);
}

TEST_F(DevicesVTest, TwoQuickScansRunOneAndAutoScanOffHidesTheButton) {
    // Auto-scan is switched on in the hub before the page opens, so the page shows its scan
    // button.
    runTask(hub->setMdnsEnabled(true));
    openPage();
    ASSERT_TRUE(
        waitUntil([&] { return page->findChild<QWidget*>(QStringLiteral("devices-scan")) != nullptr; }));
    // A baseline, so only scans started by the two calls below are counted.
    const int before = discovery->scans;
    auto a = page->runScan();
    EXPECT_TRUE(page->isScanning());
    EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("devices-scan-spinner")));
    // The second call arrives while the first is still scanning; the count below expects both to
    // share one scan.
    auto b = page->runScan();
    runTask(std::move(a));
    runTask(std::move(b));
    EXPECT_EQ(discovery->scans, before + 1);
    EXPECT_FALSE(page->isScanning());

    // No entries exist, so the summary reads zero for connected, approved and discovered.
    EXPECT_EQ(page->summaryText(), QStringLiteral("0/0 connected · 0 discovered"));
    // Switching auto-scan off must also store the switch in the hub, remove the scan button and
    // replace the summary with the manual-address hint.
    runTask(page->toggleMdns(false));
    EXPECT_FALSE(runTask(hub->isMdnsEnabled()));
    EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("devices-scan")), nullptr);
    EXPECT_EQ(labelText(page, "devices-summary"),
              QStringLiteral("Auto-scan disabled. Add devices manually by IP."));
    page->setFilter(DevicesFilter::discovered);
    EXPECT_TRUE(page->findChild<QPushButton*>(QStringLiteral("empty-autoscan")));
    EXPECT_EQ(labelText(page, "empty-message"),
              QStringLiteral("Auto-scan disabled. Add devices manually by IP."));

    // A page opened later reads the stored switch.
    auto* again = new DevicesV(window.get());
    // Waited for, since the new page may read the stored switch after its construction.
    ASSERT_TRUE(waitUntil([&] { return !again->autoScan(); }));
    delete again;
}

// No entries are stored, so every combination below shows the empty state; each case gives its
// title, message and buttons.
TEST_F(DevicesVTest, EmptyStatesFollowQueryFilterAndAutoScan) {
    struct Case {
        QString query;
        DevicesFilter filter;
        bool autoScan;
        QString title;
        QString message;
        QStringList buttons;
    };
    const QString same = QStringLiteral("Phone and device are connected to the same Wi-Fi network.");
    const QString off = QStringLiteral("Auto-scan disabled. Add devices manually by IP.");
    // Case by case: a query under hidden gives "No devices found." with no message and only Clear;
    // hidden with no query has a message but no buttons; discovered offers Scan, or the auto-scan
    // button when off; all offers Add and Scan; approved with auto-scan off offers only Add.
    const std::vector<Case> cases{
        {QStringLiteral("x"),
         DevicesFilter::hidden,
         true,
         QStringLiteral("No devices found."),
         QStringLiteral("<none>"),
         {QStringLiteral("empty-clear")}},
        {{}, DevicesFilter::hidden, true, QStringLiteral("Hidden"), QStringLiteral("No hidden devices."), {}},
        {{},
         DevicesFilter::discovered,
         true,
         QStringLiteral("No new devices found yet."),
         same,
         {QStringLiteral("empty-scan")}},
        {{},
         DevicesFilter::discovered,
         false,
         QStringLiteral("No new devices found yet."),
         off,
         {QStringLiteral("empty-autoscan")}},
        {{},
         DevicesFilter::all,
         true,
         QStringLiteral("No devices found."),
         same,
         {QStringLiteral("empty-add"), QStringLiteral("empty-scan")}},
        {{},
         DevicesFilter::approved,
         false,
         QStringLiteral("No devices found."),
         off,
         {QStringLiteral("empty-add")}},
    };
    openPage();
    for (const Case& c : cases) {
        // Auto-scan is toggled only when the case needs the other setting, since toggling also
        // stores it and may start a scan.
        if (page->autoScan() != c.autoScan) runTask(page->toggleMdns(c.autoScan));
        page->setFilter(c.filter);
        page->setQuery(c.query);
        QCoreApplication::processEvents();
        auto* empty = page->findChild<QWidget*>(QStringLiteral("devices-empty"));
        ASSERT_TRUE(empty) << c.title.toStdString();
        EXPECT_EQ(labelText(empty, "empty-title"), c.title);
        EXPECT_EQ(labelText(empty, "empty-message"), c.message) << c.title.toStdString();
        QStringList buttons;
        // The buttons are compared in the order findChildren returns them, so each expected list
        // is written in that order.
        for (auto* b : empty->findChildren<QPushButton*>()) buttons << b->objectName();
        EXPECT_EQ(buttons, c.buttons) << c.title.toStdString();
    }
    // "Clear" empties the search.
    page->setQuery(QStringLiteral("x"));
    page->findChild<QPushButton*>(QStringLiteral("empty-clear"))->click();
    EXPECT_TRUE(page->view().shown.empty());
    EXPECT_EQ(page->findChild<QLineEdit*>(QStringLiteral("devices-search"))->text(), QString());
}

// ab12 is approved, CD34 undecided and EF56 hidden.
TEST_F(DevicesVTest, SearchNarrowsTheChipsButNotTheHeader) {
    putEntry(QStringLiteral("ab12"), QStringLiteral("127.0.0.9"), true);
    putEntry(QStringLiteral("CD34"), QStringLiteral("127.0.0.8"), std::nullopt);
    putEntry(QStringLiteral("EF56"), QStringLiteral("127.0.0.7"), false);
    openPage();
    page->setSearchShown(true);
    // " AB " matches only ab12, so the search trims the text and ignores case.
    page->findChild<QLineEdit*>(QStringLiteral("devices-search"))->setText(QStringLiteral(" AB "));
    EXPECT_EQ(page->view().shown.size(), 1u);
    // The header still counts the whole list: 0 of 1 approved connected and CD34 as 1 discovered,
    // even though only ab12 is shown.
    EXPECT_EQ(page->summaryText(), QStringLiteral("0/1 connected · 1 discovered"));
    auto count = [&](const char* chip) {
        return page->findChild<QPushButton*>(QLatin1String(chip))->property("count").toInt();
    };
    // The chips do narrow with the search: one entry in all, none of them discovered.
    EXPECT_EQ(count("chip-all"), 1);
    EXPECT_EQ(count("chip-discovered"), 0);
    // Hiding the box empties the query and brings every entry back.
    page->setSearchShown(false);
    EXPECT_EQ(page->view().shown.size(), 3u);
    EXPECT_EQ(count("chip-all"), 3);
    EXPECT_EQ(count("chip-hidden"), 1);
}

// Sixty approved entries are far more than fit in an 800-pixel-high page.
TEST_F(DevicesVTest, ALongListMakesCardsAsTheyComeIntoViewAndKeepsTheOthers) {
    for (int i = 0; i < 60; ++i)
        putEntry(QStringLiteral("M%1").arg(100 + i), QStringLiteral("127.0.0.9"), true);
    openPage(1000);
    QCoreApplication::processEvents();
    ASSERT_EQ(page->view().shown.size(), 60u);
    // Only the rows in view and a little beyond have cards.
    const int made = static_cast<int>(page->cards().size());
    EXPECT_GT(made, 0);
    EXPECT_LT(made, 60);
    const QString first = page->view().shown.front()->mid;
    const QString last = page->view().shown.back()->mid;
    // The last entry is out of view, so it has no card yet.
    EXPECT_EQ(page->cardFor(last), nullptr);

    // A change of one entry updates its card; every other card keeps every widget it has.
    DeviceEntryCard* firstCard = page->cardFor(first);
    ASSERT_NE(firstCard, nullptr);
    // A snapshot of the first card's widgets, checked with same() after another entry changes.
    const WidgetIdentity firstWidgets(firstCard);
    const QString second = page->view().shown[1]->mid;
    putEntry(second, QStringLiteral("127.0.0.44"), true);
    QCoreApplication::processEvents();
    EXPECT_EQ(page->cardFor(first), firstCard);
    EXPECT_TRUE(firstWidgets.same());
    EXPECT_EQ(page->cardFor(second)->entry().ip, QStringLiteral("127.0.0.44"));

    // A keystroke of the search keeps the header and sets its counts in place.
    page->setSearchShown(true);
    QWidget* header = page->findChild<QWidget*>(QStringLiteral("devices-header"));
    ASSERT_NE(header, nullptr);
    // "M10" matches M100 to M109 among M100–M159, so the all chip counts 10 while the header
    // widget stays the same object.
    page->findChild<QLineEdit*>(QStringLiteral("devices-search"))->setText(QStringLiteral("M10"));
    EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("devices-header")), header);
    EXPECT_EQ(page->findChild<QPushButton*>(QStringLiteral("chip-all"))->property("count").toInt(), 10);
    page->setSearchShown(false);

    // Scrolled to the end: the last rows get their cards.
    auto* scroll = page->findChild<QScrollArea*>(QStringLiteral("devices-scroll"));
    // The rows near the view are made in a later pass, so one jump to the end may not be enough;
    // it retries up to ten times.
    for (int i = 0; i < 10 && !page->cardFor(last); ++i) {
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
    }
    EXPECT_NE(page->cardFor(last), nullptr);
    // The cards made earlier are kept, so the first card is still the same object after scrolling
    // away.
    EXPECT_EQ(page->cardFor(first), firstCard);
}

TEST_F(DevicesVTest, AChangeOfOneModuleKeepsEveryWidgetOfTheOthersAndModulesComeAndGoAlone) {
    for (const char* mid : {"A1", "B2", "C3"})
        putEntry(QLatin1String(mid), QStringLiteral("127.0.0.9"), true);
    openPage(1000);
    QPointer<DeviceEntryCard> a = page->cardFor(QStringLiteral("A1"));
    QPointer<DeviceEntryCard> b = page->cardFor(QStringLiteral("B2"));
    QPointer<DeviceEntryCard> c = page->cardFor(QStringLiteral("C3"));
    ASSERT_TRUE(a && b && c);
    QWidget* header = page->findChild<QWidget*>(QStringLiteral("devices-header"));
    ASSERT_NE(header, nullptr);

    // A pushed packet for A1, stored and published as the program does: nothing on the page moves.
    {
        // A snapshot of the whole page: a pushed packet for A1, stored and published through the
        // module list, must not replace any widget on it.
        const WidgetIdentity whole(page);
        putOtherModule("A1", Json{{"douts", 1}});
        runTask(ModuleListModel::I().rebuildAndRefresh());
        QCoreApplication::processEvents();
        EXPECT_TRUE(whole.same());
    }

    // A1's entry changes: its card shows it; B2's and C3's cards keep every widget.
    const WidgetIdentity bWidgets(b), cWidgets(c), headerWidgets(header);
    putEntry(QStringLiteral("A1"), QStringLiteral("127.0.0.44"), true);
    QCoreApplication::processEvents();
    // The changed entry is shown by the card it already had, not by a new one.
    EXPECT_EQ(page->cardFor(QStringLiteral("A1")), a.data());
    EXPECT_EQ(a->entry().ip, QStringLiteral("127.0.0.44"));
    EXPECT_TRUE(bWidgets.same());
    EXPECT_TRUE(cWidgets.same());

    // A module comes: only its card is made; one goes: only its card goes.
    putEntry(QStringLiteral("D4"), QStringLiteral("127.0.0.9"), true);
    QCoreApplication::processEvents();
    ASSERT_NE(page->cardFor(QStringLiteral("D4")), nullptr);
    EXPECT_EQ(page->cards().size(), 4);
    hub->devices().remove(QStringLiteral("C3"));
    QCoreApplication::processEvents();
    // The removed card is deleted in a deferred way; sending the posted DeferredDelete events
    // destroys it now, so the QPointer reads null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(page->cardFor(QStringLiteral("C3")), nullptr);
    EXPECT_TRUE(c.isNull());
    EXPECT_EQ(page->cards().size(), 3);
    EXPECT_TRUE(bWidgets.same());
    EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("devices-header")), header);
    EXPECT_TRUE(headerWidgets.same());
    // Three approved entries remain and none is connected.
    EXPECT_EQ(page->summaryText(), QStringLiteral("0/3 connected · 0 discovered"));

    // A search hides the cards it leaves out and brings back the same ones.
    page->setQuery(QStringLiteral("B2"));
    // cards() leaves out the cards the search hides, so only B2's card is listed.
    EXPECT_EQ(page->cards(), QList<DeviceEntryCard*>{b.data()});
    page->setQuery(QString());
    EXPECT_EQ(page->cards().size(), 3);
    // Clearing the query brings back the same card objects rather than new ones.
    EXPECT_EQ(page->cardFor(QStringLiteral("A1")), a.data());
    EXPECT_TRUE(bWidgets.same());
}

// Entries that change in place land where a page opened afresh shows them: the same entries in the
// same places, whether the change moves an entry within its group, into another group or nowhere;
// the cards of the places that hold the same entry stay where they were.
TEST_F(DevicesVTest, AChangedEntryLandsWhereAFreshPageShowsIt) {
    // Every fourth entry (M100, M104, M108 and so on) is undecided; the rest are approved.
    for (int i = 0; i < 24; ++i)
        putEntry(QStringLiteral("M%1").arg(100 + i), QStringLiteral("127.0.0.9"),
                 i % 4 ? std::optional<bool>(true) : std::nullopt);
    openPage(1000);
    struct Change {
        const char* what;
        QString mid;
        int secondsLater;
        std::optional<bool> show;
        QString ip;
    };
    const std::vector<Change> changes{
        {"a newer sighting moves an entry to the top of its group", QStringLiteral("M110"), 60, true, {}},
        {"an older time moves one down", QStringLiteral("M101"), -600, true, {}},
        {"a new address leaves the order", QStringLiteral("M103"), 0, true, QStringLiteral("127.0.0.44")},
        {"hiding moves one into another group", QStringLiteral("M105"), 0, false, {}},
        {"adding moves an undecided one up", QStringLiteral("M104"), 120, true, {}},
    };
    // The grids make the rows near the view in a pass of their own, after the paint.
    auto settled = [] {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    };
    // Maps each made card's id to its geometry on the page.
    auto places = [](DevicesV* p) {
        std::map<QString, QRect> out;
        for (DeviceEntryCard* card : p->cards()) out[card->entry().mid] = card->geometry();
        return out;
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        const std::vector<const WsListEntry*> shownBefore = page->view().shown;
        const std::map<QString, QRect> before = places(page);
        const WsListEntry* e = hub->devices().get(c.mid);
        ASSERT_NE(e, nullptr);
        WsListEntry::Changes change;
        change.show = c.show;
        if (!c.ip.isEmpty()) change.ip = c.ip;
        // Each change moves lastUpdated by its seconds and always sets show; the address changes
        // only when the case gives one.
        hub->devices().put(e->copyWith(e->lastUpdated.addSecs(c.secondsLater), change));
        settled();

        // A page built from the store after the change is the reference the changed page must
        // match.
        DevicesV fresh(window.get());
        fresh.resize(page->size());
        fresh.show();
        settled();
        QStringList shown, freshShown;
        for (const WsListEntry* s : page->view().shown) shown << s->mid;
        for (const WsListEntry* s : fresh.view().shown) freshShown << s->mid;
        EXPECT_EQ(shown, freshShown);
        EXPECT_EQ(page->view().approved, fresh.view().approved);
        EXPECT_EQ(page->view().discovered, fresh.view().discovered);
        EXPECT_EQ(page->view().hidden, fresh.view().hidden);
        const std::map<QString, QRect> after = places(page);
        int compared = 0;
        for (const auto& [mid, rect] : places(&fresh))
            if (after.count(mid)) {
                EXPECT_EQ(after.at(mid), rect) << mid.toStdString();
                ++compared;
            }
        // More than six cards compared, so the geometry check isn't passing on almost no overlap.
        EXPECT_GT(compared, 6);
        // The places before the first one the change touched hold the same cards where they were.
        // Later ones may move with their group when an entry moves between groups above them.
        for (size_t i = 0; i < shownBefore.size() && i < page->view().shown.size(); ++i) {
            // The first index where the order differs ends the prefix of places that must keep
            // their cards.
            if (page->view().shown[i] != shownBefore[i]) break;
            const QString& mid = shownBefore[i]->mid;
            if (before.count(mid) && after.count(mid))
                EXPECT_EQ(after.at(mid), before.at(mid)) << mid.toStdString();
        }
        // The changed entry's card shows the new show value.
        EXPECT_EQ(page->cardFor(c.mid)->entry().show, c.show);
    }
}

// Five entries fill 1 column as 5 rows, or 2 columns as 3 rows with 1 empty cell (6 cells), or 3
// columns as 2 rows with 1 empty cell.
TEST_F(DevicesVTest, ColumnsFollowTheWindowWidthAndTheLastRowIsPadded) {
    for (const char* mid : {"A1", "A2", "A3", "A4", "A5"})
        putEntry(QLatin1String(mid), QStringLiteral("127.0.0.9"), true);
    struct Case {
        int width;
        int columns;
        int rows;
        int emptyCells;
        bool fab;
    };
    // At 719 pixels the floating add button shows; at 763 there is still one column but the
    // header's add button is used; 764 already gives two columns.
    for (const Case& c : {Case{719, 1, 5, 0, true}, Case{763, 1, 5, 0, false}, Case{764, 2, 3, 1, false},
                          Case{1000, 2, 3, 1, false}, Case{1500, 3, 2, 1, false}}) {
        openPage(c.width);
        EXPECT_EQ(page->columns(), c.columns) << c.width;
        auto* grid = page->findChild<DeviceGrid*>();
        ASSERT_TRUE(grid);
        EXPECT_EQ(grid->rows(), c.rows) << c.width;
        EXPECT_EQ(grid->paddingCells(), c.emptyCells) << c.width;
        // Every card, the last row's too, is as wide as the others.
        QSet<int> widths;
        for (DeviceEntryCard* card : page->cards()) widths.insert(card->width());
        EXPECT_EQ(widths.size(), 1) << c.width;
        EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("devices-fab"))->isVisibleTo(page), c.fab)
            << c.width;
        EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("devices-add"))->isVisibleTo(page), !c.fab)
            << c.width;
        // The page is deleted and cleared so the next case opens a fresh one, and TearDown doesn't
        // see a dangling pointer.
        delete page;
        page = nullptr;
    }
}

TEST_F(DevicesVTest, TitleShowsThisComputersAddress) {
    interfaces->list = {
        {QStringLiteral("lo"), QStringLiteral("lo"), true, true, {QStringLiteral("127.0.0.1")}},
        {QStringLiteral("wlp2s0"), QStringLiteral("wlp2s0"), true, false, {QStringLiteral("192.168.1.7")}}};
    openPage();
    EXPECT_EQ(page->myIp(), QStringLiteral("192.168.1.7"));
    EXPECT_EQ(labelText(page, "devices-my-ip"), QStringLiteral("My IP: \u2066192.168.1.7\u2069"));
    delete page;
    // With no interfaces there is no address, so the label is hidden.
    interfaces->list.clear();
    openPage();
    EXPECT_FALSE(page->findChild<QLabel*>(QStringLiteral("devices-my-ip"))->isVisibleTo(page));
}

// Writes down every widget shown as a window of its own while it lives.
class ShownWindows final : public QObject {
public:
    // The filter is installed on the whole application, so it sees Show events of every object.
    explicit ShownWindows(QStringList* shown) : _shown(shown) {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        // Each widget that is a window of its own is recorded by class name and object name when
        // it is shown.
        if (e->type() == QEvent::Show && o->isWidgetType() && static_cast<QWidget*>(o)->isWindow())
            *_shown << QString::fromLatin1(o->metaObject()->className()) + QLatin1Char('#') + o->objectName();
        // Returning false lets every event go on to its object unchanged.
        return false;
    }

private:
    QStringList* _shown;
};

// The page's parts are made before its frame takes them: opened as the drawer opens it, none of them
// shows as a window of its own, which would take the keyboard from the program's window.
TEST_F(DevicesVTest, OpeningThePageShowsNoWindowBesideTheProgramsOwn) {
    // A navigator with a plain root and the device screens stands in for the program's frame.
    auto* nav = new AppNavigator(window.get());
    nav->resize(window->size());
    nav->setRoot(new QWidget);
    nav->show();
    registerDeviceScreens(AppScreens::install(nav));
    QCoreApplication::processEvents();
    QStringList shown;
    {
        // Watching is limited to this scope, so only windows shown while the page opens are
        // recorded.
        const ShownWindows watch(&shown);
        openScreen(QStringLiteral("DevicesV"), ScreenArgs{QStringLiteral("Devices"), {}});
        auto* devices = qobject_cast<DevicesV*>(nav->top());
        ASSERT_TRUE(devices);
        ASSERT_TRUE(waitUntil([&] { return devices->isVisible(); }));
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(shown.isEmpty()) << qPrintable(shown.join(QStringLiteral(", ")));
    // Afterwards no top-level widget but the test window may be visible either.
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_TRUE(top == window.get() || !top->isVisible()) << top->metaObject()->className();
    // The screens are uninstalled from the navigator before the fixture tears down the window that
    // owns it.
    AppScreens::uninstall(nav);
}

}  // namespace
}  // namespace devices_test
