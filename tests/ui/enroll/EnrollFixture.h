#pragma once

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

#include "enroll/AccountSetupController.h"
#include "enroll/AccountSetupStatusLine.h"
#include "enroll/CloudSettingsV.h"
#include "enroll/PendingEnrollmentService.h"
#include "handlers/HandlersFixture.h"
#include "l10n/LanguageResolver.h"
#include "platform/SecureStore.h"
#include "shell/AppLifecycle.h"
#include "theme/AppTheme.h"
#include "wids/AppNavigator.h"

namespace enroll_test {

const QDateTime kStart = QDateTime::fromString(QStringLiteral("2026-05-04T09:00:00Z"), Qt::ISODate);

// The program's wiring with a signed-in user on the fake backend, the enrollment queue bound to it,
// the fake module M1 proved on 127.0.0.1 and stored as a protocol-1 module, the program clock held
// still, and a shown window whose navigator holds a home page.
class EnrollFixture : public handlers_test::HandlersFixture {
protected:
    void SetUp() override {
        HandlersFixture::SetUp();
        setAppInForeground(true);
        Clock::setFake(kStart);
        auto& r = Registry::I();
        // The queue works for the backend address it is built with: the one built before the sign-in
        // stops, a new one is bound to the fake backend.
        r.get<PendingEnrollmentService>().onClose();
        signIn(server);
        registerEnroll(r);
        queue = &r.get<PendingEnrollmentService>();
        runTask(queue->init());
        server.rpcHandlers["module.account_setup_status"] = [this](const Json&) {
            return Json{{"status", status}};
        };
        server.rpcHandlers["module.enrollment_status"] = [this](const Json&) {
            return Json{{"status", queueStatus}};
        };
        server.rpcHandlers["module.claim"] = [](const Json& q) { return Json{{"mid", q["params"]["mid"]}}; };
        applyLanguage(QStringLiteral("en"));
        AppTheme::apply(false);
        window = std::make_unique<QWidget>();
        window->resize(480, 800);
        auto* lay = new QVBoxLayout(window.get());
        lay->setContentsMargins(0, 0, 0, 0);
        nav = new AppNavigator;
        lay->addWidget(nav);
        nav->setRoot(new QWidget);
        window->show();
        NavContext::setHost(window.get());
    }
    void TearDown() override {
        page = nullptr;
        NavContext::setHost(nullptr);
        window.reset();
        QCoreApplication::processEvents();
        queue->onClose();
        HandlersFixture::TearDown();
        setAppInForeground(true);
    }

    // M1 answers its enrollment credentials over the local endpoint and switches its cloud access.
    void connectM1(bool remote = true) {
        connectModule();
        module->script.handlers["auth.pbkey_get"] = [](const Json&) {
            return Json{{"pbkey", "KEY=="}, {"claim", "0123456789"}};
        };
        module->script.handlers["lconfig.set"] = [](const Json&) { return Json::object(); };
        putModule1(remote ? Json{{"s", StatusFlags::kRemoteEnabled}} : Json::object());
    }

    // Opens the page of a listed module over the home page and lets its first check settle.
    CloudSettingsV* open(const QString& mid = QStringLiteral("M1")) {
        runTask(list->rebuild());
        ModuleVmPtr m = list->findByMid(mid);
        EXPECT_TRUE(m) << mid.toStdString();
        page = new CloudSettingsV(m, &lifecycle);
        nav->push(page);
        settle();
        return page;
    }
    // Lets queued work run, then waits while the page's check runs.
    void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        EXPECT_TRUE(waitUntil([&] { return !page->controller() || !page->controller()->busy(); }));
        QCoreApplication::processEvents();
    }
    QString line() const {
        return page->statusLine() ? page->statusLine()->textLabel()->text() : QStringLiteral("<none>");
    }
    QPushButton* lineButton(const QString& text) const {
        if (!page->statusLine()) return nullptr;
        for (QPushButton* b : page->statusLine()->buttons())
            if (b->text() == text) return b;
        return nullptr;
    }
    int backendAsked(const std::string& method) const {
        int n = 0;
        for (const auto& q : server.rpcRequests()) n += q.value("method", std::string()) == method;
        return n;
    }
    void setMode(AppMode mode) { Registry::I().get<DemoModeService>().setAppMode(mode); }

    FakeBackend server;
    PendingEnrollmentService* queue = nullptr;
    std::string status = "owned_by_you";
    std::string queueStatus = "unclaimed";
    LifecycleSource lifecycle;
    std::unique_ptr<QWidget> window;
    AppNavigator* nav = nullptr;
    CloudSettingsV* page = nullptr;
};

}  // namespace enroll_test
