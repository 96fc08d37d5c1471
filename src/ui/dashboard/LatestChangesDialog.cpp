/*
 * Shows a note about what changed, once, after the running version moves on. dialog() waits two
 * seconds on a timer owned by the application. check() then opens the default preference container
 * and compares the version registered at start-up with the one stored there. When they differ, it
 * shows the newest matching note in a LatestChangesDialog and then stores the running version.
 * Reads and writes of the stored version go through PrefContainer::opened, so they depend on
 * check() having awaited the open first.
 */
#include "dashboard/LatestChangesDialog.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtDebug>

#include "dialogs/DialogKit.h"
#include "models/ModuleVM.h"
#include "platform/PrefContainer.h"
#include "registry/Registry.h"
#include "utils/Async.h"
#include "utils/Json.h"
#include "wids/AppCard.h"

namespace {

const QString kVersionKey = QStringLiteral("version");
constexpr int kDelayMs = 2000;

// The texts of this file, translated under the screen's context.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(LatestChangesDialog)
};

}  // namespace

// --- LatestChangesService ------------------------------------------------------------------------------

void LatestChangesService::dialog(QWidget* host) {
    QPointer<QWidget> target(host);
    // The timer's context is the application, not the host, so the callback runs even if the host
    // is destroyed meanwhile; the QPointer then reads null and check() only stores the version.
    QTimer::singleShot(kDelayMs, QCoreApplication::instance(), [target] { spawn(check(target)); });
}

QCoro::Task<void> LatestChangesService::check(QPointer<QWidget> host) {
    QCoro::Task<PrefContainer*> opening = PrefContainer::open(QString::fromLatin1(PrefContainer::kDefault));
    // Awaited first because versionPrevious() and updateVersion() only look up an already opened
    // container, and return empty or do nothing when it is not open.
    co_await std::move(opening);
    const QString current = versionCurrent();
    const QString previous = versionPrevious();
    qDebug().noquote() << QStringLiteral("current version: %1, prev: %2").arg(current, previous);
    // Filtering comes before the update test. On a first run the stored version is empty,
    // isUpdated() is false and nothing is shown, yet the version is still stored below.
    const QList<ChangeData> newer = newerThan(getChanges(), previous);
    if (isUpdated()) {
        if (!newer.isEmpty() && host) {
            // The last note in list order is shown, and its text function is called now, in the
            // current language.
            QCoro::Task<void> showing = LatestChangesDialog::present(host, current, newer.last().text());
            co_await std::move(showing);
        } else if (newer.isEmpty()) {
            qDebug().noquote() << QStringLiteral("updated but no changes detected");
        }
    }
    // Runs whether or not a dialog appeared, and after it closed when it did. A host gone by then
    // still gets the version stored, so that update's note is never shown later.
    updateVersion();
}

QString LatestChangesService::versionCurrent() {
    const QString* version = Registry::I().tryGet<QString>(kVersionKey);
    return version ? *version : QString();
}

QString LatestChangesService::versionPrevious() {
    PrefContainer* prefs = PrefContainer::opened(QString::fromLatin1(PrefContainer::kDefault));
    if (!prefs) return {};
    const std::optional<Json> stored = prefs->read(kVersionKey);
    // A missing key and a non-string value both read as empty, the same as a first run.
    if (!stored || !stored->is_string()) return {};
    return QString::fromStdString(stored->get<std::string>());
}

bool LatestChangesService::isUpdated() {
    const QString previous = versionPrevious();
    // Example: stored 3.9.0 with 3.10.0+36 running is an update; an empty stored version never is.
    return !previous.isEmpty() && previous != versionCurrent();
}

QList<ChangeData> LatestChangesService::getChanges() {
    return {ChangeData{
        QStringLiteral("3.10.0+36"), [] {
            // The text is built inside a lambda so Texts::tr runs on each call, in the language
            // active then.
            return Texts::tr("A new version of the app has been released.") + QLatin1Char('\n') +
                   Texts::tr(
                       "To update the current apps, upgrade your module from the Update section to "
                       "a version higher than 3.10.") +
                   QLatin1Char('\n') +
                   Texts::tr(
                       "If you can't update the module, download app version 3.00.30 from the "
                       "website.");
        }}};
}

QList<ChangeData> LatestChangesService::newerThan(const QList<ChangeData>& changes, const QString& previous) {
    QList<ChangeData> out;
    for (const ChangeData& change : changes)
        if (ModuleVM::compareFirmwareVersions(change.version, previous) > 0) out << change;
    return out;
}

void LatestChangesService::updateVersion() {
    PrefContainer* prefs = PrefContainer::opened(QString::fromLatin1(PrefContainer::kDefault));
    if (!prefs) return;
    // Written as a JSON string, the only form versionPrevious() accepts back.
    prefs->write(kVersionKey, Json(versionCurrent().toStdString()));
}

// --- LatestChangesDialog -------------------------------------------------------------------------------

LatestChangesDialog::LatestChangesDialog(QWidget* host, const QString& version, const QString& text)
    : OverlayDialog(host) {
    setObjectName(QStringLiteral("LatestChangesDialog"));
    setPanelMaxSize(460, 100000);
    setPanelMargins(QMargins(24, 24, 24, 24));
    auto* lay = panelLayout();
    lay->setSpacing(16);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    auto* word = new QLabel(Texts::tr("Update"), panel());
    word->setObjectName(QStringLiteral("title-word"));
    word->setProperty("role", QStringLiteral("dialogTitle"));
    // The version reads left to right in every language.
    auto* number = new ValueText(version, std::nullopt, panel());
    number->label()->setObjectName(QStringLiteral("title-version"));
    number->label()->setProperty("role", QStringLiteral("dialogTitle"));
    titleRow->addWidget(word);
    titleRow->addWidget(number);
    titleRow->addStretch(1);
    lay->addLayout(titleRow);
    auto* body = new QLabel(text, panel());
    body->setObjectName(QStringLiteral("body"));
    // Plain text, so characters in a translated note are never read as markup.
    body->setTextFormat(Qt::PlainText);
    body->setWordWrap(true);
    body->setAlignment(Qt::AlignJustify | Qt::AlignTop);
    QFont f = body->font();
    f.setPixelSize(14);
    body->setFont(f);
    lay->addWidget(body);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = DialogKit::button(Texts::tr("OK"), DialogKit::ButtonKind::filled, {}, panel());
    ok->setObjectName(QStringLiteral("ok"));
    buttons->addWidget(ok);
    lay->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &LatestChangesDialog::dismiss);
}

// Accepting the press without forwarding it keeps OverlayDialog's own press handling from running;
// only OK, through dismiss(), closes the dialog.
void LatestChangesDialog::mousePressEvent(QMouseEvent* e) {
    // A click outside the panel does not close this dialog.
    e->accept();
}

QCoro::Task<void> LatestChangesDialog::present(QWidget* host, QString version, QString text) {
    if (!host) co_return;
    auto* dialog = new LatestChangesDialog(host, version, text);
    auto done = std::make_shared<std::optional<bool>>(true);
    QCoro::Task<std::optional<bool>> showing = runOverlay<bool>(dialog, done);
    co_await std::move(showing);
}
