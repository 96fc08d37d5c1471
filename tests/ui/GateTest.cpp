#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "UiFixture.h"
#include "account/AppLockGate.h"
#include "account/AppUpdateGate.h"
#include "account/AppUpdatePolicyService.h"
#include "api/HttpClient.h"
#include "testkit/TestUtil.h"
#include "utils/Json.h"
#include "wids/Glyph.h"

namespace {

// A policy service whose backend answers with the mode the test chooses.
struct FakePolicy {
    std::string mode = "none";
    AppUpdatePolicyService service{[this](const Json&, int) -> QCoro::Task<HttpResponse> {
                                       HttpResponse r;
                                       r.status = 200;
                                       r.body = QByteArray("{\"mode\":\"") + QByteArray::fromStdString(mode) +
                                                "\"}";
                                       co_return r;
                                   },
                                   PackageInfo{}};
    void decide(const char* m) {
        mode = m;
        runTask(service.handleResumed());
    }
};

using GateTest = UiFixture;

TEST_F(GateTest, UpdateDecisionsShowTheirSurfaces) {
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
    auto* continueButton = gate->findChild<QPushButton*>();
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
