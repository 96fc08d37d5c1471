// Gallery entries of the app shell: dialogs, sheets, notices and the page frame.
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Gallery.h"
#include "dialogs/ConfirmationDialog.h"
#include "services/AppNotice.h"
#include "services/Dialogs.h"
#include "utils/CIcon.h"
#include "wids/IconService.h"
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

// Every catalogue entry: first look, second look, and the first look tinted.
QWidget* catalogue() {
    auto* w = new QWidget;
    auto* grid = new QGridLayout(w);
    grid->setSpacing(6);
    std::vector<const CIcon*> all = CIcon::values();
    for (int code : {1, 2, 202}) all.push_back(CIcon::byCode(code));
    int i = 0;
    for (const CIcon* icon : all) {
        auto* cell = new QWidget;
        auto* h = new QHBoxLayout(cell);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(IconService::getIcon(*icon, {.size = 32}));
        h->addWidget(IconService::getIcon(*icon, {.firstIndex = false, .size = 32}));
        h->addWidget(IconService::getIcon(*icon, {.color = QColor(0xC0, 0x30, 0x30), .size = 32}));
        auto* l = new QLabel(QStringLiteral("%1 %2").arg(icon->code).arg(icon->name));
        l->setStyleSheet(QStringLiteral("font-size: 10px;"));
        h->addWidget(l, 1);
        grid->addWidget(cell, i / 3, i % 3);
        ++i;
    }
    return w;
}

GalleryRegistrar reg([] {
    Gallery::add({QStringLiteral("icon-catalogue"), {900, 700}, catalogue, {}});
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
