/*
 * Shows the pending-enrollment queue as cards and keeps them in step with
 * PendingEnrollmentService. The constructor connects the service's two change signals to rebuild,
 * which reads the queue and the storage-failure flag and hands them to showSetups. showSetups
 * keeps a copy of both, removes the old cards and builds new ones: a storage card first when the
 * flag is set, then one card per entry from entryCardFor. The card buttons call back into the
 * service, whose change signal then rebuilds the panel. Visibility follows wanted, but it is
 * applied only once the panel has a parent; changeEvent applies it on a parent change and rebuilds
 * the translated texts on a language change.
 */
#include "enroll/PendingEnrollmentPanel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "enroll/PendingEnrollmentService.h"
#include "modsettings/FlowBox.h"
#include "module/ModuleKit.h"
#include "registry/Registry.h"
#include "utils/Async.h"
#include "utils/BidiText.h"
#include "wids/AppCard.h"
#include "wids/Glyph.h"

namespace {

// Each entry card's object name is this prefix plus the module id; entryCard and entryKeys use it
// to tell entry cards apart from the storage card.
const QString kKeyPrefix = QStringLiteral("pending-enrollment-");

// The two open phases: they get the sync glyph and Retry / Cancel, while every other state is
// final and gets only OK.
bool inProgress(EnrollmentSetupState state) {
    return state == EnrollmentSetupState::waiting || state == EnrollmentSetupState::checking;
}

QPushButton* textButton(const QString& label, QWidget* parent) {
    auto* b = new QPushButton(label, parent);
    b->setProperty("variant", QStringLiteral("text"));
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// The frame shared by the storage card and the entry cards: 16 px padding and the outline colour
// at 60% opacity.
AppCard* card(QWidget* content) {
    AppCardArgs args;
    args.padding = QMargins(16, 16, 16, 16);
    args.borderColor = module_kit::withAlpha(module_kit::outlineVariant(), 0.6);
    return new AppCard(content, args);
}

}  // namespace

PendingEnrollmentPanel::PendingEnrollmentPanel(Registry& registry, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PendingEnrollmentPanel"));
    // A Maximum vertical policy keeps the panel from growing beyond its cards' size hint in the
    // home layout.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(8);
    // May be null: then no signal is connected, rebuild shows an empty panel, and the Retry,
    // Cancel and OK buttons do nothing.
    _service = registry.tryGet<PendingEnrollmentService>();
    if (_service) {
        connect(_service, &PendingEnrollmentService::setupsChanged, this, &PendingEnrollmentPanel::rebuild);
        connect(_service, &PendingEnrollmentService::storageFailedChanged, this,
                &PendingEnrollmentPanel::rebuild);
    }
    // A first build, so that wanted and the cards match the queue the service already holds.
    rebuild();
}

PendingEnrollmentPanel::~PendingEnrollmentPanel() = default;

QWidget* PendingEnrollmentPanel::entryCard(const QString& key) const {
    // A direct child whose name lacks the prefix, such as "enrollmentStorageCard", is never
    // returned, even when asked for by that name.
    return key.startsWith(kKeyPrefix) ? findChild<QWidget*>(key, Qt::FindDirectChildrenOnly) : nullptr;
}

QStringList PendingEnrollmentPanel::entryKeys() const {
    QStringList out;
    // Walks the layout rather than the children, so the keys come out in queue order and cards
    // already taken out of the layout are skipped.
    for (int i = 0; i < _column->count(); ++i)
        if (QWidget* w = _column->itemAt(i)->widget(); w && w->objectName().startsWith(kKeyPrefix))
            out << w->objectName();
    return out;
}

void PendingEnrollmentPanel::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::LanguageChange)
        showSetups(std::vector<EnrollmentSetup>(_setups), _storageFailed);
    // Applies the visibility that showSetups skipped while the panel had no parent.
    if (e->type() == QEvent::ParentChange && parentWidget()) setVisible(_wanted);
}

void PendingEnrollmentPanel::rebuild() {
    if (_service)
        showSetups(_service->setups(), _service->storageFailed());
    else
        showSetups({}, false);
}

void PendingEnrollmentPanel::showSetups(const std::vector<EnrollmentSetup>& setups, bool storageFailed) {
    _setups = setups;
    _storageFailed = storageFailed;
    // The old cards may hold the button whose click led here: they go once the click is done.
    while (QLayoutItem* item = _column->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // The dying card stays a child until deleteLater runs; clearing its name keeps
            // entryCard from finding it in that time.
            w->setObjectName(QString());
            w->hide();
            w->deleteLater();
        }
        // Deletes only the layout item; the widget itself goes through deleteLater.
        delete item;
    }
    // The old storage card was among the widgets just removed.
    _storageCard = nullptr;

    if (storageFailed) {
        auto* content = new QWidget;
        auto* col = new QVBoxLayout(content);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(8);
        auto* text =
            module_kit::plainLabel(tr("Automatic setup could not be saved or restored. Reconnect to the "
                                      "device locally and retry from Internet connection settings."),
                                   14, QFont::Normal, module_kit::onSurface());
        text->setWordWrap(true);
        col->addWidget(text);
        auto* retry = textButton(tr("Retry"), content);
        connect(retry, &QPushButton::clicked, this, [this] {
            if (_service) _service->retry();
        });
        col->addWidget(retry, 0, module_kit::startAlignment());
        _storageCard = card(content);
        _storageCard->setObjectName(QStringLiteral("enrollmentStorageCard"));
        _column->addWidget(_storageCard);
    }
    // Entry cards follow the storage card in queue order.
    for (const EnrollmentSetup& setup : _setups) _column->addWidget(entryCardFor(setup));

    // For example, an empty queue with the flag clear gives false: the panel hides, and
    // wantedChanged(false) is sent only if the panel was wanted before.
    const bool wanted = storageFailed || !_setups.empty();
    // A widget without a parent would become a window of its own: its visibility is set once it has one.
    if (parentWidget()) setVisible(wanted);
    // Emits only on a change, so rebuilds that keep the same answer stay quiet.
    if (wanted != _wanted) {
        _wanted = wanted;
        Q_EMIT wantedChanged(wanted);
    }
}

QWidget* PendingEnrollmentPanel::entryCardFor(const EnrollmentSetup& setup) {
    QString title;
    QString body;
    switch (setup.state) {
        case EnrollmentSetupState::waiting:
            title = tr("Account setup pending");
            body =
                tr("Make sure your phone has internet, then return to the app. We will finish setup "
                   "automatically. You can use local control in the meantime.");
            break;
        case EnrollmentSetupState::checking:
            title = tr("Completing account setup");
            body = tr("Checking device ownership and completing account setup\u2026");
            break;
        case EnrollmentSetupState::added:
            title = tr("Device added to your account");
            body =
                tr("The device is linked to your account. Remote control will be available when the device "
                   "connects to the internet.");
            break;
        case EnrollmentSetupState::shared:
            title = tr("Device account");
            body = tr(
                "Internet connection is enabled. This device is shared with your account and remains owned "
                "by another account.");
            break;
        case EnrollmentSetupState::otherOwner:
            title = tr("Device account");
            body =
                tr("Internet connection is enabled. This device belongs to another account, so it was not "
                   "added to your account.");
            break;
        case EnrollmentSetupState::notRegistered:
            title = tr("Device account");
            body =
                tr("Internet connection is enabled, but this device is not registered for account "
                   "assignment. Please contact support.");
            break;
        case EnrollmentSetupState::failed:
            title = tr("Device account");
            body = tr(
                "Account setup could not be completed. Reconnect locally or scan the device\u2019s QR code "
                "to try again. Contact support if this continues.");
            break;
        case EnrollmentSetupState::expired:
            title = tr("Device account");
            body =
                tr("Automatic setup expired. Reconnect locally or scan the device\u2019s QR code to start "
                   "again.");
            break;
    }
    // Chooses the glyph, its object name and the set of buttons below.
    const bool open = inProgress(setup.state);

    auto* content = new QWidget;
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* heading = new QHBoxLayout;
    heading->setContentsMargins(0, 0, 0, 0);
    heading->setSpacing(12);
    auto* icon = new Glyph(open ? QStringLiteral("cloud_sync") : QStringLiteral("info_outline"), 24,
                           module_kit::primary());
    icon->setObjectName(open ? QStringLiteral("enrollmentInProgress") : QStringLiteral("enrollmentFinal"));
    heading->addWidget(icon, 0, Qt::AlignTop);
    auto* names = new QVBoxLayout;
    names->setContentsMargins(0, 0, 0, 0);
    names->setSpacing(2);
    // When the name is empty or equal to the module id, the id is shown instead, passed through
    // BidiText::ltr.
    auto* name = module_kit::plainLabel(
        setup.name.isEmpty() || setup.name == setup.mid ? BidiText::ltr(setup.mid) : setup.name, 14,
        QFont::Medium, module_kit::onSurfaceVariant());
    name->setObjectName(QStringLiteral("enrollmentName"));
    name->setWordWrap(true);
    names->addWidget(name);
    auto* phase = module_kit::plainLabel(title, 16, QFont::DemiBold, module_kit::onSurface());
    phase->setObjectName(QStringLiteral("enrollmentTitle"));
    phase->setWordWrap(true);
    names->addWidget(phase);
    heading->addLayout(names, 1);
    col->addLayout(heading);
    col->addSpacing(8);
    auto* text = module_kit::plainLabel(body, 14, QFont::Normal, module_kit::onSurfaceVariant());
    text->setObjectName(QStringLiteral("enrollmentText"));
    text->setWordWrap(true);
    col->addWidget(text);
    col->addSpacing(8);

    auto* buttons = new QWidget(content);
    buttons->setObjectName(QStringLiteral("enrollmentButtons"));
    auto* flow = new FlowBox(8, 8, buttons);
    // A copy of the id, because setup refers to an element of _setups, which the next showSetups
    // replaces while the buttons still exist.
    const QString mid = setup.mid;
    const auto dismiss = [this, mid] {
        // The task returned by cancel is handed to spawn, so the click handler returns at once;
        // the service's change signal then rebuilds the panel.
        if (_service) spawn(_service->cancel(mid));
    };
    if (open) {
        auto* retry = textButton(tr("Retry"), buttons);
        // Retry is enabled only while waiting; during checking it stays visible but disabled.
        retry->setEnabled(setup.state == EnrollmentSetupState::waiting);
        connect(retry, &QPushButton::clicked, this, [this] {
            if (_service) _service->retry();
        });
        flow->addWidget(retry);
        auto* cancel = textButton(tr("Cancel"), buttons);
        // Cancel and OK both remove the entry through the service's cancel.
        connect(cancel, &QPushButton::clicked, this, dismiss);
        flow->addWidget(cancel);
    } else {
        auto* ok = textButton(tr("OK"), buttons);
        connect(ok, &QPushButton::clicked, this, dismiss);
        flow->addWidget(ok);
    }
    col->addWidget(buttons);

    QWidget* out = card(content);
    // This key is what entryCard and entryKeys look up.
    out->setObjectName(kKeyPrefix + setup.mid);
    return out;
}
