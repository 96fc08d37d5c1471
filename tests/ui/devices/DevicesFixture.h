#pragma once

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "devices/DeviceDialogs.h"
#include "devices/DeviceEntryCard.h"
#include "devices/DevicesV.h"
#include "dialogs/ConfirmationDialog.h"
#include "dialogs/OverlayDialog.h"
#include "handlers/HandlersFixture.h"
#include "l10n/LanguageResolver.h"
#include "peers/FakeMdnsResponder.h"
#include "platform/NetworkInterfaces.h"
#include "theme/AppTheme.h"
#include "wids/AppNavigator.h"

namespace devices_test {

// Discovery through the test responder on 127.0.0.1; the system's own discovery is left out.
class ResponderDiscovery final : public LocalNetworkAccess {
public:
    explicit ResponderDiscovery(FakeMdnsResponder* responder) : _responder(responder) {}
    QCoro::Task<std::vector<MDNSClient>> scanClients(std::chrono::milliseconds window) override {
        ++scans;
        if (Clock::isFake()) _responder->endNextScanOnTheTestClock(window);
        // Named locals: g++ 12 destroys a temporary built inside an awaited expression twice.
        MDNS_Service::Platform platform{std::make_shared<NoSystemDiscovery>(), _responder->socketFactory()};
        QCoro::Task<std::vector<MDNSClient>> scanning =
            MDNS_Service::scan_clients(window, std::move(platform));
        std::vector<MDNSClient> found = co_await std::move(scanning);
        co_return found;
    }
    int scans = 0;

private:
    class NoSystemDiscovery final : public ServiceDiscovery {
    public:
        QCoro::Task<std::vector<Found>> browse(QString, std::chrono::milliseconds) override {
            throw std::runtime_error("no daemon in tests");
            co_return {};
        }
    };
    FakeMdnsResponder* _responder;
};

// The computer's interfaces as a test sets them.
class FakeInterfaces final : public NetworkInterfaceLister {
public:
    std::vector<NetInterfaceInfo> interfaces() const override { return list; }
    std::vector<NetInterfaceInfo> list;
};

// The program's hub, store, command path and handlers (the start-up's wiring) with discovery through
// a test responder, a shown window as the dialogs' host and a devices page in it.
class DevicesFixture : public handlers_test::HandlersFixture {
protected:
    void SetUp() override {
        HandlersFixture::SetUp();
        // The test holds the clock: a scan ends as soon as the responder's answers are in.
        Clock::setFake(Clock::now());
        auto& r = Registry::I();
        discovery = static_cast<ResponderDiscovery*>(
            r.add<LocalNetworkAccess>(std::make_unique<ResponderDiscovery>(&responder)));
        interfaces =
            static_cast<FakeInterfaces*>(r.add<NetworkInterfaceLister>(std::make_unique<FakeInterfaces>()));
        applyLanguage(QStringLiteral("en"));
        AppTheme::apply(false);
        window = std::make_unique<QWidget>();
        window->resize(1000, 800);
        window->show();
        NavContext::setHost(window.get());
        AppNotice::resetForTests();
    }
    void TearDown() override {
        page = nullptr;
        NavContext::setHost(nullptr);
        window.reset();
        QCoreApplication::processEvents();
        HandlersFixture::TearDown();
        applyLanguage(QStringLiteral("en"));
    }

    DevicesV* openPage(int width = 1000) {
        window->resize(width, 800);
        page = new DevicesV(window.get());
        page->resize(width, 800);
        page->show();
        QCoreApplication::processEvents();
        return page;
    }

    // Types into the open address dialog and presses "OK" (or Enter).
    void answerAddress(const QString& text, bool enter = false) {
        ASSERT_TRUE(
            waitUntil([] { return qobject_cast<DeviceAddressDialog*>(OverlayDialog::top()) != nullptr; }));
        auto* d = qobject_cast<DeviceAddressDialog*>(OverlayDialog::top());
        d->field()->setText(text);
        if (enter)
            QTest::keyClick(d->field(), Qt::Key_Return);
        else
            d->okButton()->click();
    }

    // A module's entry as discovery or an earlier addition left it.
    WsListEntry putEntry(const QString& mid, const QString& ip, std::optional<bool> show,
                         Detection detection = Detection::mdns) {
        WsListEntry e;
        e.mid = mid;
        e.ip = ip;
        e.detection = detection;
        if (detection == Detection::manualIp && !ip.isEmpty()) e.manualIp = ip;
        e.show = show;
        e.firstSeen = e.lastUpdated = Clock::now().toUTC();
        hub->devices().put(e);
        return e;
    }

    QStringList infoNotices() const {
        QStringList out;
        for (const auto& s : notices.shown)
            if (s.type == AppNoticeType::info) out << s.text;
        return out;
    }

    FakeMdnsResponder responder;
    ResponderDiscovery* discovery = nullptr;
    FakeInterfaces* interfaces = nullptr;
    std::unique_ptr<QWidget> window;
    DevicesV* page = nullptr;
};

}  // namespace devices_test
