// Gallery entries of screen opening by name: the placeholder page of a screen not built yet.
#include <QCoreApplication>

#include "Gallery.h"
#include "wids/AppNavigator.h"
#include "wids/PlaceholderPage.h"

namespace {

QWidget* placeholder() {
    // Over a page, as a screen opened by name shows it: with the back arrow.
    auto* nav = new AppNavigator;
    nav->setRoot(new QWidget);
    nav->push(new PlaceholderPage(
        QCoreApplication::translate("Gallery", QT_TRANSLATE_NOOP("Gallery", "Schedules"))));
    return nav;
}

GalleryRegistrar screenShots([] {
    Gallery::add({QStringLiteral("screen-placeholder"), {480, 800}, placeholder, {}});
});

}  // namespace
