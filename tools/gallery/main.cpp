// Renders every registered screen to PNG files: tavik_gallery <out-folder> [name-filter]; in English
// and Persian, or the languages of TAVIK_GALLERY_LANGUAGES.
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <cstdio>

#include "Gallery.h"
#include "l10n/LanguageResolver.h"
#include "registry/Registry.h"
#include "startup/Registration.h"
#include "theme/AppTheme.h"
#include "utils/LogA.h"
#include "utils/Worker.h"
#include "wids/AppNavigator.h"
#include "wids/LanguageFollower.h"
#include "wids/NoticeLayer.h"

namespace {

// A function-local static is created on first use. Static GalleryRegistrar objects in other files
// can therefore add shots before main regardless of initialisation order.
std::vector<GalleryShot>& registry() {
    static std::vector<GalleryShot> v;
    return v;
}

// Pumps the event loop in 10 ms slices until the deadline passes, so timers, layouts and pending
// paints run before a grab.
void settle(int ms) {
    QDeadlineTimer t(ms);
    while (!t.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

}  // namespace

void Gallery::add(GalleryShot shot) { registry().push_back(std::move(shot)); }

namespace {
// Holds the language that was active before leaveLanguage. It is empty when there is nothing to
// restore.
QString g_rendered;
}  // namespace

void Gallery::leaveLanguage(const QString& fromEnglish, const QString& fromOther) {
    LanguageFollower::install();
    g_rendered = appliedLanguage();
    // For example, when "en" is active the fromEnglish language is applied; any other active
    // language selects fromOther.
    applyLanguage(g_rendered == QLatin1String("en") ? fromEnglish : fromOther);
}

void Gallery::returnToLanguage() {
    if (!g_rendered.isEmpty()) applyLanguage(g_rendered);
    g_rendered.clear();
}
const std::vector<GalleryShot>& Gallery::shots() { return registry(); }

// The window is made active first so that a focus widget can exist. Each Tab goes to the current
// focus widget, or to the window when nothing has focus.
void Gallery::pressTab(QWidget* window, int count) {
    window->activateWindow();
    QApplication::setActiveWindow(window);
    for (int i = 0; i < count; ++i) {
        QWidget* focus = QApplication::focusWidget();
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(focus ? focus : window, &tab);
    }
}

int main(int argc, char** argv) {
    // Defaults to the offscreen platform unless the caller set one, so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    WorkerPool workers;  // as the program owns one: a screen may hand work to it
    QApplication::setApplicationName(QStringLiteral("TAVIK"));
    LogA::setConsoleEnabled(false);
    // The editors build their saves in the module's write turn, as in the program.
    registerCommands(Registry::I());
    const QStringList args = QCoreApplication::arguments();
    const QString out = args.size() > 1 ? args.at(1) : QStringLiteral("gallery");
    const QString filter = args.size() > 2 ? args.at(2) : QString();
    QDir().mkpath(out);
    int written = 0;
    // TAVIK_GALLERY_LANGUAGES (e.g. "fa,ar") picks other languages than English and Persian.
    QStringList languages{QStringLiteral("en"), QStringLiteral("fa")};
    if (qEnvironmentVariableIsSet("TAVIK_GALLERY_LANGUAGES"))
        languages =
            qEnvironmentVariable("TAVIK_GALLERY_LANGUAGES").split(QLatin1Char(','), Qt::SkipEmptyParts);
    // Loops over language, then light and dark, then shots. With the default two languages and N
    // matching shots, this writes 4N files named <name>-<lang>-<light|dark>.png.
    for (const QString& lang : languages) {
        for (const bool dark : {false, true}) {
            applyLanguage(lang);
            AppTheme::apply(dark);
            for (const GalleryShot& shot : Gallery::shots()) {
                if (!filter.isEmpty() && !shot.name.contains(filter)) continue;
                // The keyboard ring of an earlier shot ends as after a click.
                QMouseEvent click(QEvent::MouseButtonPress, QPointF(), QPointF(), Qt::LeftButton,
                                  Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(qApp, &click);
                auto* window = new QWidget;
                window->setAttribute(Qt::WA_DontShowOnScreen);
                auto* lay = new QVBoxLayout(window);
                lay->setContentsMargins(0, 0, 0, 0);
                // A shot without a builder still yields an empty window of its size.
                if (QWidget* content = shot.build ? shot.build() : nullptr) lay->addWidget(content);
                window->resize(shot.size);
                // The navigation host is set before the window is shown, so navigation from the
                // content resolves to this window.
                NavContext::setHost(window);
                auto* notices = new NoticeLayer(window);
                window->show();
                settle(60);
                if (shot.after) shot.after(window);
                settle(260);
                const QString file =
                    QStringLiteral("%1/%2-%3-%4.png")
                        .arg(out, shot.name, lang, dark ? QStringLiteral("dark") : QStringLiteral("light"));
                if (!window->grab().save(file))
                    std::fprintf(stderr, "could not write %s\n", qPrintable(file));
                ++written;
                delete notices;
                delete window;
                // The short settle lets events queued by the destroyed window run before the next
                // shot is built.
                settle(10);
            }
        }
    }
    std::printf("%d pictures written to %s\n", written, qPrintable(out));
    return 0;
}
