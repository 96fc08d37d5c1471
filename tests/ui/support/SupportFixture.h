/*
 * Sets up each support UI test with the link and support services, a signed-in user, a recorded
 * notice messenger and a shown window whose AppNavigator holds the pages under test. The canned
 * support handlers read the configuration, tickets and detail fields each time they are called, so
 * a test changes those fields before a load to change what the backend answers. Tests then read
 * back what was sent with requests, and what was shown with find, labelTexts, noticeTexts and
 * answersLogged. TearDown clears the navigation host before the window it points at is destroyed,
 * and drops the messenger only after pending events have run.
 */
#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QWidget>
#include <memory>
#include <vector>

#include "account/AccountFixture.h"
#include "dialogs/ConfirmationDialog.h"
#include "dialogs/OverlayDialog.h"
#include "l10n/LanguageResolver.h"
#include "shell/AppNotice.h"
#include "support/SupportFileSaver.h"
#include "testkit/NoticeRecorder.h"
#include "testkit/TestLog.h"
#include "theme/AppTheme.h"
#include "wids/AppNavigator.h"

// The account services as start-up registers them against the fake backend with its support
// endpoints, a signed-in user, and a shown window with a page stack that the support screens open
// their pages on.
class SupportFixture : public AccountFixture {
protected:
    // Language and theme are applied before any page is built, so the texts the tests compare are
    // the English ones.
    void SetUp() override {
        AccountFixture::SetUp();
        applyLanguage(QStringLiteral("en"));
        AppTheme::apply(false);
        auto& r = Registry::I();
        registerLink(r);
        registerSupport(r);
        AppNotice::setMessenger(&notices);
        AppDialogHost::install();
        signIn();
        backend.rpcHandlers["module.list_for_user"] = [](const Json&) { return Json::array(); };
        // These handlers capture this and return the field's current value, so reassigning
        // configuration, tickets or detail mid-test changes the next answer without registering
        // again.
        backend.rpcHandlers["support.configuration"] = [this](const Json&) { return configuration; };
        backend.rpcHandlers["support.tickets.list"] = [this](const Json&) {
            // total is the size of the whole tickets array, so whatever a test puts there is
            // answered as one complete page.
            return Json{{"data", tickets}, {"total", tickets.size()}};
        };
        backend.rpcHandlers["support.tickets.get"] = [this](const Json&) { return detail; };
        // Every write method gets the same success object; tests check what was sent through
        // requests rather than relying on the reply.
        for (const char* m : {"support.tickets.read", "support.tickets.reply", "support.tickets.status",
                              "support.tickets.messages.withdraw"})
            backend.rpcHandlers[m] = [](const Json&) { return Json{{"ok", true}}; };
        window = std::make_unique<QWidget>();
        window->resize(480, 800);
        // The navigator is a child of window, so window.reset in TearDown destroys it and leaves
        // nav dangling; nothing uses nav after that.
        nav = new AppNavigator(window.get());
        nav->setRoot(new QWidget);
        window->show();
        // The page stack is sized by hand to match the window, and resizeWindow repeats this
        // whenever the width changes.
        nav->resize(window->size());
        NavContext::setHost(window.get());
    }
    void TearDown() override {
        // The picker is reset first so no later test's save dialog runs a picker installed by this
        // test.
        SupportFileSaver::setPickerForTests({});
        NavContext::setHost(nullptr);
        window.reset();
        // Events posted while pages were torn down run here, while the recorder is still the
        // messenger, so none of them reaches a messenger that is already gone.
        QCoreApplication::processEvents();
        AppNotice::setMessenger(nullptr);
        AccountFixture::TearDown();
    }

    // Keeps the logged requests whose method field equals method, in the order they were sent; a
    // request without a method field reads as an empty name.
    std::vector<Json> requests(const std::string& method) const {
        std::vector<Json> out;
        for (const Json& r : backend.rpcRequests())
            if (r.value("method", "") == method) out.push_back(r);
        return out;
    }
    // Pushes a page on the window's page stack.
    template <class W>
    W* push(W* page) {
        // Events are processed once so the work the push posted has run before the test looks at
        // the page.
        nav->push(page);
        QCoreApplication::processEvents();
        return page;
    }
    // Resizes the window and the page stack with it.
    void resizeWindow(int width) {
        window->resize(width, 800);
        nav->resize(window->size());
        QCoreApplication::processEvents();
    }
    template <class T = QWidget>
    static T* find(const QWidget* in, const QString& name) {
        // A null in gives null, so a lookup on a page that was never found fails the test's check
        // instead of crashing.
        return in ? in->findChild<T*>(name) : nullptr;
    }
    static QStringList labelTexts(const QWidget* in, const QString& name) {
        QStringList out;
        if (!in) return out;
        for (auto* l : in->findChildren<QLabel*>(name)) out << l->text();
        return out;
    }
    // The keys of a JSON object in the order they came.
    static std::vector<std::string> keysOf(const Json& object) {
        std::vector<std::string> out;
        for (auto it = object.begin(); it != object.end(); ++it) out.push_back(it.key());
        return out;
    }
    // How many successful answers to a request of this method and backend path the HTTP client logged
    // (at the debug level; see ScopedLogThreshold).
    static int answersLogged(const QString& path, const char* method = "POST") {
        // For path "/x" and POST, a line counts only if it contains ":[200] POST " and also "/x -
        // ".
        const QString answered = QStringLiteral(":[200] ") + QLatin1String(method) + QLatin1Char(' ');
        int n = 0;
        for (const QString& line : loggedContaining(answered))
            if (line.contains(path + QStringLiteral(" - "))) ++n;
        return n;
    }
    static bool answerLogged(const QString& path, const char* method = "POST") {
        return answersLogged(path, method) > 0;
    }
    // The confirmation dialog on top, if any.
    static ConfirmationDialog* confirmation() {
        // Gives null when no overlay is open or the top overlay is some other dialog.
        return qobject_cast<ConfirmationDialog*>(OverlayDialog::top());
    }
    std::vector<QString> noticeTexts(AppNoticeType type) const {
        std::vector<QString> out;
        for (const auto& [text, t] : notices.shown)
            if (t == type) out.push_back(text);
        return out;
    }

    // Derives the ticket number and subject from id, so id t1 gives TK-t1 and "Subject t1". Tests
    // pass a higher revision to mark a ticket as changed.
    static Json ticket(const char* id, const char* status, const char* responseState, int revision = 3) {
        return Json{{"id", id},
                    {"ticketNumber", std::string("TK-") + id},
                    {"subject", std::string("Subject ") + id},
                    {"status", status},
                    {"responseState", responseState},
                    {"revision", revision},
                    {"lastActivityAt", "2026-03-04T10:20:00Z"}};
    }

    // Two categories, each with a key, a display name and a default priority, answer every
    // configuration request unless a test replaces them.
    Json configuration = Json{
        {"categories",
         Json::array({Json{{"key", "connectivity"}, {"name", "Connectivity"}, {"defaultPriority", "high"}},
                      Json{{"key", "general"}, {"name", "General"}, {"defaultPriority", "low"}}})}};
    Json tickets = Json::array();
    Json detail = Json::object();
    NoticeRecorder notices;
    std::unique_ptr<QWidget> window;
    AppNavigator* nav = nullptr;
};
