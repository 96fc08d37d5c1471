/*
 * Exercises the app's modal dialogs (confirmation, info, picker, name and icon editors, duration
 * sheet) and the pop-up menu through the shared UI fixture, driving them as a user would with
 * clicks, keys and typed text. Each helper such as dConfirmation or dPicker returns an unfinished
 * task while its dialog is already on screen, so a test finds the dialog with top<T>(), acts on
 * it, then hands the task to runTask to read the value it ends with. Every dialog must be closed
 * and its task finished before the next one opens, which is why looks-only checks dismiss and run
 * the task too.
 */
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <chrono>

#include "UiFixture.h"
#include "dialogs/AppDialog.h"
#include "dialogs/DurationSheet.h"
#include "dialogs/EditIconDialog.h"
#include "dialogs/EditNameDialog.h"
#include "dialogs/IconGrid.h"
#include "dialogs/PickerDialog.h"
#include "testkit/TestUtil.h"
#include "utils/CIcon.h"
#include "wids/Glyph.h"
#include "wids/UtilsUi.h"
#include "wids/WheelPicker.h"

namespace {

using std::chrono::milliseconds;
using DialogsTest = UiFixture;

// How a dialog is left, and what the caller must get back.
enum class Way { confirm, cancel, outside, escape };

// A click on either button gives the choice, while a click outside or Escape gives no value; each
// case also checks that no overlay is left behind, so a dialog that closed but stayed stacked
// would fail here.
TEST_F(DialogsTest, ConfirmationReturnsTheChoiceOrNothing) {
    const std::pair<Way, std::optional<bool>> cases[] = {{Way::confirm, true},
                                                         {Way::cancel, false},
                                                         {Way::outside, std::nullopt},
                                                         {Way::escape, std::nullopt}};
    for (const auto& [way, expected] : cases) {
        auto task = dConfirmation(QStringLiteral("Delete?"));
        auto* d = top<ConfirmationDialog>();
        ASSERT_TRUE(d);
        // With no labels passed, the buttons read "Yes" and "No", and no title label exists at all
        // when no title is given.
        EXPECT_EQ(d->confirmButton()->text(), QStringLiteral("Yes"));
        EXPECT_EQ(d->cancelButton()->text(), QStringLiteral("No"));
        EXPECT_FALSE(d->titleLabel());
        switch (way) {
            case Way::confirm:
                QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
                break;
            case Way::cancel:
                QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
                break;
            case Way::outside:
                clickOutside();
                break;
            case Way::escape:
                pressEscape();
                break;
        }
        // The same std::optional<bool> covers all three outcomes: true, false or nothing.
        EXPECT_EQ(runTask(std::move(task)), expected);
        EXPECT_FALSE(OverlayDialog::top());
    }
}

// The window has to be active before keys go anywhere, or the Return press below would reach no
// widget and the case would prove nothing.
TEST_F(DialogsTest, ReturnPressesTheFocusedButtonOrTheMainOne) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    struct Case {
        const char* what;
        bool destructive;
        bool focusCancel;
        std::optional<bool> expected;
    };
    // Return presses the main button on a plain question, falls to cancel on a destructive one,
    // and presses whatever button holds focus when one was focused.
    const Case cases[] = {{"a plain question confirms", false, false, true},
                          {"a destructive question does not", true, false, false},
                          {"a focused button is pressed", false, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto task = dConfirmation(QStringLiteral("Go?"), {.destructive = c.destructive});
        auto* d = top<ConfirmationDialog>();
        ASSERT_TRUE(d);
        if (c.focusCancel) d->cancelButton()->setFocus();
        // The key goes to the focused widget when there is one and to the dialog's panel
        // otherwise, the way a real key press would travel.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : d->panel(),
                        Qt::Key_Return);
        EXPECT_EQ(runTask(std::move(task)), c.expected);
    }
    auto alert =
        AppDialog::confirm(nullptr, QStringLiteral("Title"), QStringLiteral("Body"), QStringLiteral("OK"));
    ASSERT_TRUE(top<AppDialog>());
    // The keypad Enter key with its modifier confirms an AppDialog just as Return does.
    QTest::keyClick(top<AppDialog>()->panel(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(runTask(std::move(alert)), true);
}

// A plain question shows a help badge in the primary colour and a filled confirm button; a
// destructive one switches to a warning badge, the error colour and a danger button; an explicit
// icon replaces the glyph but keeps the destructive colour.
TEST_F(DialogsTest, ConfirmationLookFollowsItsArguments) {
    const M3Scheme& s = AppTheme::scheme();
    auto plain = dConfirmation(QStringLiteral("Run it now?"));
    auto* d = top<ConfirmationDialog>();
    EXPECT_EQ(d->badge()->glyph()->name(), QStringLiteral("help_outline"));
    EXPECT_EQ(d->badge()->accent(), AppTheme::color(s.primary));
    EXPECT_EQ(d->confirmButton()->property("variant").toString(), QStringLiteral("filled"));
    // Dismissing and then running the task finishes this dialog before the next one opens, so
    // top<> cannot pick up the old one.
    d->dismiss();
    runTask(std::move(plain));

    auto destructive =
        dConfirmation(QStringLiteral("Delete?"), {.title = QStringLiteral("Delete"), .destructive = true});
    d = top<ConfirmationDialog>();
    EXPECT_EQ(d->badge()->glyph()->name(), QStringLiteral("warning_amber"));
    EXPECT_EQ(d->badge()->accent(), AppTheme::color(s.error));
    EXPECT_EQ(d->confirmButton()->property("variant").toString(), QStringLiteral("danger"));
    EXPECT_EQ(d->titleLabel()->text(), QStringLiteral("Delete"));
    d->dismiss();
    runTask(std::move(destructive));

    auto custom = dConfirmation(
        QStringLiteral("Delete?"),
        {.icon = QStringLiteral("delete"), .destructive = true, .cancelLabel = QStringLiteral("Keep")});
    d = top<ConfirmationDialog>();
    EXPECT_EQ(d->badge()->glyph()->name(), QStringLiteral("delete"));
    EXPECT_EQ(d->badge()->accent(), AppTheme::color(s.error));
    EXPECT_EQ(d->cancelButton()->text(), QStringLiteral("Keep"));
    // Changing only the cancel label leaves the confirm label at its default.
    EXPECT_EQ(d->confirmButton()->text(), QStringLiteral("Yes"));
    d->dismiss();
    runTask(std::move(custom));
}

// Under German the default cancel label is translated while an explicit confirm label is shown
// exactly as passed.
TEST_F(DialogsTest, DefaultLabelsFollowTheLanguage) {
    applyLanguage(QStringLiteral("de"));
    auto task = dConfirmation(QStringLiteral("?"), {.confirmLabel = QStringLiteral("Los")});
    auto* d = top<ConfirmationDialog>();
    EXPECT_EQ(d->confirmButton()->text(), QStringLiteral("Los"));
    EXPECT_EQ(d->cancelButton()->text(), QStringLiteral("Nein"));
    QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(runTask(std::move(task)), true);
}

// An info dialog has no cancel button, so only its confirm button, a click outside and Escape are
// tried; each must close it and leave no overlay.
TEST_F(DialogsTest, InfoClosesEveryWay) {
    for (Way way : {Way::confirm, Way::outside, Way::escape}) {
        auto task = dInfo(QStringLiteral("Clock set."));
        auto* d = top<InfoDialog>();
        ASSERT_TRUE(d);
        EXPECT_FALSE(d->titleLabel());
        EXPECT_EQ(d->confirmButton()->text(), QStringLiteral("Confirm"));
        if (way == Way::confirm) QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
        if (way == Way::outside) clickOutside();
        if (way == Way::escape) pressEscape();
        runTask(std::move(task));
        EXPECT_FALSE(OverlayDialog::top());
    }
}

// With no host set, every helper finishes at once without showing anything, and those with a
// result give nothing; the info task only has to finish.
TEST_F(DialogsTest, WithoutAWindowNothingIsShown) {
    NavContext::setHost(nullptr);
    EXPECT_EQ(runTask(dConfirmation(QStringLiteral("?"))), std::nullopt);
    runTask(dInfo(QStringLiteral("!")));
    EXPECT_EQ(runTask(dPicker(std::vector<PickerOption<int>>{{1, QStringLiteral("a")}}, QStringLiteral("t"))),
              std::nullopt);
    EXPECT_EQ(runTask(dEditName2(QStringLiteral("t"))), std::nullopt);
    EXPECT_EQ(runTask(dEditIcon(nullptr)), std::nullopt);
    EXPECT_EQ(runTask(dEditDuration(milliseconds(5000))), std::nullopt);
    EXPECT_FALSE(OverlayDialog::top());
}

// Clearing the host and destroying the window while the dialog is open must still end the task,
// with no value rather than a hang.
TEST_F(DialogsTest, AWindowClosedUnderAnOpenDialogEndsItWithoutAValue) {
    auto task = dConfirmation(QStringLiteral("Delete?"));
    ASSERT_TRUE(top<ConfirmationDialog>());
    NavContext::setHost(nullptr);
    window.reset();
    EXPECT_EQ(runTask(std::move(task)), std::nullopt);
}

// AppDialog::confirm maps its buttons and Escape to the same three outcomes as the confirmation
// dialog, but its default cancel label is "Cancel", not "No".
TEST_F(DialogsTest, AppDialogConfirm) {
    const std::pair<Way, std::optional<bool>> cases[] = {
        {Way::confirm, true}, {Way::cancel, false}, {Way::escape, std::nullopt}};
    for (const auto& [way, expected] : cases) {
        auto task = AppDialog::confirm(window.get(), QStringLiteral("Sign out"), QStringLiteral("Sure?"),
                                       QStringLiteral("Sign out"));
        auto* d = top<AppDialog>();
        EXPECT_EQ(d->cancelButton()->text(), QStringLiteral("Cancel"));
        if (way == Way::confirm) QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
        if (way == Way::cancel) QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
        if (way == Way::escape) pressEscape();
        EXPECT_EQ(runTask(std::move(task)), expected);
    }
}

// Builds n options with values "v0", "v1" and so on, labelled from the fixed list; n must be at
// most 7, the list's length. Option 4 gets a subtitle so that search can match on it alone.
std::vector<PickerOption<QString>> rooms(int n) {
    const char* labels[] = {"Kitchen", "Garden", "Living room", "Garage", "Bedroom", "Pool", "Greenhouse"};
    std::vector<PickerOption<QString>> out;
    for (int i = 0; i < n; ++i) {
        PickerOption<QString> o{QStringLiteral("v%1").arg(i), QString::fromLatin1(labels[i])};
        if (i == 4) o.subtitle = QStringLiteral("near the GARDEN");
        out.push_back(o);
    }
    return out;
}

// Search appears only for a searchable list of six or more options: 5 searchable gives none, 6
// searchable gives one, and 7 not searchable gives none. All rows show in every case.
TEST_F(DialogsTest, PickerShowsSearchFromSixOptions) {
    for (auto [n, searchable, expectSearch] :
         {std::tuple{5, true, false}, std::tuple{6, true, true}, std::tuple{7, false, false}}) {
        auto task = dPicker(rooms(n), QStringLiteral("Room"), searchable);
        auto* d = top<PickerDialog>();
        EXPECT_EQ(d->searchField() != nullptr, expectSearch) << n;
        EXPECT_EQ(d->visibleRows().size(), static_cast<size_t>(n));
        d->dismiss();
        EXPECT_EQ(runTask(std::move(task)), std::nullopt);
    }
}

TEST_F(DialogsTest, PickerFiltersByLabelThenSubtitleAndReturnsTheTappedValue) {
    auto task = dPicker(rooms(7), QStringLiteral("Room"), true);
    auto* d = top<PickerDialog>();
    // Surrounding spaces and the tab are dropped and case is ignored, so "GaR" is what is matched.
    d->searchField()->setText(QStringLiteral("  GaR\t"));
    // Garden, Garage by label; Bedroom by its subtitle; order kept.
    EXPECT_EQ(d->visibleRows(), (std::vector<int>{1, 3, 4}));
    EXPECT_TRUE(d->emptyLabel()->isHidden());
    d->searchField()->setText(QStringLiteral("zzz"));
    EXPECT_TRUE(d->visibleRows().empty());
    EXPECT_FALSE(d->emptyLabel()->isHidden());
    // When nothing matches, the empty label shows; once the filter is cleared, all seven rows
    // return in their first order.
    EXPECT_EQ(d->emptyLabel()->text(), QStringLiteral("Nothing here."));
    d->searchField()->clear();
    EXPECT_EQ(d->visibleRows(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    // Row 3 is Garage; tapping it closes the picker with that row's value "v3".
    QTest::mouseClick(d->rowWidget(3), Qt::LeftButton);
    EXPECT_EQ(runTask(std::move(task)), QStringLiteral("v3"));
}

// Typed search text is never a result: any way of closing other than tapping a row gives nothing.
TEST_F(DialogsTest, PickerClosedAfterTypingReturnsNothing) {
    for (Way way : {Way::outside, Way::escape, Way::cancel}) {
        auto task = dPicker(rooms(6), QStringLiteral("Room"), true);
        auto* d = top<PickerDialog>();
        d->searchField()->setText(QStringLiteral("Gar"));
        if (way == Way::outside) clickOutside();
        if (way == Way::escape) pressEscape();
        // The picker's first GlyphButton child acts as its close control.
        if (way == Way::cancel) QTest::mouseClick(d->findChild<GlyphButton*>(), Qt::LeftButton);
        EXPECT_EQ(runTask(std::move(task)), std::nullopt);
    }
}

// Option 0 has no icon, so its badge shows an unchecked radio glyph in the primary colour; option
// 1's factory widget replaces the glyph and its colour replaces the accent; option 2 shows its
// named glyph.
TEST_F(DialogsTest, PickerRowLooks) {
    std::vector<PickerOption<int>> opts(3);
    opts[0] = {0, QStringLiteral("plain")};
    opts[1] = {1,
               QStringLiteral("both"),
               std::nullopt,
               QStringLiteral("thermostat"),
               [] { return new QLabel(QStringLiteral("L")); },
               QColor(Qt::red)};
    opts[2] = {2, QStringLiteral("icon"), std::nullopt, QStringLiteral("thermostat")};
    auto task = dPicker(opts, QStringLiteral("t"));
    auto* d = top<PickerDialog>();
    auto badgeOf = [&](int i) { return d->rowWidget(i)->findChild<CircleBadge*>(QStringLiteral("badge")); };
    EXPECT_EQ(badgeOf(0)->glyph()->name(), QStringLiteral("radio_button_unchecked"));
    EXPECT_EQ(badgeOf(0)->accent(), AppTheme::color(AppTheme::scheme().primary));
    EXPECT_FALSE(badgeOf(1)->glyph());
    EXPECT_EQ(qobject_cast<QLabel*>(badgeOf(1)->content())->text(), QStringLiteral("L"));
    EXPECT_EQ(badgeOf(1)->accent(), QColor(Qt::red));
    EXPECT_EQ(badgeOf(2)->glyph()->name(), QStringLiteral("thermostat"));
    EXPECT_EQ(d->rowWidget(0)->findChild<Glyph*>(QStringLiteral("chevron"))->name(),
              QStringLiteral("chevron_right"));
    d->dismiss();
    runTask(std::move(task));

    // Persian lays out right to left, so each row's chevron points left instead of right.
    applyLanguage(QStringLiteral("fa"));
    auto rtl = dPicker(opts, QStringLiteral("t"));
    d = top<PickerDialog>();
    EXPECT_EQ(d->rowWidget(0)->findChild<Glyph*>(QStringLiteral("chevron"))->name(),
              QStringLiteral("chevron_left"));
    d->dismiss();
    runTask(std::move(rtl));
}

// The initial name comes selected, so the first typed key replaces it; the confirmed text is
// returned as typed, its spaces kept.
TEST_F(DialogsTest, EditNameSelectsTheInitialTextAndReturnsItAsTyped) {
    auto task = dEditName2(QStringLiteral("Name"), {.initialName = QStringLiteral("Pump")});
    auto* d = top<EditNameDialog>();
    EXPECT_EQ(d->field()->selectedText(), QStringLiteral("Pump"));
    EXPECT_TRUE(d->confirmButton()->isEnabled());
    QTest::keyClicks(d->field(), QStringLiteral("V"));
    EXPECT_EQ(d->field()->text(), QStringLiteral("V"));
    d->field()->setText(QStringLiteral("  Valve 2 "));
    QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(runTask(std::move(task)), QStringLiteral("  Valve 2 "));
}

// A hint only fills the placeholder and leaves the field empty, so confirm starts disabled.
TEST_F(DialogsTest, EditNameRefusesBlankText) {
    auto task = dEditName2(QStringLiteral("Name"), {.hint = QStringLiteral("0")});
    auto* d = top<EditNameDialog>();
    EXPECT_EQ(d->field()->text(), QString());
    EXPECT_EQ(d->field()->placeholderText(), QStringLiteral("0"));
    EXPECT_FALSE(d->confirmButton()->isEnabled());
    EXPECT_FALSE(d->clearAction()->isVisible());
    // Plain spaces, a no-break space and a byte order mark all count as blank: the clear action
    // shows for any text, yet confirm stays off and Return leaves the dialog open.
    d->field()->setText(QString::fromUtf8("  \u00a0\ufeff"));
    EXPECT_TRUE(d->clearAction()->isVisible());
    EXPECT_FALSE(d->confirmButton()->isEnabled());
    QTest::keyClick(d->field(), Qt::Key_Return);
    EXPECT_EQ(OverlayDialog::top(), d);
    d->clearAction()->trigger();
    EXPECT_EQ(d->field()->text(), QString());
    d->field()->setText(QStringLiteral("12"));
    QTest::keyClick(d->field(), Qt::Key_Return);
    EXPECT_EQ(runTask(std::move(task)), QStringLiteral("12"));
}

TEST_F(DialogsTest, EditNameClosedOtherwiseReturnsNothing) {
    for (Way way : {Way::cancel, Way::outside, Way::escape}) {
        auto task = dEditName2(QStringLiteral("Name"), {.initialName = QStringLiteral("Pump")});
        auto* d = top<EditNameDialog>();
        if (way == Way::cancel) QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
        if (way == Way::outside) clickOutside();
        if (way == Way::escape) pressEscape();
        EXPECT_EQ(runTask(std::move(task)), std::nullopt);
    }
}

// Number and decimal keyboards centre the text in a monospace font; signed decimal and plain text
// keep the normal look.
TEST_F(DialogsTest, EditNameNumericLook) {
    for (auto [kind, numeric] :
         {std::pair{KeyboardType::number, true}, std::pair{KeyboardType::decimal, true},
          std::pair{KeyboardType::signedDecimal, false}, std::pair{KeyboardType::text, false}}) {
        auto task = dEditName2(QStringLiteral("Value"), {.keyboardType = kind});
        auto* d = top<EditNameDialog>();
        EXPECT_EQ(d->field()->alignment().testFlag(Qt::AlignHCenter), numeric);
        EXPECT_EQ(d->field()->font().styleHint() == QFont::Monospace, numeric);
        d->dismiss();
        runTask(std::move(task));
    }
}

// The name is cut to its first 16 characters and never trimmed: 20 letters become the first 16, a
// 16-character string with spaces comes back unchanged, and an empty field gives an empty name
// rather than no result.
TEST_F(DialogsTest, EditIconCutsTheNameAndReturnsTheSelection) {
    struct Case {
        QString typed;
        QString expected;
    };
    const Case cases[] = {
        {QStringLiteral("ABCDEFGHIJKLMNOPQRST"), QStringLiteral("ABCDEFGHIJKLMNOP")},
        {QStringLiteral(" sixteen  chars "), QStringLiteral(" sixteen  chars ")},
        {QString(), QString()},
    };
    for (const Case& c : cases) {
        auto task = dEditIcon(&CIcon::fromInt(30), {.currentName = QStringLiteral("x")});
        auto* d = top<EditIconDialog>();
        d->nameField()->setText(c.typed);
        QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
        const auto r = runTask(std::move(task));
        // Even with an empty name, confirming still gives a result carrying the current icon.
        ASSERT_TRUE(r);
        EXPECT_EQ(r->name, c.expected);
        EXPECT_EQ(r->icon, &CIcon::fromInt(30));
    }
    // Confirming at once gives the current entry and the name cut to 16.
    auto task = dEditIcon(&CIcon::fromInt(82), {.currentName = QStringLiteral("12345678901234567")});
    QTest::mouseClick(top<EditIconDialog>()->confirmButton(), Qt::LeftButton);
    auto r = runTask(std::move(task));
    EXPECT_EQ(r->name, QStringLiteral("1234567890123456"));
    EXPECT_EQ(r->icon, &CIcon::fromInt(82));
}

TEST_F(DialogsTest, EditIconTypesAndTiles) {
    // Icon only: no name field, no "name" in the result; a tapped tile becomes the selection.
    auto iconOnly =
        dEditIcon(&CIcon::fromInt(82), {.icons = CIcon::dins(), .type = dEditCardType_t::icon_only});
    auto* d = top<EditIconDialog>();
    EXPECT_FALSE(d->nameField());
    ASSERT_TRUE(d->grid());
    // A second tap on the same tile leaves it selected, so the confirmed icon is that tile's.
    QTest::mouseClick(d->grid()->tile(4), Qt::LeftButton);
    QTest::mouseClick(d->grid()->tile(4), Qt::LeftButton);
    QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
    auto r = runTask(std::move(iconOnly));
    // With the icon-only type the result carries no name at all, not an empty one.
    EXPECT_FALSE(r->name);
    EXPECT_EQ(r->icon, &CIcon::fromInt(87));

    // Name only: the unchanged current entry comes back.
    auto nameOnly = dEditIcon(&CIcon::fromInt(121),
                              {.currentName = QStringLiteral("Pump"), .type = dEditCardType_t::name_only});
    d = top<EditIconDialog>();
    EXPECT_FALSE(d->grid());
    QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
    r = runTask(std::move(nameOnly));
    EXPECT_EQ(r->name, QStringLiteral("Pump"));
    EXPECT_EQ(r->icon, &CIcon::fromInt(121));

    // Without a current entry and without a tap there is no entry; closing returns nothing.
    auto none = dEditIcon(nullptr);
    d = top<EditIconDialog>();
    // With no icon list given, the grid shows 49 icons and none of them is internal.
    EXPECT_EQ(d->grid()->icons().size(), 49u);
    for (const CIcon* i : d->grid()->icons()) EXPECT_FALSE(i->internal);
    QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
    r = runTask(std::move(none));
    // Confirming with no current icon and no tap gives a result whose icon is null and whose name
    // is empty.
    EXPECT_EQ(r->icon, nullptr);
    EXPECT_EQ(r->name, QString());

    // A tile tapped before closing another way is discarded, and the task gives nothing.
    for (Way way : {Way::cancel, Way::outside, Way::escape}) {
        auto task = dEditIcon(&CIcon::fromInt(30));
        d = top<EditIconDialog>();
        QTest::mouseClick(d->grid()->tile(3), Qt::LeftButton);
        if (way == Way::cancel) QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
        if (way == Way::outside) clickOutside();
        if (way == Way::escape) pressEscape();
        EXPECT_EQ(runTask(std::move(task)), std::nullopt);
    }
}

TEST_F(DialogsTest, EditIconGridColumnsFollowTheWindowShape) {
    // The grid's column count follows the window: 1000 by 760 gives 7 columns and 6 rows, while a
    // narrow 480 by 800 window gives 4 columns and 10 rows for the same icon list.
    for (auto [size, cols, rows] : {std::tuple{QSize(1000, 760), 7, 6}, std::tuple{QSize(480, 800), 4, 10}}) {
        window->resize(size);
        auto task = dEditIcon(nullptr, {.icons = CIcon::douts()});
        auto* d = top<EditIconDialog>();
        EXPECT_EQ(d->grid()->columns(), cols);
        EXPECT_EQ(d->grid()->rows(), rows);
        d->dismiss();
        runTask(std::move(task));
    }
}

TEST_F(DialogsTest, DurationSheetReadoutAndResults) {
    // The readout drops parts of a second and never wraps hours at a day: 90000 ms shows 00:01:30,
    // and 26 h plus 61500 ms shows 26:01:01.
    EXPECT_EQ(DurationSheet::readoutText(milliseconds(90000)), QStringLiteral("00:01:30"));
    EXPECT_EQ(DurationSheet::readoutText(milliseconds(26 * 3600000LL + 61500)), QStringLiteral("26:01:01"));
    EXPECT_EQ(DurationSheet::readoutText(milliseconds(0)), QStringLiteral("00:00:00"));

    auto task = dEditDuration(milliseconds(90500));
    auto* d = top<DurationSheet>();
    // 90500 ms reads 00:01:30 on 0, 1 and 30 on the wheels, yet confirming untouched returns the
    // full 90500 ms with its half second.
    EXPECT_EQ(d->readout()->text(), QStringLiteral("00:01:30"));
    EXPECT_EQ(d->titleLabel()->text(), QStringLiteral("Duration"));
    EXPECT_EQ(d->hoursWheel()->value(), 0);
    EXPECT_EQ(d->minutesWheel()->value(), 1);
    EXPECT_EQ(d->secondsWheel()->value(), 30);
    QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(runTask(std::move(task)), milliseconds(90500));

    // Moving a wheel makes the wheels' value the choice.
    task = dEditDuration(milliseconds(90500), QStringLiteral("Stable time"));
    d = top<DurationSheet>();
    EXPECT_EQ(d->titleLabel()->text(), QStringLiteral("Stable time"));
    // Key Down raises hours from 0 to 1; the result is then built from the wheels, 3600000 + 60000
    // + 30000 = 3690000 ms, and the half second is lost.
    QTest::keyClick(d->hoursWheel(), Qt::Key_Down);
    EXPECT_EQ(d->readout()->text(), QStringLiteral("01:01:30"));
    QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(runTask(std::move(task)), milliseconds(3690000));

    // Zero returns zero whatever the wheels show.
    task = dEditDuration(milliseconds(90500));
    // The zero button closes the sheet with 0 ms at once, whatever the wheels show.
    QTest::mouseClick(top<DurationSheet>()->zeroButton(), Qt::LeftButton);
    EXPECT_EQ(runTask(std::move(task)), milliseconds(0));

    // More than a day: confirming without a move keeps it.
    task = dEditDuration(milliseconds(26 * 3600000LL));
    d = top<DurationSheet>();
    EXPECT_EQ(d->readout()->text(), QStringLiteral("26:00:00"));
    QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(runTask(std::move(task)), milliseconds(26 * 3600000LL));
}

TEST_F(DialogsTest, DurationSheetClosedOtherwiseReturnsNothing) {
    // Cases 0 to 4 are cancel, the close button, a click outside, Escape and a drag on the handle;
    // each follows a wheel move, so a moved value must still give nothing.
    for (int way = 0; way < 5; ++way) {
        auto task = dEditDuration(milliseconds(5000));
        auto* d = top<DurationSheet>();
        QTest::keyClick(d->secondsWheel(), Qt::Key_Down);
        switch (way) {
            case 0:
                QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
                break;
            case 1:
                QTest::mouseClick(d->closeButton(), Qt::LeftButton);
                break;
            case 2:
                clickOutside();
                break;
            case 3:
                pressEscape();
                break;
            case 4:
                // The handle is pressed near its top and released 85 pixels lower, a downward drag
                // that closes the sheet.
                QTest::mousePress(d->sheetHandle(), Qt::LeftButton, {}, QPoint(20, 5));
                QTest::mouseRelease(d->sheetHandle(), Qt::LeftButton, {}, QPoint(20, 90));
                break;
        }
        EXPECT_EQ(runTask(std::move(task)), std::nullopt) << way;
    }
}

TEST_F(DialogsTest, DurationWheelsStayLeftToRightInPersian) {
    applyLanguage(QStringLiteral("fa"));
    auto task = dEditDuration(milliseconds(3723000));
    auto* d = top<DurationSheet>();
    EXPECT_EQ(d->titleLabel()->text(), QString::fromUtf8("مدت زمان"));
    // 3723000 ms is 1 h 2 min 3 s, shown with Persian digits.
    EXPECT_EQ(d->readout()->text(), QString::fromUtf8("۰۱:۰۲:۰۳"));
    // The wheels' row is forced left to right inside the right-to-left sheet.
    EXPECT_EQ(d->hoursWheel()->parentWidget()->layoutDirection(), Qt::LeftToRight);
    // Both layouts are activated so the wheels have real positions before their x values are
    // compared.
    d->panel()->layout()->activate();
    d->hoursWheel()->parentWidget()->layout()->activate();
    EXPECT_LT(d->hoursWheel()->x(), d->minutesWheel()->x());
    EXPECT_LT(d->minutesWheel()->x(), d->secondsWheel()->x());
    d->dismiss();
    runTask(std::move(task));
}

}  // namespace

namespace {

// Clicking the centre of the second action's rectangle returns its value 2; Escape closes the menu
// with no value.
TEST_F(DialogsTest, PopUpMenuReturnsTheChosenValue) {
    auto task = Utils::show_menu(QPoint(20, 20), {{QStringLiteral("Rename"), 1},
                                                  {QStringLiteral("Delete"), 2, QStringLiteral("delete")}});
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->actions().size(), 2);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions()[1]).center());
    EXPECT_EQ(runTask(std::move(task)), 2);

    auto dismissed = Utils::show_menu(QPoint(20, 20), {{QStringLiteral("Rename"), 1}});
    menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    QTest::keyClick(menu, Qt::Key_Escape);
    EXPECT_EQ(runTask(std::move(dismissed)), std::nullopt);
}

}  // namespace
