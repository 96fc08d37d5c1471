// The notices of leaving an account on a full disk, and the sign-in refused over what it left, are read
// whole: on the notice card of the window's first size (420 wide, four lines at most) each fits in every
// language with a line to spare, while the card still cuts a longer text at four lines with an ellipsis.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLayout>
#include <ostream>

#include "account/Auth.h"
#include "account/SignOutNotice.h"
#include "ui/UiFixture.h"
#include "utils/UserError.h"
#include "utils/Utils.h"
#include "wids/ClampedLabel.h"
#include "wids/NoticeLayer.h"

namespace {

struct Language {
    const char* code;
};

void PrintTo(const Language& l, std::ostream* os) { *os << l.code; }

class LeavingNoticesTest : public UiFixture, public ::testing::WithParamInterface<Language> {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        window->resize(1100, 760);  // the program's first size: the card is 420 wide
        layer = new NoticeLayer(window.get());
        applyLanguage(QString::fromLatin1(GetParam().code));
    }
    void TearDown() override {
        AppNotice::setMessenger(nullptr);
        UiFixture::TearDown();
    }

    // The card of `text` as the notice layer places it, and the label of its text.
    ClampedLabel* shown(const QString& text) {
        AppNotice::resetForTests();
        layer->showNotice(text, AppNoticeType::error, AppNotice::kErrorMs);
        AppNoticeCard* card = layer->current();
        if (!card) return nullptr;
        card->layout()->activate();
        EXPECT_EQ(card->width(), NoticeLayer::kCardWidth);
        return card->findChild<ClampedLabel*>();
    }
    // How many lines the label shows for its text.
    static int lines(const ClampedLabel* label) {
        return label->heightForWidth(label->width()) / QFontMetrics(label->font()).lineSpacing();
    }

    NoticeLayer* layer = nullptr;
};

TEST_P(LeavingNoticesTest, EachFitsTheFourLinesOfTheCard) {
    const std::pair<const char*, QString> texts[] = {
        {"signed out, data left", leavingNoticeText(Leaving::signOut, SignOutEnd::leftovers)},
        {"account deleted, data left", leavingNoticeText(Leaving::accountDeletion, SignOutEnd::leftovers)},
        {"signed out, not recorded", leavingNoticeText(Leaving::signOut, SignOutEnd::unrecorded)},
        {"account deleted, not recorded",
         leavingNoticeText(Leaving::accountDeletion, SignOutEnd::unrecorded)},
        {"sign-in refused", Utils::generateErrorMessage(UserError("Errors", Auth::kOtherAccountsDataKept))},
    };
    for (const auto& [what, text] : texts) {
        ASSERT_FALSE(text.isEmpty()) << what;
        const ClampedLabel* label = shown(text);
        ASSERT_TRUE(label) << what;
        EXPECT_FALSE(label->isElided()) << what << ": " << text.toStdString();
        // A line to spare: a system font wider than the program's still shows the text whole.
        EXPECT_LE(lines(label), 3) << what << ": " << text.toStdString();
    }
    // The card keeps its clamp: twice such a text is cut at four lines.
    const QString twice = texts[0].second + QLatin1Char(' ') + texts[0].second;
    const ClampedLabel* label = shown(twice);
    ASSERT_TRUE(label);
    EXPECT_TRUE(label->isElided());
    EXPECT_EQ(lines(label), 4);
}

INSTANTIATE_TEST_SUITE_P(Languages, LeavingNoticesTest,
                         ::testing::Values(Language{"en"}, Language{"de"}, Language{"fa"}, Language{"ar"}),
                         [](const ::testing::TestParamInfo<Language>& info) {
                             return std::string(info.param.code);
                         });

}  // namespace
