/*
 * Builds and drives the firmware update page for one module. The constructor takes the module from
 * the registry's ModuleListModel when it can, or waits for it, and builds the widgets once in
 * _buildUi. After that, every change of state goes through _rebuild, which derives each control
 * from the member fields. _init asks for the latest version once. _onUpdate, started by the
 * button, asks for confirmation, then fills _image and _digest through _download and sends the
 * image through _upload while the module is directly connected. The shared _alive flag and the two
 * tokens let coroutines that resume after destruction stop without touching the page.
 */
#include "firmware/ModuleUpdateV.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "firmware/FirmwareEndpoint.h"
#include "firmware/FirmwareUpdateApi.h"
#include "firmware/FirmwareWidgets.h"
#include "firmware/ModuleFirmwareUpload.h"
#include "firmware/UploadService.h"
#include "home/ModuleListModel.h"
#include "ports/Dialogs.h"
#include "registry/Registry.h"
#include "shell/AppNotice.h"
#include "shell/ShellUtils.h"
#include "shell/StorageService.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "theme/MaterialIcons.h"
#include "utils/Async.h"
#include "utils/Errors.h"
#include "utils/HttpError.h"
#include "utils/LogA.h"
#include "utils/UserError.h"
#include "wids/CScaffold.h"
#include "wids/Glyph.h"

namespace {

// Message of the StateError each request step throws when there is no module or the module does
// not support customer firmware updates.
constexpr char kUnsupported[] = "Customer firmware updates are not supported for this device";

// A one-pixel rule filled with the theme's outline-variant colour, named in HexArgb form so its
// alpha is kept.
QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1;")
                            .arg(QColor::fromRgba(AppTheme::scheme().outlineVariant).name(QColor::HexArgb)));
    return line;
}

// A row of the version card: the label at the start, the value at the end.
QWidget* cardRow(const QString& label, QWidget* value, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* lay = new QHBoxLayout(row);
    lay->setContentsMargins(16, 12, 16, 12);
    auto* name = new QLabel(label, row);
    name->setTextFormat(Qt::PlainText);
    lay->addWidget(name);
    lay->addStretch(1);
    lay->addWidget(value);
    return row;
}

// A transfer section: the title with a check mark once done (else a small spinner), and the bar.
struct Section {
    QWidget* box;
    QWidget* done;
    QWidget* spinner;
    QProgressBar* bar;
};

// Both the check mark and the spinner are added to the header. The caller must hide one of them,
// which _rebuild does from whether the image is held or the upload is done.
Section transferSection(const QString& title, const QString& objectName, QWidget* parent) {
    Section s{};
    s.box = new QWidget(parent);
    s.box->setObjectName(objectName);
    auto* lay = new QVBoxLayout(s.box);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(8);
    auto* head = new QHBoxLayout;
    auto* label = new QLabel(title, s.box);
    QFont f = label->font();
    f.setWeight(QFont::DemiBold);
    label->setFont(f);
    head->addWidget(label);
    head->addStretch(1);
    s.done =
        new Glyph(QStringLiteral("check_circle"), 20, QColor::fromRgba(AppTheme::scheme().primary), s.box);
    // The check mark is named after its section plus "-done", e.g. "update-download-done", so it
    // can be found apart from the section.
    s.done->setObjectName(objectName + QStringLiteral("-done"));
    s.spinner = new CircularProgress(16, std::nullopt, s.box);
    head->addWidget(s.done);
    head->addWidget(s.spinner);
    lay->addLayout(head);
    s.bar = new QProgressBar(s.box);
    // A range of 0 to 1000 gives per-mille steps: _rebuild turns a fraction of 0.4567 into the
    // value 457.
    s.bar->setRange(0, 1000);
    s.bar->setTextVisible(false);
    lay->addWidget(s.bar);
    return s;
}

}  // namespace

// _mid comes from the given module when there is one, otherwise from the mid argument. A module
// the list already holds under that id replaces the one passed in.
ModuleUpdateV::ModuleUpdateV(ModuleVmPtr module, QString mid, QWidget* parent)
    : QWidget(parent), _module(std::move(module)), _mid(_module ? _module->mid : mid) {
    _updateApi = new FirmwareUpdateApi(this);
    if (auto* list = Registry::I().tryGet<ModuleListModel>()) {
        if (ModuleVmPtr found = list->findByMid(_mid)) _module = std::move(found);
        // From here on, _follow receives each publication of this module id. A page opened without
        // a module gets its module, and starts its query, there.
        list->followModule(this, _mid, [this](const ModuleVmPtr& found) { _follow(found); });
    }
    _buildUi();
    // spawn runs the query without awaiting it, so the constructor returns while the request is in
    // flight.
    if (_module) spawn(_init());
}

// The preview constructor sets the state fields directly and never registers with the list or
// makes a request. Setting _latestRequested also makes any later _init return at once.
ModuleUpdateV::ModuleUpdateV(ModuleVmPtr module, const Preview& preview, QWidget* parent)
    : QWidget(parent), _module(std::move(module)), _mid(_module ? _module->mid : QString()) {
    _latestRequested = true;
    _latest = preview.latest;
    _checking = preview.checking;
    _downloadProgress = preview.download;
    _uploadProgress = preview.upload;
    // An empty array is enough to count as a held image, because _rebuild only tests has_value to
    // show the download check mark.
    if (preview.imageHeld) _image = QByteArray();
    _uploadDone = preview.uploadDone;
    _busy = preview.busy;
    _buildUi();
    _rebuild();
}

ModuleUpdateV::~ModuleUpdateV() {
    // Anything that resumes from here on sees the page gone and touches nothing of it.
    *_alive = false;
    // The query and the transfer, when either is running, are cancelled with the public
    // kDisposedReason. Their coroutines then see _alive false when they resume.
    const QString reason = QString::fromLatin1(kDisposedReason);
    if (_queryToken) _queryToken->cancel(reason);
    if (_transferToken) _transferToken->cancel(reason);
    // The query's error notice goes with the page while it is still shown.
    if (_errorShownAt && _errorShownAt->elapsed() < AppNotice::kErrorMs)
        if (auto* notices = AppNotice::messenger()) notices->clearNotices();
    // The API object is still a live child here, since QObject deletes children only after this
    // destructor body has run.
    if (_updateApi) _updateApi->close();
}

// Index 0 of the stack is a centred spinner, shown while no module is known. Index 1 is the
// scrollable content. Every widget is created here once; later code only updates, shows or hides
// it through _rebuild.
void ModuleUpdateV::_buildUi() {
    setObjectName(QStringLiteral("ModuleUpdateV"));
    auto* body = new QWidget;
    _stack = new QStackedLayout(body);

    auto* waiting = new QWidget(body);
    auto* waitLay = new QVBoxLayout(waiting);
    waitLay->addStretch(1);
    waitLay->addWidget(new CircularProgress(32, std::nullopt, waiting), 0, Qt::AlignCenter);
    waitLay->addStretch(1);
    _stack->addWidget(waiting);

    auto* scroll = new QScrollArea(body);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    auto* lay = new QVBoxLayout(content);
    lay->setContentsMargins(16, 16, 16, 16);
    lay->setSpacing(0);

    auto* card = new QFrame(content);
    card->setProperty("card", true);
    card->setObjectName(QStringLiteral("update-version-card"));
    auto* cardLay = new QVBoxLayout(card);
    cardLay->setContentsMargins(0, 4, 0, 4);
    cardLay->setSpacing(0);
    _current = new QLabel(card);
    _current->setObjectName(QStringLiteral("update-current-version"));
    _current->setTextFormat(Qt::PlainText);
    // The version string stays left-to-right so dots and digits are not reordered in a
    // right-to-left layout.
    _current->setLayoutDirection(Qt::LeftToRight);
    _latestLabel = new QLabel(card);
    _latestLabel->setObjectName(QStringLiteral("update-latest-version"));
    _latestLabel->setTextFormat(Qt::PlainText);
    auto* direct = new QWidget(card);
    auto* directLay = new QHBoxLayout(direct);
    directLay->setContentsMargins(0, 0, 0, 0);
    // Both glyphs are added, and _rebuild shows exactly one of them depending on whether the
    // module's local status is connected.
    _directOk =
        new Glyph(QStringLiteral("check_circle"), 22, QColor::fromRgba(AppTheme::scheme().primary), direct);
    _directOk->setObjectName(QStringLiteral("update-direct-connected"));
    _directNo = new Glyph(QStringLiteral("cancel"), 22, QColor::fromRgba(AppTheme::scheme().error), direct);
    _directNo->setObjectName(QStringLiteral("update-direct-missing"));
    directLay->addWidget(_directOk);
    directLay->addWidget(_directNo);
    cardLay->addWidget(cardRow(tr("Current version"), _current, card));
    cardLay->addWidget(divider(card));
    cardLay->addWidget(cardRow(tr("Latest version"), _latestLabel, card));
    cardLay->addWidget(divider(card));
    cardLay->addWidget(cardRow(tr("Direct connection"), direct, card));
    lay->addWidget(card);
    lay->addSpacing(24);

    _button = new QPushButton(content);
    _button->setObjectName(QStringLiteral("update-button"));
    _button->setProperty("variant", QStringLiteral("filled"));
    _button->setMinimumHeight(48);
    const QColor onPrimary = QColor::fromRgba(AppTheme::scheme().onPrimary);
    fillButton(_button, new Glyph(QStringLiteral("system_update"), 20, onPrimary), tr("Update"), onPrimary);
    // Each click spawns a fresh _onUpdate. Overlapping runs are kept out by the disabled button
    // and by the _busy check inside it.
    connect(_button, &QPushButton::clicked, this, [this] { spawn(_onUpdate()); });
    lay->addWidget(_button);

    const Section download =
        transferSection(tr("Downloading latest firmware"), QStringLiteral("update-download"), content);
    _downloadSection = download.box;
    _downloadDone = download.done;
    _downloadSpinner = download.spinner;
    _downloadBar = download.bar;
    lay->addSpacing(24);
    lay->addWidget(_downloadSection);
    const Section upload = transferSection(tr("Updating"), QStringLiteral("update-upload"), content);
    _uploadSection = upload.box;
    _uploadDoneMark = upload.done;
    _uploadSpinner = upload.spinner;
    _uploadBar = upload.bar;
    lay->addSpacing(16);
    lay->addWidget(_uploadSection);
    lay->addStretch(1);
    scroll->setWidget(content);
    _stack->addWidget(scroll);

    // The scaffold wraps the stacked body under the app bar, and its loading indicator follows
    // _busy in _rebuild.
    _scaffold = new CScaffold(new CAppBar2(tr("Update")), body, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_scaffold);
    _rebuild();
}

// Derives every control from the fields, so it is safe to call after any change. Progress
// fractions are clamped to 0..1 and scaled to the bars: 1.3 shows as 1000 and a missing value as
// 0. A section appears only once its progress has a value.
void ModuleUpdateV::_rebuild() {
    _stack->setCurrentIndex(_module ? 1 : 0);
    if (_module) {
        _current->setText(_module->v.value_or(QString()));
        const bool connected = _module->local_status == WSReconnectStatus::connected;
        _directOk->setVisible(connected);
        _directNo->setVisible(!connected);
    }
    // While the query runs the label shows "..." and otherwise the latest version. With no version
    // at all (never asked, a 404 or a failed query) it shows N/A.
    _latestLabel->setText(_checking ? QStringLiteral("...") : _latest.value_or(tr("N/A")));
    _latestLabel->setLayoutDirection(Qt::LeftToRight);
    _button->setEnabled(_canUpdate() && !_busy);
    _downloadSection->setVisible(_downloadProgress.has_value());
    _downloadBar->setValue(qRound(std::clamp(_downloadProgress.value_or(0.0), 0.0, 1.0) * 1000));
    // The download check mark follows holding the image, not the bar reaching its end.
    _downloadDone->setVisible(_image.has_value());
    _downloadSpinner->setVisible(!_image.has_value());
    _uploadSection->setVisible(_uploadProgress.has_value());
    _uploadBar->setValue(qRound(std::clamp(_uploadProgress.value_or(0.0), 0.0, 1.0) * 1000));
    _uploadDoneMark->setVisible(_uploadDone);
    _uploadSpinner->setVisible(!_uploadDone);
    _scaffold->setLoading(_busy);
    Q_EMIT rebuilt();
}

// Update is offered only for a supported module with a non-empty latest version, and only when the
// comparison of current against latest returns below zero.
bool ModuleUpdateV::_canUpdate() const {
    if (!_module || !_module->supportsCustomerFirmwareUpdate() || !_latest || _latest->isEmpty())
        return false;
    return ModuleVM::compareFirmwareVersions(_module->v, _latest) < 0;
}

// The server error notice is shown at most once per page. The timer lets the destructor clear the
// notice while it may still be on screen (under AppNotice::kErrorMs).
void ModuleUpdateV::_showQueryError() {
    if (_errorShown) return;
    _errorShown = true;
    _errorShownAt.emplace();
    _errorShownAt->start();
    AppNotice::error(tr("Server connection error"));
}

QCoro::Task<void> ModuleUpdateV::_init() {
    // Runs at most once per page, and only with a module and a live page. For an unsupported
    // module it skips the request and only rebuilds, so the label shows N/A.
    if (_latestRequested || !_module || !*_alive) co_return;
    _latestRequested = true;
    // The coroutine frame keeps its own share of the flag, which still reads false after the page
    // and its _alive member are gone.
    const std::shared_ptr<bool> alive = _alive;
    if (_module->supportsCustomerFirmwareUpdate()) {
        _checking = true;
        _queryToken = std::make_shared<TransferToken>();
        _rebuild();
        bool notFound = false;
        bool failed = false;
        bool cancelled = false;
        std::optional<QString> result;
        // A value sets _latest. A 404 clears _latest without any notice. Any other HTTP error or
        // other exception shows the notice once. A cancellation, caught first, shows nothing.
        try {
            QCoro::Task<QString> query = _getLatestVersion();
            result = co_await std::move(query);
        } catch (const TransferCancelled&) {
            cancelled = true;
        } catch (const HttpError& e) {
            notFound = e.statusCode() == 404;
            failed = !notFound;
        } catch (const std::exception& e) {
            LogA::w(QStringLiteral("Could not load latest firmware version."), QString::fromUtf8(e.what()));
            failed = true;
        }
        // If the page was destroyed while awaiting, the frame returns before touching any member.
        if (!*alive) co_return;
        if (result) _latest = result;
        if (notFound) _latest.reset();
        if (failed && !cancelled) _showQueryError();
        _checking = false;
        _queryToken.reset();
    }
    _rebuild();
}

void ModuleUpdateV::_follow(const ModuleVmPtr& found) {
    // A null result only logs and keeps the module the page already has.
    if (!found) {
        LogA::w(QStringLiteral("Module ") + _mid +
                QStringLiteral(" was not found while refreshing update page."));
        return;
    }
    // The same pointer again is ignored, so a publication that does not change the module costs no
    // rebuild.
    if (found == _module) return;
    const bool firstKnown = !_module;
    _module = found;
    _rebuild();
    // A page opened by module id learns its module here; its query starts now.
    if (firstKnown) spawn(_init());
}

QCoro::Task<QString> ModuleUpdateV::_getLatestVersion() {
    // Throws before any request when the module is unsupported, or when FirmwareEndpoint yields no
    // URL for the configured server address.
    if (!_module || !_module->supportsCustomerFirmwareUpdate()) throw StateError(kUnsupported);
    const auto url = FirmwareEndpoint::latestUrl(get_server_url());
    if (!url)
        throw UserError("Errors", QT_TRANSLATE_NOOP("Errors", "The firmware server address is not https"));
    QCoro::Task<QString> query =
        _updateApi->latestVersion(*url, FirmwareEndpoint::versionHeader(_module->v), _queryToken);
    co_return co_await std::move(query);
}

void ModuleUpdateV::_setProgress(std::optional<double>& target, qint64 done, qint64 total) {
    // Callbacks with an unknown or zero total are ignored, which also avoids dividing by zero. For
    // example, 300 of 1200 bytes sets 0.25, which the bar shows as 250.
    if (total <= 0) return;
    target = static_cast<double>(done) / static_cast<double>(total);
    _rebuild();
}

QCoro::Task<void> ModuleUpdateV::_onUpdate() {
    const std::shared_ptr<bool> alive = _alive;
    // Runs as guard, confirmation, download when no image is held, digest, then upload or an info
    // message. updateFinished is emitted only when the run gets past the confirmation and the page
    // survives.
    if (!_module || !_module->supportsCustomerFirmwareUpdate()) {
        LogA::w(QStringLiteral("Blocked unsupported firmware update for ") +
                (_module ? _module->type.name() : QStringLiteral("unknown")) + QStringLiteral("."));
        co_return;
    }
    if (_busy) co_return;
    QCoro::Task<std::optional<bool>> asking = dConfirmation(tr("Update"));
    const std::optional<bool> confirmed = co_await std::move(asking);
    // The page may have closed while the dialog was open. Only an explicit true continues; a
    // decline or dismissal changes nothing.
    if (!*alive || confirmed != true) co_return;
    _busy = true;
    _transferToken = std::make_shared<TransferToken>();
    _rebuild();
    LogA::i(QStringLiteral("starting download"));
    bool failed = false;
    try {
        // A held image is reused, so a second run after a failed upload or a missing direct
        // connection downloads nothing.
        if (!_image) {
            QCoro::Task<QByteArray> downloading = _download();
            QByteArray image = co_await std::move(downloading);
            if (!*alive) co_return;
            _image = std::move(image);
        }
        if (!_digest) _digest = FirmwareEndpoint::sha256Hex(*_image);
        _rebuild();
        // The upload needs the module's direct local connection. Without it the run ends after an
        // info message, keeping the image for a later try.
        if (_module->local_status == WSReconnectStatus::connected) {
            QCoro::Task<void> uploading = _upload(*_image);
            co_await std::move(uploading);
            if (!*alive) co_return;
            Utils::toast(tr("Update completed successfully"));
            _uploadDone = true;
        } else {
            QCoro::Task<void> telling = Utils::info(tr("Update requires WiFi connection to module"));
            co_await std::move(telling);
            if (!*alive) co_return;
        }
    } catch (const std::exception& e) {
        // Exceptions that arrive after destruction, such as the cancellation the destructor sends,
        // end the run silently.
        if (!*alive) co_return;
        LogA::w(QStringLiteral("Firmware update failed"), QString::fromUtf8(e.what()));
        failed = true;
    }
    // On every surviving path the token is dropped, _busy cleared and the page rebuilt before the
    // finish signal, so the button becomes usable again.
    if (failed) Utils::snackbarError(tr("Update failed"));
    _transferToken.reset();
    _busy = false;
    _rebuild();
    Q_EMIT updateFinished();
}

QCoro::Task<QByteArray> ModuleUpdateV::_download() {
    // Uses the same guards as the query, and sends the current version under the x-esp8266-version
    // header.
    if (!_module || !_module->supportsCustomerFirmwareUpdate()) throw StateError(kUnsupported);
    const auto url = FirmwareEndpoint::latestUrl(get_server_url());
    if (!url)
        throw UserError("Errors", QT_TRANSLATE_NOOP("Errors", "The firmware server address is not https"));
    const std::shared_ptr<bool> alive = _alive;
    HttpHeaders headers{{QStringLiteral("x-esp8266-version"), FirmwareEndpoint::versionHeader(_module->v)}};
    QPointer<ModuleUpdateV> self(this);
    QCoro::Task<QByteArray> downloading = UploadService::download(
        *url, _transferToken, std::move(headers), [self, alive](qint64 done, qint64 total) {
            if (self && *alive) self->_setProgress(self->_downloadProgress, done, total);
        });
    QByteArray image = co_await std::move(downloading);
    LogA::i(QStringLiteral("download finished = ") + QString::number(image.size()));
    // The digest is taken here, so _onUpdate finds it already set and does not hash the image a
    // second time.
    if (*alive && !_digest) _digest = FirmwareEndpoint::sha256Hex(image);
    co_return image;
}

QCoro::Task<void> ModuleUpdateV::_upload(QByteArray image) {
    if (!_module || !_module->supportsCustomerFirmwareUpdate()) throw StateError(kUnsupported);
    // A latest version is required because it becomes the target version sent with the image.
    if (!_latest || _latest->isEmpty()) throw StateError("missing firmware target version");
    const QString digest = _digest ? *_digest : FirmwareEndpoint::sha256Hex(image);
    // A missing, blank or whitespace-only module name is sent as an empty label.
    const QString label = _module->name && !_module->name->trimmed().isEmpty() ? *_module->name : QString();
    ModuleFirmwareTarget target{_module->mid, label, *_latest, std::move(image), digest};
    const std::shared_ptr<bool> alive = _alive;
    QPointer<ModuleUpdateV> self(this);
    QCoro::Task<void> sending =
        uploadFirmwareToModule(std::move(target), _transferToken, [self, alive](qint64 done, qint64 total) {
            if (self && *alive) self->_setProgress(self->_uploadProgress, done, total);
        });
    co_await std::move(sending);
}
