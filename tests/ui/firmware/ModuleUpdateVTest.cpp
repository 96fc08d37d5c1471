/*
 * Tests the module firmware update page. The page asks a firmware backend for the latest version
 * with a HEAD request and enables "Update" only for a supported, older module. An update downloads
 * the image with GET and uploads it to the module with its type, version, size and SHA-256 in
 * headers. The first fixture builds pages straight over a ModuleVM. The second builds them from a
 * module id that a DocumentDb store and the module list publish later. Cases share the fake
 * backend's script, the fake module and the recorded notices and dialogs, so loops clear notices
 * and reset the page between cases. Most cases let the version query finish before pressing
 * "Update".
 */
#include <QCryptographicHash>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include "FirmwareUiFixture.h"
#include "db/DocumentDb.h"
#include "firmware/ModuleUpdateV.h"
#include "firmware/UploadService.h"
#include "home/ModuleListFixture.h"
#include "home/ModuleListModel.h"
#include "peers/FakeFirmwareBackend.h"

namespace {

using namespace std::chrono_literals;

// The module always has id "A1" and name "Pump"; `protocol` becomes api_version and `connected`
// picks the local socket status. A missing version goes out as "0" in the query header, as the
// case at 636 shows.
ModuleVmPtr moduleOf(ModuleType type, int protocol, std::optional<QString> version, bool connected = true) {
    auto m = std::make_shared<ModuleVM>();
    m->mid = QStringLiteral("A1");
    m->name = QStringLiteral("Pump");
    m->type = type;
    m->api_version = protocol;
    m->v = std::move(version);
    m->local_status = connected ? WSReconnectStatus::connected : WSReconnectStatus::disconnected;
    return m;
}

// Type HM9 at protocol 1 is the combination the cases at 588 show as supported: ZT9 or protocol 0
// keep the button off.
ModuleVmPtr hm9(std::optional<QString> version = QStringLiteral("4.9+1"), bool connected = true) {
    return moduleOf(ModuleType::HM9, 1, std::move(version), connected);
}

class ModuleUpdateVTest : public FirmwareUiFixture {
protected:
    void SetUp() override {
        FirmwareUiFixture::SetUp();
        setServerUrl(backend.baseUrl());
        // The trailer after the 96 KiB of 'F' gives the image a distinct end, so a body cut short
        // or padded never compares equal to it.
        backend.script.image = QByteArray(96 * 1024, 'F') + QByteArray("image-end");
    }
    void TearDown() override {
        // The page goes first, while the fixture's backend and module it talked to still exist.
        page.reset();
        FirmwareUiFixture::TearDown();
    }
    void open(ModuleVmPtr m) {
        page = std::make_unique<ModuleUpdateV>(std::move(m));
        page->resize(480, 800);
        page->show();
    }
    // Waits for exactly one more HEAD and for checking to end, so the case starts from an answered
    // query. A failed ASSERT here only returns from this helper.
    void openAndWaitForQuery(ModuleVmPtr m) {
        const int before = backend.count("HEAD");
        open(std::move(m));
        ASSERT_TRUE(waitUntil([&] { return backend.count("HEAD") == before + 1 && !page->isChecking(); }));
    }
    QString latestShown() const {
        return page->findChild<QLabel*>(QStringLiteral("update-latest-version"))->text();
    }
    QPushButton* button() const { return page->findChild<QPushButton*>(QStringLiteral("update-button")); }
    // Presses "Update" and waits for the run to end.
    void runUpdate() {
        QSignalSpy finished(page.get(), &ModuleUpdateV::updateFinished);
        ASSERT_TRUE(button()->isEnabled());
        button()->click();
        ASSERT_TRUE(finished.wait(10000));
    }

    FakeFirmwareBackend backend;
    std::unique_ptr<ModuleUpdateV> page;
};

// Each page gets a Preview with `latest` set, so no query decides the button. Versions compare by
// number, not as text: "4.9+1" is older than "4.10+0" though "4.9" sorts after "4.10" as a string.
// A module without a version counts as older, and a missing latest turns the button off.
TEST_F(ModuleUpdateVTest, TheButtonIsOfferedOnlyForAnOlderSupportedModule) {
    struct Case {
        ModuleVmPtr module;
        std::optional<QString> latest;
        bool enabled;
    };
    const Case cases[] = {
        {hm9(QStringLiteral("4.9+1")), QStringLiteral("4.10+0"), true},
        {hm9(QStringLiteral("4.10+0")), QStringLiteral("4.10+0"), false},
        {hm9(QStringLiteral("4.11+0")), QStringLiteral("4.10+0"), false},
        {hm9(std::nullopt), QStringLiteral("4.10+0"), true},
        {hm9(QStringLiteral("4.9+1")), std::nullopt, false},
        {moduleOf(ModuleType::ZT9, 1, QStringLiteral("4.9+1")), QStringLiteral("4.10+0"), false},
        {moduleOf(ModuleType::HM9, 0, QStringLiteral("4.9+1")), QStringLiteral("4.10+0"), false},
    };
    for (const Case& c : cases) {
        ModuleUpdateV::Preview p;
        p.latest = c.latest;
        ModuleUpdateV shown(c.module, p);
        // The failure message names both versions and the type, since the cases are not traced one
        // by one.
        EXPECT_EQ(shown.findChild<QPushButton*>(QStringLiteral("update-button"))->isEnabled(), c.enabled)
            << c.module->v.value_or(QStringLiteral("none")).toStdString() << " vs "
            << c.latest.value_or(QStringLiteral("none")).toStdString() << " type " << c.module->type.code();
    }
}

// Both modules fail the type or protocol rule, so the page shows "N/A" without asking the backend,
// and the current version still shows.
TEST_F(ModuleUpdateVTest, AnUnsupportedModuleSendsNothingAndShowsNotAvailable) {
    for (const ModuleVmPtr& m : {moduleOf(ModuleType::ZT9, 1, QStringLiteral("4.9+1")),
                                 moduleOf(ModuleType::HM9, 0, QStringLiteral("4.9+1"))}) {
        open(m);
        // A query, had one started, keeps the page checking until the backend answered it.
        ASSERT_TRUE(waitUntil([&] { return !page->isChecking(); }));
        EXPECT_EQ(latestShown(), "N/A");
        EXPECT_FALSE(button()->isEnabled());
        EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("update-current-version"))->text(), "4.9+1");
    }
    EXPECT_TRUE(backend.requests().empty());
}

// The version header joins type and version with "_": HM9 with "4.9+1" gives "HM9_4.9+1". No
// Authorization header goes to the backend.
TEST_F(ModuleUpdateVTest, TheQueryAsksOnceWithTheModulesVersionAndNoAccountToken) {
    openAndWaitForQuery(hm9());
    ASSERT_FALSE(backend.requests().empty());
    const auto& head = backend.requests().front();
    EXPECT_EQ(head.method, "HEAD");
    EXPECT_EQ(head.path, "/firmware/latest");
    EXPECT_EQ(head.header("Cache-Control"), QByteArray("no-cache"));
    EXPECT_EQ(head.header("Pragma"), QByteArray("no-cache"));
    EXPECT_EQ(head.header("x-esp8266-version"), QByteArray("HM9_4.9+1"));
    EXPECT_FALSE(head.header("Authorization"));
    EXPECT_EQ(latestShown(), "4.10+0");
    EXPECT_TRUE(button()->isEnabled());

    // Reopening on a fresh page makes the last request the one for the module without a version.
    page.reset();
    openAndWaitForQuery(hm9(std::nullopt));
    ASSERT_FALSE(backend.requests().empty());
    EXPECT_EQ(backend.requests().back().header("x-esp8266-version"), QByteArray("HM9_0"));
}

// A 404 means no image is offered and shows "N/A" quietly. A server error, or a 200 with no
// version or an empty one, also shows "N/A" but raises "Server connection error". Each case sends
// one HEAD and no retry.
TEST_F(ModuleUpdateVTest, QueryFailuresShowNotAvailableAndNoticeAllButAMissingImageOnce) {
    struct Case {
        const char* name;
        int status;
        std::optional<QByteArray> header;
        bool notice;
    };
    const Case cases[] = {
        {"no image offered", 404, QByteArray("4.10+0"), false},
        {"server error", 500, QByteArray("4.10+0"), true},
        {"no version header", 200, std::nullopt, true},
        {"empty version header", 200, QByteArray(""), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        notices.errors.clear();
        // Notice state is reset so each case starts with no notice shown before.
        AppNotice::resetForTests();
        backend.script.headStatus = c.status;
        backend.script.latestVersion = c.header;
        const int before = backend.count("HEAD");
        page.reset();
        open(hm9());
        ASSERT_TRUE(waitUntil([&] { return backend.count("HEAD") == before + 1 && !page->isChecking(); }));
        EXPECT_EQ(latestShown(), "N/A");
        EXPECT_FALSE(button()->isEnabled());
        EXPECT_EQ(notices.errors, c.notice ? QStringList{"Server connection error"} : QStringList{});
        EXPECT_EQ(backend.count("HEAD"), before + 1);
    }
}

// With a plain-http origin the page refuses before sending anything and reports it as a connection
// error.
TEST_F(ModuleUpdateVTest, AnOriginThatIsNotHttpsIsNeverAsked) {
    setServerUrl(QStringLiteral("http://firmware.example.com"));
    open(hm9());
    ASSERT_TRUE(waitUntil([&] { return !page->isChecking() && !notices.errors.isEmpty(); }));
    EXPECT_EQ(latestShown(), "N/A");
    EXPECT_EQ(notices.errors, QStringList{"Server connection error"});
    EXPECT_TRUE(backend.requests().empty());
}

// First the confirm dialog is answered "no": the run stops before any GET. Then "yes" runs the
// whole path. The upload's version header carries the latest version from the query, not the
// module's own, and its digest is the hex SHA-256 of the exact body sent.
TEST_F(ModuleUpdateVTest, UpdateDownloadsAndUploadsTheImageWithItsDigest) {
    openAndWaitForQuery(hm9());
    dialogs.confirm = false;
    button()->click();
    // A run that went on after the "no" would hold the page busy until its download ended.
    ASSERT_TRUE(waitUntil([&] { return !page->isBusy(); }));
    EXPECT_EQ(dialogs.asked, QStringList{"Update"});
    EXPECT_EQ(backend.count("GET"), 0);

    dialogs.confirm = true;
    runUpdate();
    ASSERT_FALSE(backend.requests().empty());
    const auto& get = backend.requests().back();
    EXPECT_EQ(get.method, "GET");
    EXPECT_EQ(get.header("x-esp8266-version"), QByteArray("HM9_4.9+1"));
    EXPECT_FALSE(get.header("Authorization"));
    ASSERT_EQ(module->updates().size(), 1u);
    const auto& u = module->updates().front();
    EXPECT_EQ(u.partBody, backend.script.image);
    EXPECT_EQ(u.header("X-KVR-FW-Type"), "HM9");
    EXPECT_EQ(u.header("X-KVR-FW-Version"), "4.10+0");
    EXPECT_EQ(u.header("X-KVR-FW-Size"), QByteArray::number(backend.script.image.size()));
    EXPECT_EQ(u.header("X-KVR-FW-SHA256"),
              QCryptographicHash::hash(u.partBody, QCryptographicHash::Sha256).toHex());
    // The module needs no token here, so none is sent.
    EXPECT_TRUE(u.header("X-KVR-Local-Token").isEmpty());
    EXPECT_EQ(notices.infos, QStringList{"Update completed successfully"});
    EXPECT_TRUE(notices.errors.isEmpty());
    // Both bars end at 1.0 on success.
    EXPECT_EQ(page->downloadProgress(), 1.0);
    EXPECT_EQ(page->uploadProgress(), 1.0);
    EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("update-upload-done"))->isVisible());
    EXPECT_FALSE(page->isBusy());
}

// The module answers the first upload 401 because it needs token "old". The prompt supplies "pw",
// and the retry carries the token, so two uploads are made and one prompt shown. With every upload
// then answered 401, the next run makes two more attempts (4 in all) and fails. The image held
// from the first download serves both runs.
TEST_F(ModuleUpdateVTest, A401UnlocksOnceAndASecond401Fails) {
    module->script.password = QStringLiteral("pw");
    module->script.requiredToken = QStringLiteral("old");
    ScriptedPrompt prompt;
    prompt.passwords = {QStringLiteral("pw")};
    LocalPasswordPrompt::set(&prompt);
    openAndWaitForQuery(hm9());
    runUpdate();
    ASSERT_EQ(module->updates().size(), 2u);
    EXPECT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(module->updates().back().header("X-KVR-Local-Token"), module->script.requiredToken->toUtf8());
    EXPECT_EQ(notices.infos, QStringList{"Update completed successfully"});

    module->update.status = 401;
    runUpdate();
    EXPECT_EQ(module->updates().size(), 4u);
    EXPECT_EQ(notices.errors, QStringList{"Update failed"});
    EXPECT_EQ(backend.count("GET"), 1);  // the held image went both times
}

// Without a socket the image is still downloaded and kept, the user is told WiFi is needed, and
// nothing reaches the module.
TEST_F(ModuleUpdateVTest, WithoutALocalSocketTheImageIsHeldForALaterAttempt) {
    openAndWaitForQuery(hm9(QStringLiteral("4.9+1"), false));
    runUpdate();
    EXPECT_EQ(dialogs.infos, QStringList{"Update requires WiFi connection to module"});
    EXPECT_TRUE(page->hasImage());
    EXPECT_TRUE(module->updates().empty());
    EXPECT_EQ(backend.count("GET"), 1);
}

// The image kept after the 500 is uploaded again by the next run, so GET stays at 1.
TEST_F(ModuleUpdateVTest, AFailedUploadKeepsTheImageAndTheNextAttemptSkipsTheDownload) {
    module->update.status = 500;
    openAndWaitForQuery(hm9());
    runUpdate();
    EXPECT_EQ(notices.errors, QStringList{"Update failed"});
    module->update.status = 200;
    runUpdate();
    EXPECT_EQ(backend.count("GET"), 1);
    ASSERT_EQ(module->updates().size(), 2u);
    EXPECT_EQ(module->updates().back().partBody, backend.script.image);
}

// The image with no Content-Length is accepted. The others are refused: a length announced above
// UploadService::kMaxImageBytes, a length announced as 128 KiB where only 64 KiB arrives, and an
// empty body.
TEST_F(ModuleUpdateVTest, ImagesThatCannotBeFirmwareAreNeverUploaded) {
    struct Case {
        const char* name;
        bool sendLength;
        std::optional<qint64> announced;
        QByteArray image;
        bool uploaded;
    };
    const QByteArray image(64 * 1024, 'F');
    const Case cases[] = {
        {"without content-length", false, {}, image, true},
        {"announced above 16 MiB", true, UploadService::kMaxImageBytes + 1, image, false},
        {"truncated", true, image.size() * 2, image, false},
        {"empty", true, {}, QByteArray(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        notices.errors.clear();
        notices.infos.clear();
        AppNotice::resetForTests();
        backend.script.sendLength = c.sendLength;
        backend.script.announcedLength = c.announced;
        backend.script.image = c.image;
        const size_t before = module->updates().size();
        page.reset();
        openAndWaitForQuery(hm9());
        runUpdate();
        EXPECT_EQ(module->updates().size(), before + (c.uploaded ? 1 : 0));
        EXPECT_EQ(notices.errors, c.uploaded ? QStringList{} : QStringList{"Update failed"});
        // Without a length there is no download progress to show.
        if (!c.sendLength) {
            // Without an announced length the download progress stays empty and its widget hidden,
            // yet the image is kept.
            EXPECT_FALSE(page->downloadProgress());
            EXPECT_FALSE(page->findChild<QWidget*>(QStringLiteral("update-download"))->isVisible());
            EXPECT_TRUE(page->hasImage());
        }
    }
}

// The stall case stops the backend after 4096 bytes while the stall limit is 200 ms. The
// whole-transfer case delays 60 s while the whole limit is 300 ms. Both end as "Update failed",
// with nothing uploaded, the image dropped and the backend connection closed.
TEST_F(ModuleUpdateVTest, TransferLimitsEndTheUpdateAsFailed) {
    struct Case {
        const char* name;
        std::chrono::milliseconds stall;
        std::chrono::milliseconds whole;
        int delayMs;
        qint64 stallAfter;
    };
    const Case cases[] = {
        {"stalled download", 200ms, 60s, 0, 4096},
        {"whole transfer limit", 60s, 300ms, 60000, -1},
    };
    // The limits are process-wide and are put back after the loop.
    const UploadService::Limits saved = UploadService::limits();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        notices.errors.clear();
        AppNotice::resetForTests();
        UploadService::limits().stall = c.stall;
        UploadService::limits().whole = c.whole;
        page.reset();
        openAndWaitForQuery(hm9());
        backend.script.delayMs = c.delayMs;
        backend.script.stallAfter = c.stallAfter;
        runUpdate();
        backend.script.delayMs = 0;
        backend.script.stallAfter = -1;
        EXPECT_EQ(notices.errors, QStringList{"Update failed"});
        EXPECT_TRUE(module->updates().empty());
        EXPECT_FALSE(page->hasImage());
        EXPECT_TRUE(waitUntil([&] { return backend.openConnections() == 0; }));
    }
    UploadService::limits() = saved;
}

// The backend stalls after 1 KiB so the download is still open when the page is destroyed. Closing
// then ends it without any notice or upload.
TEST_F(ModuleUpdateVTest, ClosingDuringTheDownloadAbortsItSilently) {
    openAndWaitForQuery(hm9());
    backend.script.stallAfter = 1024;
    button()->click();
    ASSERT_TRUE(waitUntil([&] { return backend.count("GET") == 1 && backend.openConnections() == 1; }));
    page.reset();
    EXPECT_TRUE(waitUntil([&] { return backend.openConnections() == 0; }));
    // The transfer ends by closing its client; what the page does with that end runs in the same step.
    EXPECT_TRUE(waitUntil([&] { return UploadService::openClients() == 0; }));
    EXPECT_TRUE(notices.errors.isEmpty());
    EXPECT_TRUE(notices.infos.isEmpty());
    EXPECT_TRUE(module->updates().empty());
}

}  // namespace

namespace {

// The page over the program's store and module list: the module is found by its id and followed
// through the list's publishes.
class ModuleUpdateVListTest : public ModuleUpdateVTest {
protected:
    // Registers a real store and the link, home and module-list services, plus fake link facts and
    // test routes. It then seeds config and state documents for "A1", which appear in the list
    // only after rebuild().
    void SetUp() override {
        ModuleUpdateVTest::SetUp();
        auto& r = Registry::I();
        auto db = std::make_unique<DocumentDb>();
        runTask(db->init());
        DocumentDb* store = db.get();
        registerStore(r, std::move(db));
        registerLink(r);
        registerHome(r);
        list = &r.get<ModuleListModel>();
        auto links = std::make_unique<FakeLinks>();
        _links = links.get();
        r.add<ModuleLinkFacts>(std::move(links));
        // The hub installs its own proved routes; the test's stand for the module's socket.
        LocalRouteVerifier::set(&routes);
        Json config = {{"t", "config"}, {"mid", "A1"}, {"type", 20}, {"v", "4.9+1"}, {"nodeName", "Pump"}};
        runTask(store->setData(QStringLiteral("datas"), config, QStringLiteral("A1-config")));
        runTask(
            store->setData(QStringLiteral("states"), Json{{"mid", "A1"}, {"s", 0}}, QStringLiteral("A1")));
    }
    // One connected, identity-verified client at the fake module's address. The list sees it on
    // its next rebuild.
    void connectSocket() {
        LocalClientFacts c;
        c.mid = QStringLiteral("A1");
        c.address = module->address();
        c.socketStatus = WSReconnectStatus::connected;
        c.identityVerified = true;
        _links->clients = {c};
    }
    ModuleListModel* list = nullptr;
    FakeLinks* _links = nullptr;
};

// The page opens with no ModuleVM, only the id. It queries only once a rebuild publishes the
// module. The first run holds the image for want of a socket. After connectSocket and a rebuild,
// the second run uploads it without another GET or HEAD.
TEST_F(ModuleUpdateVListTest, ALaterAttemptOnceConnectedUploadsTheHeldImageWithoutASecondDownload) {
    page = std::make_unique<ModuleUpdateV>(nullptr, QStringLiteral("A1"));
    page->show();
    // The list publishes the module after the page opened: the page takes it and asks then.
    EXPECT_EQ(backend.count("HEAD"), 0);
    runTask(list->rebuild());
    ASSERT_TRUE(
        waitUntil([&] { return page->module() && backend.count("HEAD") == 1 && !page->isChecking(); }));
    EXPECT_EQ(page->module()->local_status, WSReconnectStatus::disconnected);
    runUpdate();
    EXPECT_EQ(dialogs.infos, QStringList{"Update requires WiFi connection to module"});
    EXPECT_TRUE(module->updates().empty());

    connectSocket();
    runTask(list->rebuild());
    ASSERT_TRUE(waitUntil([&] { return page->module()->local_status == WSReconnectStatus::connected; }));
    runUpdate();
    ASSERT_EQ(module->updates().size(), 1u);
    EXPECT_EQ(module->updates().front().partBody, backend.script.image);
    EXPECT_EQ(backend.count("GET"), 1);
    EXPECT_EQ(backend.count("HEAD"), 1);
    EXPECT_EQ(notices.infos, QStringList{"Update completed successfully"});
}

// The query fails once and raises one notice. Later publishes change the version and the link, but
// the page neither queries again nor repeats the notice.
TEST_F(ModuleUpdateVListTest, NewViewsOfItsModuleNeitherAskAgainNorRepeatTheNotice) {
    backend.script.headStatus = 500;
    runTask(list->rebuild());
    page = std::make_unique<ModuleUpdateV>(nullptr, QStringLiteral("A1"));
    page->show();
    ASSERT_TRUE(waitUntil([&] { return backend.count("HEAD") == 1 && !page->isChecking(); }));
    ASSERT_EQ(notices.errors, QStringList{"Server connection error"});
    // A QPointer goes null if the label is destroyed, so the equality at 922 proves the same
    // widget was updated in place.
    const QPointer<QLabel> current = page->findChild<QLabel*>(QStringLiteral("update-current-version"));
    ASSERT_TRUE(current);
    EXPECT_EQ(current->text(), "4.9+1");

    // The module's version and link change; each publish shows them in the same widgets.
    runTask(Registry::I().get<IDb>().setData(
        QStringLiteral("datas"),
        Json{{"t", "config"}, {"mid", "A1"}, {"type", 20}, {"v", "4.10+0"}, {"nodeName", "Pump"}},
        QStringLiteral("A1-config")));
    runTask(list->rebuild());
    connectSocket();
    runTask(list->rebuild());
    QCoreApplication::processEvents();
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("update-current-version")), current.data());
    EXPECT_EQ(current->text(), "4.10+0");
    EXPECT_TRUE(
        page->findChild<QWidget*>(QStringLiteral("update-direct-connected"))->isVisibleTo(page.get()));
    EXPECT_EQ(backend.count("HEAD"), 1);
    EXPECT_EQ(notices.errors, QStringList{"Server connection error"});
}

}  // namespace
