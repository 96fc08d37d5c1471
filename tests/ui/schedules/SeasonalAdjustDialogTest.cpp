/*
 * Opens the seasonal adjustment dialog through dEditSeasonalAdjust, drives it with clicks and
 * keys, and checks the Result that the returned task yields. Only the confirm button produces a
 * value; every other way out yields nullopt, and the dialog is gone afterwards.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include "../UiFixture.h"
#include "schedules/SeasonalAdjustDialog.h"
#include "testkit/TestUtil.h"
#include "wids/FormFields.h"
#include "wids/Glyph.h"

namespace {

using SeasonalAdjustDialogTest = UiFixture;
using Result = SeasonalAdjustDialog::Result;

// Each way the dialog can be closed; only confirm is expected to give a result.
enum class Way { confirm, cancel, close, outside, escape };

TEST_F(SeasonalAdjustDialogTest, OnlyConfirmGivesAResult) {
    const std::pair<Way, std::optional<Result>> cases[] = {
        {Way::confirm, Result{false, 100}}, {Way::cancel, std::nullopt}, {Way::close, std::nullopt},
        {Way::outside, std::nullopt},       {Way::escape, std::nullopt},
    };
    for (const auto& [way, expected] : cases) {
        // A schedule without "sa" opens at 100 %.
        auto task = dEditSeasonalAdjust(nullptr, false, std::nullopt);
        auto* d = top<SeasonalAdjustDialog>();
        ASSERT_TRUE(d);
        EXPECT_EQ(d->statusLabel()->text(), QStringLiteral("Disabled"));
        EXPECT_EQ(d->explanationLabel()->text(), QStringLiteral("Times will be applied without changes"));
        EXPECT_TRUE(d->sliderBox()->isHidden());
        switch (way) {
            case Way::confirm:
                QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
                break;
            case Way::cancel:
                QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
                break;
            case Way::close:
                QTest::mouseClick(d->closeButton(), Qt::LeftButton);
                break;
            case Way::outside:
                clickOutside();
                break;
            case Way::escape:
                pressEscape();
                break;
        }
        // runTask waits for the dialog's task, which ends once the chosen way has closed it.
        EXPECT_EQ(runTask(std::move(task)), expected);
        EXPECT_FALSE(OverlayDialog::top());
    }
}

TEST_F(SeasonalAdjustDialogTest, SliderStepsByFiveAndThePercentSurvivesTheSwitch) {
    auto task = dEditSeasonalAdjust(nullptr, true, 100);
    auto* d = top<SeasonalAdjustDialog>();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->statusLabel()->text(), QStringLiteral("Enabled 100%"));
    EXPECT_FALSE(d->sliderBox()->isHidden());
    QSlider* slider = d->slider();
    slider->setFocus();
    // Arrows and page keys both move by 5; End and Home jump to 200 and 0, and a further key at
    // either end leaves the value where it is.
    const std::pair<Qt::Key, int> keys[] = {
        {Qt::Key_Right, 105}, {Qt::Key_PageUp, 110}, {Qt::Key_Left, 105}, {Qt::Key_PageDown, 100},
        {Qt::Key_End, 200},   {Qt::Key_Right, 200},  {Qt::Key_Home, 0},   {Qt::Key_Left, 0}};
    for (const auto& [key, value] : keys) {
        QTest::keyClick(slider, key);
        EXPECT_EQ(slider->value(), value);
    }
    // A drag can land between steps; the value snaps to the nearest multiple of 5.
    for (const int v : {37, 199, 3, 142}) {
        slider->setValue(v);
        EXPECT_EQ(slider->value() % 5, 0);
        EXPECT_LE(std::abs(slider->value() - v), 2);
    }
    slider->setValue(75);
    EXPECT_EQ(d->statusLabel()->text(), QStringLiteral("Enabled 75%"));
    // Switching off keeps the chosen percent, so the result carries 75 with the flag false.
    QTest::mouseClick(d->enabledSwitch(), Qt::LeftButton);
    EXPECT_EQ(d->statusLabel()->text(), QStringLiteral("Disabled"));
    EXPECT_FALSE(slider->isEnabled());
    QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(runTask(std::move(task)), (Result{false, 75}));
}

TEST_F(SeasonalAdjustDialogTest, StoredValueOffTheStepsIsKeptUntilMoved) {
    auto task = dEditSeasonalAdjust(nullptr, true, 333);
    auto* d = top<SeasonalAdjustDialog>();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->statusLabel()->text(), QStringLiteral("Enabled 333%"));
    // 333 is beyond the slider's 200 maximum, so the slider shows 200 while the status keeps 333;
    // confirming without moving the slider returns 333 unchanged.
    EXPECT_EQ(d->slider()->value(), 200);
    QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(runTask(std::move(task)), (Result{true, 333}));
}

}  // namespace
