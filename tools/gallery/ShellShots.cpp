// Gallery entries of the app shell: dialogs, sheets, notices and the page frame.
#include <QLabel>
#include <QVBoxLayout>

#include "Gallery.h"
#include "dialogs/ConfirmationDialog.h"
#include "services/AppNotice.h"
#include "services/Dialogs.h"
#include "wids/CScaffold.h"
#include "wids/WSection.h"

namespace {

QWidget* backdrop() {
    auto* body = new QWidget;
    auto* lay = new QVBoxLayout(body);
    lay->addWidget(new WSection(QStringLiteral("Section"), {new QLabel(QStringLiteral("Row one")),
                                                            new QLabel(QStringLiteral("Row two"))}));
    lay->addStretch();
    return new CScaffold(new CAppBar2(QStringLiteral("TAVIK")), body);
}

GalleryRegistrar reg([] {
    AppDialogHost::install();
    Gallery::add({QStringLiteral("dialog-confirmation"), {480, 800}, backdrop, [](QWidget*) {
                      dConfirmation(QCoreApplication::translate("Gallery", "Delete this schedule?"));
                  }});
    Gallery::add({QStringLiteral("dialog-confirmation-destructive"), {480, 800}, backdrop, [](QWidget*) {
                      dConfirmation(QCoreApplication::translate("Gallery", "Delete this schedule?"),
                                    {.title = QCoreApplication::translate("Gallery", "Delete"), .destructive = true});
                  }});
    Gallery::add({QStringLiteral("dialog-info"), {480, 800}, backdrop, [](QWidget*) {
                      dInfo(QCoreApplication::translate("Gallery", "The module clock was set."),
                            QCoreApplication::translate("Gallery", "Done"));
                  }});
    Gallery::add({QStringLiteral("notice-info"), {480, 800}, backdrop, [](QWidget*) {
                      AppNotice::resetForTests();
                      AppNotice::info(QCoreApplication::translate("Gallery", "Saved"));
                  }});
    Gallery::add({QStringLiteral("notice-error-wide"), {900, 700}, backdrop, [](QWidget*) {
                      AppNotice::resetForTests();
                      AppNotice::error(QCoreApplication::translate("Gallery", "Connection error"));
                  }});
});

}  // namespace
