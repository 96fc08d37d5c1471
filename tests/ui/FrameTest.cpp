/*
 * Tests the adaptive layout rules and the frame widgets built on them: breakpoints, grid column
 * counts, the scaffold's drawer, loading veil and back arrow, form sections and fields, cards, and
 * icon looks. The pure breakpoint functions run without a window; the widget tests use the
 * fixture's window as parent and lay widgets out before reading sizes and positions.
 */
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

#include "UiFixture.h"
#include "testkit/TestUtil.h"
#include "utils/CIcon.h"
#include "wids/Adaptive.h"
#include "wids/AppCard.h"
#include "wids/CScaffold.h"
#include "wids/FormFields.h"
#include "wids/Glyph.h"
#include "wids/IconService.h"
#include "wids/WSection.h"

namespace {

using FrameTest = UiFixture;

// Each class starts at its own width: below 720 is phone, 720 tablet, 1100 desktop and 1500 large
// desktop, with gutters of 8, 16, 24 and 32. A phone page has no width cap.
TEST(Adaptive, BreakpointsAndGutters) {
    struct Case {
        double width;
        AdaptiveSizeClass cls;
        double gutter;
        double pageMax;  // with desktop 1000, large 1200, tablet default 840
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {{0, AdaptiveSizeClass::phone, 8, inf},
                          {719, AdaptiveSizeClass::phone, 8, inf},
                          {720, AdaptiveSizeClass::tablet, 16, 840},
                          {1099, AdaptiveSizeClass::tablet, 16, 840},
                          {1100, AdaptiveSizeClass::desktop, 24, 1000},
                          {1499, AdaptiveSizeClass::desktop, 24, 1000},
                          {1500, AdaptiveSizeClass::largeDesktop, 32, 1200}};
    for (const Case& c : cases) {
        EXPECT_EQ(AdaptiveBreakpoints::sizeClassForWidth(c.width), c.cls) << c.width;
        EXPECT_EQ(AdaptiveBreakpoints::gutterForWidth(c.width), c.gutter) << c.width;
        EXPECT_EQ(AdaptiveBreakpoints::pageMaxWidthForWidth(c.width, 1000, 1200), c.pageMax) << c.width;
    }
    // A tablet maximum passed in replaces the default 840.
    EXPECT_EQ(AdaptiveBreakpoints::pageMaxWidthForWidth(800, 1000, 1200, 700), 700);
    EXPECT_TRUE(AdaptiveBreakpoints::metricsFor(719).isPhone());
    EXPECT_FALSE(AdaptiveBreakpoints::metricsFor(720).isPhone());
}

TEST(Adaptive, GridColumnCount) {
    const double inf = std::numeric_limits<double>::infinity();
    // A zero, negative, infinite or NaN width still gives one column, never zero or a wild count.
    EXPECT_EQ(AdaptiveBreakpoints::gridColumnCount(4, 0, 380), 1);
    EXPECT_EQ(AdaptiveBreakpoints::gridColumnCount(4, -50, 380), 1);
    EXPECT_EQ(AdaptiveBreakpoints::gridColumnCount(4, inf, 380), 1);
    EXPECT_EQ(AdaptiveBreakpoints::gridColumnCount(4, std::nan(""), 380), 1);
    EXPECT_EQ(AdaptiveBreakpoints::gridColumnCount(2, 1000, 380), 2);
    // 1000 fits two tiles of at least 380 even when four are allowed, and 200 still gets one; the
    // first argument caps the count, so a cap of 1 holds at any width.
    EXPECT_EQ(AdaptiveBreakpoints::gridColumnCount(4, 1000, 380), 2);
    EXPECT_EQ(AdaptiveBreakpoints::gridColumnCount(4, 200, 380), 1);
    for (double w : {100.0, 1000.0, 5000.0}) EXPECT_EQ(AdaptiveBreakpoints::gridColumnCount(1, w, 100), 1);
}

TEST_F(FrameTest, GridTilesShareTheWidth) {
    std::vector<QWidget*> tiles;
    for (int i = 0; i < 5; ++i) tiles.push_back(new QLabel(QString::number(i)));
    // With a minimum tile width of 380 and a cap of 3, 1000 pixels give 2 columns. Each tile is
    // (1000 - 12) / 2 = 494 wide, the next sits one tile plus the 12 pixel gap to the right, and
    // the third wraps one row plus the 8 pixel gap down.
    auto* grid = new AdaptiveGrid(tiles, 380, 3, 12, 8, window.get());
    grid->setGeometry(0, 0, 1000, 400);
    grid->show();
    EXPECT_EQ(grid->columns(), 2);
    EXPECT_EQ(tiles[0]->width(), (1000 - 12) / 2);
    EXPECT_EQ(tiles[1]->x(), tiles[0]->width() + 12);
    EXPECT_EQ(tiles[2]->y(), tiles[0]->height() + 8);
}

TEST_F(FrameTest, PermanentDrawerAndTitleAlignmentFromOneThousandOneHundred) {
    // At 1100 wide, the desktop breakpoint, the drawer is permanent and the title is not centred,
    // so openDrawer opens nothing; at 1099 the drawer is modal, opens on request and the title is
    // centred.
    for (auto [width, permanent] : {std::pair{1100, true}, std::pair{1099, false}}) {
        window->resize(width, 700);
        auto* lay = new QVBoxLayout;
        auto* host = new QWidget(window.get());
        host->setGeometry(window->rect());
        host->setLayout(lay);
        auto* bar = new CAppBar2(QStringLiteral("Home"));
        auto* scaffold = new CScaffold(bar, new QLabel(QStringLiteral("body")));
        scaffold->setDrawer(new QLabel(QStringLiteral("drawer")));
        lay->setContentsMargins(0, 0, 0, 0);
        lay->addWidget(scaffold);
        host->show();
        // The layout is activated at once so the scaffold sees its width before the checks.
        lay->activate();
        EXPECT_EQ(scaffold->hasPermanentDrawer(), permanent) << width;
        EXPECT_EQ(bar->titleCentred(), !permanent) << width;
        scaffold->openDrawer();
        EXPECT_EQ(scaffold->isDrawerOpen(), !permanent) << width;
        // Deleting the host frees the scaffold too, so the next width starts from a new one.
        delete host;
    }
}

// While loading, a veil covers the body, so the widget under the button's centre is no longer the
// button and the button is disabled; turning loading off restores both.
TEST_F(FrameTest, LoadingVeilTakesTheInput) {
    int clicks = 0;
    auto* button = new QPushButton(QStringLiteral("Go"));
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    auto* scaffold = new CScaffold(new CAppBar2(QStringLiteral("Page")), button, window.get());
    scaffold->setGeometry(window->rect());
    scaffold->show();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    scaffold->setLoading(true);
    const QPoint centre = button->mapTo(scaffold, button->rect().center());
    EXPECT_NE(scaffold->childAt(centre), button);
    EXPECT_FALSE(button->isEnabled());
    scaffold->setLoading(false);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(scaffold->childAt(centre), button);
}

// The back arrow shows only when the navigator has a page to return to, and pressing it pops one
// page; a bar given its own leading widget never shows it.
TEST_F(FrameTest, BackArrowOnlyWhenTheNavigatorCanGoBack) {
    auto* nav = new AppNavigator(window.get());
    nav->setGeometry(window->rect());
    nav->show();
    auto* firstBar = new CAppBar2(QStringLiteral("First"));
    nav->setRoot(new CScaffold(firstBar, new QWidget));
    // Events are processed after each push so the bar can learn its place in the stack before it
    // is checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(firstBar->showsBackButton());
    auto* secondBar = new CAppBar2(QStringLiteral("Second"));
    nav->push(new CScaffold(secondBar, new QWidget));
    QCoreApplication::processEvents();
    EXPECT_TRUE(secondBar->showsBackButton());
    QTest::mouseClick(secondBar->findChild<GlyphButton*>(), Qt::LeftButton);
    EXPECT_EQ(nav->depth(), 1);
    auto* withLeading = new CAppBar2(QStringLiteral("Third"), {}, new QLabel(QStringLiteral("x")));
    nav->push(new CScaffold(withLeading, new QWidget));
    QCoreApplication::processEvents();
    EXPECT_FALSE(withLeading->showsBackButton());
}

// A section uses the form layout when a form field or toggle is among its children, even nested
// inside a plain wrapper; plain labels and an empty wrapper do not, and an empty title creates no
// title label.
TEST_F(FrameTest, SectionsStackFormsAndDivideRows) {
    auto* field = new WCustomTextFormField(QStringLiteral("n"), {.initialValue = QStringLiteral("a")});
    auto* inset = new QWidget;
    (new QVBoxLayout(inset))->addWidget(field);
    WSection form(QStringLiteral("Name"), {inset});
    EXPECT_TRUE(form.usesFormLayout());
    WSection rows(QStringLiteral("Info"), {new QLabel(QStringLiteral("a")), new QLabel(QStringLiteral("b"))});
    EXPECT_FALSE(rows.usesFormLayout());
    auto* empty = new QWidget;
    new QVBoxLayout(empty);
    WSection emptyWrapper(QString(), {empty});
    EXPECT_FALSE(emptyWrapper.usesFormLayout());
    EXPECT_FALSE(emptyWrapper.titleLabel());
    WSection toggle(QString(), {new WToggle(QStringLiteral("t"), {.title = QStringLiteral("On")})});
    EXPECT_TRUE(toggle.usesFormLayout());
}

TEST_F(FrameTest, FieldsShowTheirLabelAboveAndCollectTheirValues) {
    QWidget form;
    auto* lay = new QVBoxLayout(&form);
    auto* noLabel = new WCustomTextFormField(QStringLiteral("plain"), {.initialValue = QStringLiteral("x")});
    auto* labelled = new WCustomTextFormField(
        QStringLiteral("num"), {.initialValue = QStringLiteral("41"),
                                .labelText = QStringLiteral("Ignored"),
                                .valueTransformer = [](const QString& t) { return QVariant(t.toInt() + 1); },
                                .decoration = InputDecoration{QStringLiteral("Count"), QStringLiteral("0")}});
    bool toggled = false;
    auto* toggle = new WToggle(QStringLiteral("on"), {.initialValue = std::nullopt,
                                                      .title = QStringLiteral("On"),
                                                      .onChanged = [&](bool v) { toggled = v; }});
    lay->addWidget(noLabel);
    lay->addWidget(labelled);
    lay->addWidget(toggle);
    EXPECT_EQ(noLabel->shownLabel(), QString());
    EXPECT_EQ(labelled->shownLabel(), QStringLiteral("Count"));
    EXPECT_EQ(labelled->lineEdit()->placeholderText(), QStringLiteral("0"));
    // A toggle with no initial value starts unchecked.
    EXPECT_FALSE(toggle->checked());
    form.show();
    QTest::mouseClick(toggle->switchButton(), Qt::LeftButton);
    EXPECT_TRUE(toggled);
    // Values are gathered by each field's name from anywhere under the form.
    const QVariantMap values = collectFormValues(&form);
    EXPECT_EQ(values.value(QStringLiteral("plain")).toString(), QStringLiteral("x"));
    EXPECT_EQ(values.value(QStringLiteral("num")).toInt(), 42);
    EXPECT_EQ(values.value(QStringLiteral("on")).toBool(), true);
    // A disabled form disables the switch.
    form.setEnabled(false);
    QTest::mouseClick(toggle->switchButton(), Qt::LeftButton);
    // The click on the disabled switch is ignored, so the toggle stays on.
    EXPECT_TRUE(toggle->checked());
}

TEST_F(FrameTest, CardTapAndLongPress) {
    int taps = 0;
    int longPresses = 0;
    auto* card = new AppCard(new QLabel(QStringLiteral("card")),
                             {.onTap = [&] { ++taps; }, .onLongPress = [&] { ++longPresses; }}, window.get());
    card->setGeometry(10, 10, 200, 80);
    card->show();
    // A left click is a tap, and a right click counts as a long press.
    QTest::mouseClick(card, Qt::LeftButton);
    EXPECT_EQ(taps, 1);
    QTest::mouseClick(card, Qt::RightButton);
    EXPECT_EQ(longPresses, 1);
    // Holding the left button fires a long press after a delay; the release that follows is not
    // also counted as a tap.
    QTest::mousePress(card, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return longPresses == 2; }));
    QTest::mouseRelease(card, Qt::LeftButton);
    EXPECT_EQ(taps, 1);
}

TEST_F(FrameTest, IconLooksAndBoxes) {
    const CIcon& unknown = CIcon::unknown();
    auto lookOf = [](const CIcon& i, bool first) { return IconService::lookFor(i, first); };
    // The second argument picks the unknown icon's glyph: the outline form when true, the filled
    // form when false.
    EXPECT_EQ(lookOf(unknown, true).glyph, QStringLiteral("help_outline"));
    EXPECT_EQ(lookOf(unknown, false).glyph, QStringLiteral("help"));
    EXPECT_EQ(lookOf(unknown, true).label, QStringLiteral("unknown"));
    EXPECT_EQ(lookOf(CIcon::fromInt(91), false).path, QStringLiteral(":/assets/icon/91_motion_1.svg"));
    EXPECT_EQ(lookOf(CIcon::fromInt(91), false).kind, IconLook::Kind::svg);
    EXPECT_EQ(lookOf(CIcon::fromInt(30), true).label, QStringLiteral("lamp"));
    // A look without a picture or glyph falls back to the question mark labelled "unknown_icon".
    const CIcon bare(std::nullopt, std::nullopt, QStringLiteral("bare"), 999, true);
    EXPECT_EQ(lookOf(bare, true).glyph, QStringLiteral("help_outline"));
    EXPECT_EQ(lookOf(bare, true).label, QStringLiteral("unknown_icon"));
    const CIcon odd(QStringLiteral("assets/icon/x.gif"), std::nullopt, QStringLiteral("odd"), 998, true);
    EXPECT_EQ(lookOf(odd, true).glyph, QStringLiteral("help_outline"));
    EXPECT_EQ(lookOf(odd, true).label, QStringLiteral("odd"));

    // With nothing given the box is 24 square; size sets both sides, and width or height overrides
    // only its own side.
    EXPECT_EQ(IconService::boxSize({}), QSize(24, 24));
    EXPECT_EQ(IconService::boxSize({.size = 18}), QSize(18, 18));
    EXPECT_EQ(IconService::boxSize({.width = 30}), QSize(30, 24));
    EXPECT_EQ(IconService::boxSize({.height = 10, .size = 18}), QSize(18, 10));
    std::unique_ptr<QWidget> w(IconService::getIcon(CIcon::fromInt(30), {.size = 18}));
    EXPECT_EQ(w->size(), QSize(18, 18));
    // The built widget takes its accessible name from the icon's label.
    EXPECT_EQ(w->accessibleName(), QStringLiteral("lamp"));

    // A tint paints every pixel of the picture in that colour and keeps its alpha.
    const QImage tinted =
        IconService::render(CIcon::fromInt(82), {.color = QColor(255, 0, 0), .size = 24}, 1).toImage();
    int painted = 0;
    for (int y = 0; y < tinted.height(); ++y)
        for (int x = 0; x < tinted.width(); ++x) {
            const QColor c = tinted.pixelColor(x, y);
            if (c.alpha() == 0) continue;
            ++painted;
            EXPECT_GE(c.red(), 250);
            EXPECT_LE(c.green(), 5);
        }
    // Requiring more than 50 painted pixels keeps a blank image from passing the colour check.
    EXPECT_GT(painted, 50);
}

}  // namespace
