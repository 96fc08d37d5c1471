// Gallery entries of the app shell: dialogs, sheets, notices, the page frame and the root pages.
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <chrono>

#include "Gallery.h"
#include "api/HttpClient.h"
#include "dialogs/AppDialog.h"
#include "dialogs/ConfirmationDialog.h"
#include "dialogs/DurationSheet.h"
#include "dialogs/EditIconDialog.h"
#include "dialogs/EditNameDialog.h"
#include "dialogs/PickerDialog.h"
#include "services/AppNotice.h"
#include "services/AppUpdatePolicyService.h"
#include "services/Dialogs.h"
#include "utils/Async.h"
#include "utils/CIcon.h"
#include "utils/Json.h"
#include "views/AppLockGate.h"
#include "views/AppUpdateGate.h"
#include "views/HomeView.h"
#include "views/LanguageInitV.h"
#include "views/LoginGetPhoneV.h"
#include "wids/Adaptive.h"
#include "wids/AppCard.h"
#include "wids/CScaffold.h"
#include "wids/FormFields.h"
#include "wids/Glyph.h"
#include "wids/IconService.h"
#include "wids/WSection.h"

namespace {

// Demo texts of the gallery, translated like the program's own.
QString t(const char* text) { return QCoreApplication::translate("Gallery", text); }

// A page with a list section and a form section, used as the backdrop of dialogs.
QWidget* page(bool drawer = false, bool loading = false) {
    QWidget* body = new QWidget;
    auto* lay = new QVBoxLayout(body);
    lay->setContentsMargins(0, 16, 0, 0);
    lay->setSpacing(16);
    lay->addWidget(new WSection(
        t(QT_TRANSLATE_NOOP("Gallery", "Outputs")),
        {new InfoRow(QStringLiteral("lan"), t(QT_TRANSLATE_NOOP("Gallery", "IP address")),
                     QStringLiteral("192.168.1.40")),
         new InfoRow(QStringLiteral("memory"), t(QT_TRANSLATE_NOOP("Gallery", "Firmware")),
                     QStringLiteral("2.4.1")),
         new WToggle(QStringLiteral("on"),
                     {.initialValue = true, .title = t(QT_TRANSLATE_NOOP("Gallery", "Enabled"))})}));
    lay->addWidget(new WSection(
        t(QT_TRANSLATE_NOOP("Gallery", "Name")),
        {new WCustomTextFormField(QStringLiteral("name"),
                                  {.initialValue = t(QT_TRANSLATE_NOOP("Gallery", "Garden pump")),
                                   .labelText = t(QT_TRANSLATE_NOOP("Gallery", "Name"))})}));
    auto* avatars = new QWidget;
    auto* al = new QHBoxLayout(avatars);
    al->setContentsMargins(0, 0, 0, 0);
    al->addWidget(new AppIconAvatar(IconService::getIcon(*CIcon::byCode(30), {.size = 22}),
                                    SchemeTone::primary, true, true));
    al->addWidget(
        new AppIconAvatar(IconService::getIcon(*CIcon::byCode(30), {.firstIndex = false, .size = 22}),
                          SchemeTone::primary, false, true));
    al->addWidget(
        new AppIconAvatar(new Glyph(QStringLiteral("water_drop"), 22), SchemeTone::secondary, true));
    al->addStretch();
    al->addWidget(new CEButton(t(QT_TRANSLATE_NOOP("Gallery", "Save")), {}));
    lay->addWidget(new AppCard(avatars));
    lay->addStretch();
    // The page body follows the width classes: gutter and page maximum.
    body = new AdaptivePageBody(body);
    auto* scaffold = new CScaffold(
        new CAppBar2(
            t(QT_TRANSLATE_NOOP("Gallery", "Module settings")),
            {new GlyphButton(QStringLiteral("refresh"), t(QT_TRANSLATE_NOOP("Gallery", "Refresh")))}),
        body);
    if (drawer) {
        auto* d = new QWidget;
        auto* dl = new QVBoxLayout(d);
        dl->addWidget(new QLabel(QStringLiteral("TAVIK")));
        dl->addWidget(new QLabel(t(QT_TRANSLATE_NOOP("Gallery", "Outputs"))));
        dl->addStretch();
        scaffold->setDrawer(d);
    }
    scaffold->setLoading(loading);
    return scaffold;
}

QWidget* backdrop() { return page(); }

std::vector<PickerOption<int>> options(int n) {
    static const char* names[] = {
        QT_TRANSLATE_NOOP("Gallery", "Kitchen"),     QT_TRANSLATE_NOOP("Gallery", "Garden"),
        QT_TRANSLATE_NOOP("Gallery", "Living room"), QT_TRANSLATE_NOOP("Gallery", "Garage"),
        QT_TRANSLATE_NOOP("Gallery", "Bedroom"),     QT_TRANSLATE_NOOP("Gallery", "Pool"),
        QT_TRANSLATE_NOOP("Gallery", "Greenhouse")};
    std::vector<PickerOption<int>> out;
    for (int i = 0; i < n; ++i) {
        PickerOption<int> o{i, t(names[i % 7])};
        if (i % 2 == 0) o.subtitle = t(QT_TRANSLATE_NOOP("Gallery", "Temperature sensor"));
        if (i == 1) o.icon = QStringLiteral("thermostat");
        if (i == 2)
            o.leading = [] {
                return IconService::getIcon(*CIcon::byCode(121),
                                            {.color = QColor(0xE6, 0x7E, 0x22), .size = 18});
            };
        if (i == 2) o.color = QColor(0xE6, 0x7E, 0x22);
        out.push_back(o);
    }
    return out;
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
        h->addWidget(l, 1);
        grid->addWidget(cell, i / 3, i % 3);
        ++i;
    }
    return w;
}

using std::chrono::milliseconds;

// The page frame inside the update gate, with the backend answering the given mode.
QWidget* gated(const char* mode) {
    auto* holder = new QWidget;
    auto* service = new AppUpdatePolicyService(
        [m = QByteArray(mode)](const Json&, int) -> QCoro::Task<HttpResponse> {
            HttpResponse r;
            r.status = 200;
            r.body = "{\"mode\":\"" + m + "\"}";
            co_return r;
        },
        PackageInfo{});
    service->setParent(holder);
    spawn(service->handleResumed());
    auto* lay = new QVBoxLayout(holder);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(new AppUpdateGate(service, new AppLockGate(page())));
    return holder;
}

GalleryRegistrar reg([] {
    AppDialogHost::install();
    Gallery::add({QStringLiteral("icon-catalogue"), {900, 700}, catalogue, {}});
    // The page frame at the three width classes, with and without the drawer.
    Gallery::add({QStringLiteral("frame-phone"), {480, 800}, [] { return page(true); }, {}});
    Gallery::add({QStringLiteral("frame-phone-drawer-open"),
                  {480, 800},
                  [] { return page(true); },
                  [](QWidget* w) { w->findChild<CScaffold*>()->openDrawer(); }});
    Gallery::add({QStringLiteral("frame-tablet"), {900, 700}, [] { return page(true); }, {}});
    Gallery::add({QStringLiteral("frame-desktop"), {1280, 760}, [] { return page(true); }, {}});
    Gallery::add({QStringLiteral("frame-loading"), {480, 800}, [] { return page(false, true); }, {}});
    // Confirmation and information dialogs.
    Gallery::add({QStringLiteral("dialog-confirmation"), {480, 800}, backdrop, [](QWidget*) {
                      dConfirmation(t(QT_TRANSLATE_NOOP("Gallery", "Delete this schedule?")));
                  }});
    Gallery::add({QStringLiteral("dialog-confirmation-destructive"), {900, 700}, backdrop, [](QWidget*) {
                      dConfirmation(
                          t(QT_TRANSLATE_NOOP("Gallery", "Delete this schedule?")),
                          {.title = t(QT_TRANSLATE_NOOP("Gallery", "Delete")), .destructive = true});
                  }});
    Gallery::add({QStringLiteral("dialog-info"), {480, 800}, backdrop, [](QWidget*) {
                      dInfo(t(QT_TRANSLATE_NOOP("Gallery", "The module clock was set.")),
                            t(QT_TRANSLATE_NOOP("Gallery", "Done")));
                  }});
    Gallery::add({QStringLiteral("dialog-alert"), {480, 800}, backdrop, [](QWidget* w) {
                      AppDialog::confirm(w, t(QT_TRANSLATE_NOOP("Gallery", "Delete")),
                                         t(QT_TRANSLATE_NOOP("Gallery", "Delete this schedule?")),
                                         t(QT_TRANSLATE_NOOP("Gallery", "Delete")));
                  }});
    // Picker: without and with search, and a search that finds nothing.
    Gallery::add({QStringLiteral("dialog-picker"), {480, 800}, backdrop, [](QWidget*) {
                      dPicker(options(5), t(QT_TRANSLATE_NOOP("Gallery", "Select sensor")), true);
                  }});
    Gallery::add({QStringLiteral("dialog-picker-search"), {900, 700}, backdrop, [](QWidget*) {
                      dPicker(options(7), t(QT_TRANSLATE_NOOP("Gallery", "Select sensor")), true);
                  }});
    Gallery::add({QStringLiteral("dialog-picker-nothing"), {480, 800}, backdrop, [](QWidget*) {
                      dPicker(options(7), t(QT_TRANSLATE_NOOP("Gallery", "Select sensor")), true);
                      if (auto* d = qobject_cast<PickerDialog*>(OverlayDialog::top()))
                          d->searchField()->setText(QStringLiteral("zzz"));
                  }});
    // Text entry: a name and a number.
    Gallery::add({QStringLiteral("dialog-edit-name"), {480, 800}, backdrop, [](QWidget*) {
                      dEditName2(t(QT_TRANSLATE_NOOP("Gallery", "Schedule name")),
                                 {.initialName = t(QT_TRANSLATE_NOOP("Gallery", "Morning watering")),
                                  .prefixIcon = QStringLiteral("label")});
                  }});
    Gallery::add({QStringLiteral("dialog-edit-number"), {480, 800}, backdrop, [](QWidget*) {
                      dEditName2(t(QT_TRANSLATE_NOOP("Gallery", "Value")),
                                 {.hint = QStringLiteral("0"),
                                  .keyboardType = KeyboardType::number,
                                  .prefixIcon = QStringLiteral("straighten")});
                  }});
    // Card name and icon: wide window (7 columns), tall window (4 columns), name only.
    Gallery::add({QStringLiteral("dialog-edit-icon-wide"), {1000, 760}, backdrop, [](QWidget*) {
                      dEditIcon(CIcon::byCode(121),
                                {.currentName = t(QT_TRANSLATE_NOOP("Gallery", "Garden pump")),
                                 .icons = CIcon::douts()});
                  }});
    Gallery::add({QStringLiteral("dialog-edit-icon-tall"), {480, 800}, backdrop, [](QWidget*) {
                      dEditIcon(CIcon::byCode(30),
                                {.currentName = t(QT_TRANSLATE_NOOP("Gallery", "Garden pump"))});
                  }});
    Gallery::add({QStringLiteral("dialog-edit-icon-name-only"), {480, 800}, backdrop, [](QWidget*) {
                      dEditIcon(nullptr, {.currentName = t(QT_TRANSLATE_NOOP("Gallery", "Garden pump")),
                                          .type = dEditCardType_t::name_only});
                  }});
    // Duration sheet.
    Gallery::add({QStringLiteral("sheet-duration"), {480, 800}, backdrop, [](QWidget*) {
                      dEditDuration(milliseconds(90000));
                  }});
    Gallery::add({QStringLiteral("sheet-duration-wide"), {1000, 760}, backdrop, [](QWidget*) {
                      dEditDuration(milliseconds(26 * 3600000LL),
                                    t(QT_TRANSLATE_NOOP("Gallery", "Active duration")));
                  }});
    // Notices: narrow window across the width, wide window 420 px.
    Gallery::add({QStringLiteral("notice-info"), {480, 800}, backdrop, [](QWidget*) {
                      AppNotice::resetForTests();
                      AppNotice::info(t(QT_TRANSLATE_NOOP("Gallery", "Saved")));
                  }});
    Gallery::add({QStringLiteral("notice-error-wide"), {900, 700}, backdrop, [](QWidget*) {
                      AppNotice::resetForTests();
                      AppNotice::error(t(QT_TRANSLATE_NOOP("Gallery", "Connection error")));
                  }});
    // The root's pages and the update gate's three surfaces.
    Gallery::add({QStringLiteral("page-home"), {480, 800}, [] { return new HomeView; }, {}});
    Gallery::add({QStringLiteral("page-sign-in"), {480, 800}, [] { return new LoginGetPhoneV; }, {}});
    Gallery::add({QStringLiteral("gate-required"), {900, 700}, [] { return gated("required"); }, {}});
    Gallery::add({QStringLiteral("gate-persistent"), {900, 700}, [] { return gated("persistent"); }, {}});
    Gallery::add({QStringLiteral("gate-recommended"), {900, 700}, [] { return gated("recommended"); }, {}});
    // The first language choice.
    Gallery::add({QStringLiteral("language-init"), {480, 800}, [] { return new LanguageInitV; }, {}});
});

}  // namespace
