#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "UiFixture.h"
#include "account/AppLockGate.h"
#include "account/AppUpdateGate.h"
#include "account/AppUpdatePolicyService.h"
#include "api/HttpClient.h"
#include "platform/PrefContainer.h"
#include "testkit/TestUtil.h"
#include "utils/Json.h"
#include "wids/Glyph.h"

namespace {

// A complete backend answer for the given update mode, valid for an hour.
Json fakeUpdateDecision(const std::string& mode) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    return Json{{"mode", mode},
                {"policyRevision", 1},
                {"latestVersion", "9.9.0"},
                {"latestBuild", 99},
                {"updateUrl", "https://example.com/update"},
                {"message", {{"title", "Update available"}, {"body", "A newer version is ready."}}},
                {"checkedAt", json::toStd(now.toString(Qt::ISODate))},
                {"validUntil", json::toStd(now.addSecs(3600).toString(Qt::ISODate))}};
}

// A policy service whose backend answers with the mode the test chooses.
struct FakePolicy {
    std::string mode = "none";
    AppUpdatePolicyService service{
        [this](Json, int) -> QCoro::Task<Json> { co_return fakeUpdateDecision(mode); }, PackageInfo{}};
    // Back from the background with a new answer: unforced checks are spaced by the service.
    void decide(const char* m) {
        mode = m;
        runTask(service.handleResumed());
        runTask(service.refresh(true));
    }
};

using GateTest = UiFixture;

TEST_F(GateTest, UpdateDecisionsShowTheirSurfaces) {
    // "Remind me later" is stored in the default preferences.
    runTask(PrefContainer::open(QString::fromLatin1(PrefContainer::kDefault)));
    FakePolicy policy;
    auto* child = new QLabel(QStringLiteral("app"));
    auto* gate = new AppUpdateGate(&policy.service, new AppLockGate(child), window.get());
    gate->setGeometry(window->rect());
    gate->show();
    EXPECT_FALSE(gate->showsRequired() || gate->showsPersistent() || gate->showsRecommended());
    EXPECT_TRUE(child->isVisible());

    policy.decide("required");
    EXPECT_TRUE(gate->showsRequired());
    EXPECT_FALSE(child->isVisible());
    EXPECT_TRUE(gate->findChild<QWidget*>(QStringLiteral("requiredUpdate"))->isVisible());

    policy.decide("persistent");
    EXPECT_TRUE(child->isVisible());
    EXPECT_TRUE(gate->showsPersistent());
    // The barrier takes every click meant for the app.
    EXPECT_NE(gate->childAt(child->mapTo(gate, child->rect().center())), child);
    auto* continueButton = gate->findChild<QPushButton*>(QStringLiteral("continueForNow"));
    EXPECT_EQ(continueButton->text(), QStringLiteral("Continue for now"));
    QTest::mouseClick(continueButton, Qt::LeftButton);
    EXPECT_FALSE(gate->showsPersistent());
    // A new decision shows it again.
    policy.decide("persistent");
    EXPECT_TRUE(gate->showsPersistent());

    policy.decide("recommended");
    EXPECT_TRUE(gate->showsRecommended());
    EXPECT_FALSE(gate->showsPersistent());
    QTest::mouseClick(gate->findChild<GlyphButton*>(QStringLiteral("remindLater")), Qt::LeftButton);
    EXPECT_FALSE(gate->showsRecommended());
    EXPECT_TRUE(child->isVisible());
}

TEST_F(GateTest, DialogsWaitUnderAnUpdateGateAndComeBackWhenItLifts) {
    runTask(PrefContainer::open(QString::fromLatin1(PrefContainer::kDefault)));
    FakePolicy policy;
    auto* gate =
        new AppUpdateGate(&policy.service, new AppLockGate(new QLabel(QStringLiteral("app"))), window.get());
    gate->setGeometry(window->rect());
    gate->show();
    for (const char* mode : {"required", "persistent"}) {
        SCOPED_TRACE(mode);
        policy.decide("none");
        auto before = dConfirmation(QStringLiteral("Opened before"));
        auto* under = top<ConfirmationDialog>();
        ASSERT_TRUE(under && under->isVisible());

        policy.decide(mode);
        EXPECT_FALSE(under->isVisible());
        // A dialog opened while the gate shows waits under it as well.
        auto after = dConfirmation(QStringLiteral("Opened after"));
        auto* later = top<ConfirmationDialog>();
        ASSERT_TRUE(later && later != under);
        EXPECT_FALSE(later->isVisible());
        // Neither takes input: the keyboard and the mouse reach the gate, nothing answers.
        EXPECT_FALSE(under->isAncestorOf(QApplication::focusWidget()));
        EXPECT_FALSE(later->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(window.get(), Qt::Key_Return);
        const QPoint centre = window->rect().center();
        QWidget* hit = window->childAt(centre);
        EXPECT_TRUE(hit && gate->isAncestorOf(hit));
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre);
        EXPECT_FALSE(before.isReady());
        EXPECT_FALSE(after.isReady());

        // The gate lifts: both come back, the later one on top, and answer as before.
        policy.decide("none");
        EXPECT_TRUE(under->isVisible());
        EXPECT_TRUE(later->isVisible());
        EXPECT_EQ(OverlayDialog::top(), later);
        QTest::mouseClick(later->confirmButton(), Qt::LeftButton);
        EXPECT_EQ(runTask(std::move(after)), true);
        QTest::mouseClick(under->cancelButton(), Qt::LeftButton);
        EXPECT_EQ(runTask(std::move(before)), false);
    }
}

TEST_F(GateTest, WithoutAServiceTheAppIsShown) {
    auto* child = new QLabel(QStringLiteral("app"));
    AppUpdateGate gate(nullptr, child);
    gate.show();
    EXPECT_TRUE(child->isVisible());
    EXPECT_FALSE(gate.showsRequired());
    AppLockGate lock(new QLabel(QStringLiteral("x")));
    EXPECT_EQ(qobject_cast<QLabel*>(lock.child())->text(), QStringLiteral("x"));
}

}  // namespace
