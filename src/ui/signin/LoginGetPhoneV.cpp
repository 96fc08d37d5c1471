/*
 * Builds the phone sign-in page and drives its three exits: an SMS code request that opens the
 * code page, a sign-in with the demo number, and offline mode after a confirmation dialog.
 * PhoneField reports every text or region change to handlePhoneChanged. That method caches the
 * E.164 number, dial code and validity, moves the selector to the reported country, and restarts a
 * short debounce timer whose timeout applies the country named by a "+" or "00" prefix. validate
 * and candidate read only that cached state, so onDone flushes any pending detection before it
 * validates. The scaffold's loading state stops a second request from starting while one runs.
 * Each coroutine holds a QPointer to the page and checks it after every await, because the page
 * can be deleted while it waits.
 */
#include "signin/LoginGetPhoneV.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <chrono>
#include <exception>

#include "account/Auth.h"
#include "account/DemoModeService.h"
#include "account/SignOutNotice.h"
#include "dialogs/DialogKit.h"
#include "dialogs/OverlayDialog.h"
#include "l10n/CountryDetector.h"
#include "registry/Registry.h"
#include "shell/AppNotice.h"
#include "signin/PhoneField.h"
#include "signin/PinCodeVerificationV.h"
#include "signin/SignInLinks.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "utils/Async.h"
#include "utils/CIcon.h"
#include "utils/Json.h"
#include "utils/LogA.h"
#include "utils/Utils.h"
#include "wids/AppCard.h"
#include "wids/AppNavigator.h"
#include "wids/CScaffold.h"
#include "wids/Glyph.h"
#include "wids/IconService.h"

namespace {

// The offline-mode question: what works and what does not, "Cancel" (false) and "Continue Offline"
// (true).
class OfflineModeDialog final : public OverlayDialog {
public:
    // Lays out an icon, a title, five rows marking what works offline and what does not, a note
    // and two buttons. Only the two buttons fill the shared result slot, false for Cancel and true
    // for Continue Offline, and each then calls finish. Until a button is pressed the slot stays
    // empty.
    explicit OfflineModeDialog(QWidget* host) : OverlayDialog(host) {
        setObjectName(QStringLiteral("offlineModeDialog"));
        // Only the width bound matters here: 420 px caps the panel, while 100000 px is far above
        // any height the panel reaches.
        setPanelMaxSize(420, 100000);
        setPanelMargins(QMargins(24, 24, 24, 24));
        const M3Scheme& s = AppTheme::scheme();
        auto* lay = panelLayout();
        lay->setSpacing(10);
        lay->addWidget(new Glyph(QStringLiteral("wifi_off"), 48, AppTheme::color(s.primary), panel()), 0,
                       Qt::AlignHCenter);
        auto* title = new QLabel(LoginGetPhoneV::tr("Offline Mode"), panel());
        title->setProperty("role", QStringLiteral("dialogTitle"));
        title->setAlignment(Qt::AlignHCenter);
        lay->addWidget(title);
        auto* head = new QLabel(LoginGetPhoneV::tr("In Offline Mode:"), panel());
        QFont bold = head->font();
        bold.setBold(true);
        head->setFont(bold);
        lay->addWidget(head);
        const QColor green(0xFF2E7D32);
        const QColor red = AppTheme::color(s.error);
        // Each row pairs a glyph name with whether the feature works offline; ok picks the fixed
        // green or the scheme's error color for the glyph.
        const struct {
            const char* icon;
            bool ok;
            QString text;
        } rows[] = {
            {"check_circle", true, LoginGetPhoneV::tr("Control devices on your local WiFi network")},
            {"check_circle", true, LoginGetPhoneV::tr("Discover devices automatically")},
            {"cancel", false,
             LoginGetPhoneV::tr("No remote access from outside your network, LAN access only")},
            {"cancel", false, LoginGetPhoneV::tr("No cloud features (Events, etc.)")},
            {"cancel", false, LoginGetPhoneV::tr("No push notifications")},
        };
        for (const auto& r : rows) {
            auto* row = new QHBoxLayout;
            row->setSpacing(8);
            row->addWidget(new Glyph(QString::fromLatin1(r.icon), 18, r.ok ? green : red, panel()), 0,
                           Qt::AlignTop);
            row->addWidget(DialogKit::wrappedLabel(r.text, panel()), 1);
            lay->addLayout(row);
        }
        auto* note = DialogKit::wrappedLabel(
            LoginGetPhoneV::tr("You can sign in with your phone number later to enable all features."),
            panel());
        QFont italic = note->font();
        italic.setItalic(true);
        italic.setPixelSize(12);
        note->setFont(italic);
        note->setProperty("role", QStringLiteral("muted"));
        lay->addWidget(note);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        auto* cancel =
            DialogKit::button(LoginGetPhoneV::tr("Cancel"), DialogKit::ButtonKind::text, {}, panel());
        cancel->setObjectName(QStringLiteral("cancel"));
        auto* go = DialogKit::button(LoginGetPhoneV::tr("Continue Offline"), DialogKit::ButtonKind::filled,
                                     {}, panel());
        go->setObjectName(QStringLiteral("continueOffline"));
        buttons->addWidget(cancel);
        buttons->addWidget(go);
        lay->addLayout(buttons);
        connect(cancel, &QPushButton::clicked, this, [this] {
            *_result = false;
            finish();
        });
        connect(go, &QPushButton::clicked, this, [this] {
            *_result = true;
            finish();
        });
    }
    // Hands out the shared slot rather than its value, so the answer lives apart from the dialog
    // object; showOfflineModeConfirmation passes it to runOverlay together with the dialog.
    std::shared_ptr<std::optional<bool>> result() const { return _result; }

private:
    std::shared_ptr<std::optional<bool>> _result = std::make_shared<std::optional<bool>>();
};

// Makes a word-wrapped label with a pixel font size and weight. muted sets the "muted" role
// property, the same one the offline dialog's note uses.
QLabel* label(QWidget* parent, int px, bool bold, bool muted = false) {
    auto* l = new QLabel(parent);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setPixelSize(px);
    f.setBold(bold);
    l->setFont(f);
    if (muted) l->setProperty("role", QStringLiteral("muted"));
    return l;
}

QString errorText(const std::exception_ptr& error) { return Utils::generateErrorMessage(error); }

// Wraps reqSmsCode as a Task<void> and drops the Json reply, so that awaitWithin in onDone can
// bound the request. number is taken by value, so the coroutine frame owns its own copy while it
// waits.
QCoro::Task<void> requestCode(Auth* auth, QString number) {
    QCoro::Task<Json> asking = auth->reqSmsCode(number);
    co_await std::move(asking);
}

}  // namespace

// The texts start empty and retranslate fills them by looking children up by object name. Every
// object name set here for a label must therefore match a name in retranslate, or that lookup
// returns null.
LoginGetPhoneV::LoginGetPhoneV(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("LoginGetPhoneV"));
    const M3Scheme& s = AppTheme::scheme();
    const QColor primary = AppTheme::color(s.primary);

    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* outer = new QWidget;
    auto* ol = new QHBoxLayout(outer);
    ol->setContentsMargins(16, 16, 16, 16);
    auto* column = new QWidget(outer);
    // Kept so resizeEvent can raise the column's width cap.
    _column = column;
    column->setObjectName(QStringLiteral("signInColumn"));
    column->setMaximumWidth(440);
    ol->addStretch(1);
    // The column's stretch of 100 against the 1 and 1 on either side gives it nearly all free
    // width up to its cap; the side stretches then split the rest evenly. For example, in a 1000
    // px window the column stops at 440 px and the two stretches take the remaining space equally,
    // which centers it.
    ol->addWidget(column, 100);
    ol->addStretch(1);
    auto* cl = new QVBoxLayout(column);
    cl->setContentsMargins(0, 8, 0, 8);
    cl->setSpacing(14);

    QWidget* logo = IconService::getIcon(CIcon::logo(), {.size = 54}, column);
    logo->setObjectName(QStringLiteral("logo"));
    cl->addWidget(logo, 0, Qt::AlignHCenter);

    _texts = new QWidget(column);
    auto* welcomeRow = new QHBoxLayout(_texts);
    welcomeRow->setContentsMargins(0, 0, 0, 0);
    welcomeRow->setSpacing(12);
    welcomeRow->addWidget(new CircleBadge(44, QStringLiteral("phone_iphone"), 22, primary, false, _texts), 0,
                          Qt::AlignTop);
    auto* wt = new QVBoxLayout;
    wt->setSpacing(2);
    auto* welcome = label(_texts, 20, true);
    welcome->setObjectName(QStringLiteral("welcome"));
    auto* intro = label(_texts, 13, false, true);
    intro->setObjectName(QStringLiteral("intro"));
    wt->addWidget(welcome);
    wt->addWidget(intro);
    welcomeRow->addLayout(wt, 1);
    cl->addWidget(_texts);

    auto* formCard = new QFrame(column);
    formCard->setObjectName(QStringLiteral("dialogPanel"));
    auto* fl = new QVBoxLayout(formCard);
    fl->setContentsMargins(16, 16, 16, 16);
    fl->setSpacing(10);
    auto* phoneLabel = label(formCard, 12, true, true);
    phoneLabel->setObjectName(QStringLiteral("phoneLabel"));
    fl->addWidget(phoneLabel);
    _field = new PhoneField(formCard);
    fl->addWidget(_field);
    _confirm = DialogKit::button(QString(), DialogKit::ButtonKind::filled, {}, formCard);
    _confirm->setObjectName(QStringLiteral("confirm"));
    _confirm->setMinimumHeight(52);
    fl->addWidget(_confirm);
    fl->addWidget(new LoginLegalLinks(formCard));
    cl->addWidget(formCard);

    auto* orRow = new QHBoxLayout;
    // A new 1 px divider in the outline color is made on each call, because a widget can sit in
    // only one layout; the page uses three of them.
    auto line = [column, &s] {
        auto* f = new QFrame(column);
        f->setFixedHeight(1);
        f->setStyleSheet(QStringLiteral("background: %1;").arg(AppTheme::color(s.outlineVariant).name()));
        return f;
    };
    orRow->addWidget(line(), 1);
    auto* orLabel = label(column, 12, true, true);
    orLabel->setObjectName(QStringLiteral("or"));
    orRow->addWidget(orLabel);
    orRow->addWidget(line(), 1);
    cl->addLayout(orRow);

    auto* offlineCard = new QFrame(column);
    offlineCard->setObjectName(QStringLiteral("offlineCard"));
    offlineCard->setStyleSheet(QStringLiteral("QFrame#offlineCard { background: %1; border-radius: 16px; }")
                                   .arg(AppTheme::withAlpha(primary, 0.06).name(QColor::HexArgb)));
    auto* ofl = new QVBoxLayout(offlineCard);
    ofl->setContentsMargins(16, 16, 16, 12);
    ofl->setSpacing(8);
    _offline =
        SignInKit::wideButton(DialogKit::ButtonKind::outlined, QStringLiteral("wifi_off"), offlineCard);
    _offline->setObjectName(QStringLiteral("offline"));
    _offline->setMinimumHeight(52);
    ofl->addWidget(_offline);
    auto* offlineNote = label(offlineCard, 12, false, true);
    offlineNote->setObjectName(QStringLiteral("offlineNote"));
    offlineNote->setAlignment(Qt::AlignHCenter);
    ofl->addWidget(offlineNote);
    cl->addWidget(offlineCard);

    cl->addWidget(line());
    _support =
        DialogKit::button(QString(), DialogKit::ButtonKind::text, QStringLiteral("help_outline"), column);
    _support->setObjectName(QStringLiteral("support"));
    cl->addWidget(_support, 0, Qt::AlignHCenter);
    cl->addStretch();
    scroll->setWidget(outer);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    // The scaffold owns the app bar and shows the loading state that isLoading and setLoading read
    // and write.
    _scaffold = new CScaffold(new CAppBar2(QString()), scroll);
    _scaffold->setGradientBackground(true);
    lay->addWidget(_scaffold);

    // Single shot at kDetectDelayMs (250 ms). Each qualifying edit restarts it, so the prefix
    // lookup runs only once the user pauses typing for 250 ms.
    _debounce = new QTimer(this);
    _debounce->setSingleShot(true);
    _debounce->setInterval(kDetectDelayMs);
    connect(_debounce, &QTimer::timeout, this, &LoginGetPhoneV::applyCountryDetection);
    // Focusing the field ends the startup guess: setInitialCountry then leaves the selector as it
    // is.
    connect(_field, &PhoneField::focused, this, [this] { _canDetectCountry = false; });
    connect(_field, &PhoneField::phoneChanged, this, &LoginGetPhoneV::handlePhoneChanged);
    // Validated as the user types once they have typed.
    connect(_field->edit(), &QLineEdit::textEdited, this, [this] { _interacted = true; });
    connect(_confirm, &QPushButton::clicked, this, [this] { spawn(onDone()); });
    connect(_offline, &QPushButton::clicked, this, [this] { spawn(onOfflineModeTap()); });
    connect(_support, &QPushButton::clicked, this,
            [] { SignInLinks::openWebPage(SignInLinks::supportPage()); });

    retranslate();
    // The first guess after the first frame.
    QTimer::singleShot(0, this, &LoginGetPhoneV::setInitialCountry);
}

// Stops the debounce first, so no pending detection timeout fires while the page is being
// destroyed.
LoginGetPhoneV::~LoginGetPhoneV() { _debounce->stop(); }

QString LoginGetPhoneV::regionCode() const { return _field->regionCode(); }

bool LoginGetPhoneV::isLoading() const { return _scaffold->isLoading(); }

void LoginGetPhoneV::setLoading(bool on) { _scaffold->setLoading(on); }

// Sets every visible text for the current language. Validation reruns only after the user has
// typed, so an existing error message follows the language change and no error appears before any
// input.
void LoginGetPhoneV::retranslate() {
    if (auto* title = qobject_cast<QLabel*>(_scaffold->appBar()->titleWidget()))
        title->setText(tr("Phone Login"));
    findChild<QWidget*>(QStringLiteral("logo"))->setAccessibleName(tr("TAVIK"));
    findChild<QLabel*>(QStringLiteral("welcome"))->setText(tr("Welcome!"));
    findChild<QLabel*>(QStringLiteral("intro"))
        ->setText(tr("Enter your phone number to sign in to the application."));
    findChild<QLabel*>(QStringLiteral("phoneLabel"))->setText(tr("Phone number"));
    findChild<QLabel*>(QStringLiteral("or"))->setText(tr("OR"));
    findChild<QLabel*>(QStringLiteral("offlineNote"))
        ->setText(tr("Control devices on your local network without internet"));
    _confirm->setText(tr("Confirm"));
    SignInKit::setWideText(_offline, tr("Use Offline Mode"));
    _support->setText(tr("Support"));
    if (_interacted) _field->setErrorText(validate().value_or(QString()));
}

// Windows 600 px wide or more get a 520 px column; narrower ones keep 440 px.
void LoginGetPhoneV::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // A wider column on wide windows.
    _column->setMaximumWidth(width() >= 600 ? 520 : 440);
}

void LoginGetPhoneV::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::LanguageChange) retranslate();
}

// Runs once, from the zero-delay timer. It is skipped when the field was already focused or holds
// text, so it never overrides a user's choice. It switches the selector only when the detector
// returns a code that differs from the current region.
void LoginGetPhoneV::setInitialCountry() {
    if (!_canDetectCountry || !_field->text().trimmed().isEmpty()) return;
    const std::optional<QString> code = CountryDetectorService::detectCountryCode();
    if (code && *code != regionCode()) _field->setRegionCode(*code);
}

// Caches the report's number, dial code and validity for validate and candidate. The first
// non-blank text also ends the startup guess. Switching the region makes PhoneField report again,
// which re-enters this method before the outer call continues. The outer call then validates and
// schedules detection using the cached fields from the newest report.
void LoginGetPhoneV::handlePhoneChanged(const PhoneNumbers::Report& report) {
    _e164 = report.number;
    _dialCode = report.dialCode;
    _isValid = report.valid;
    if (_canDetectCountry && !_field->text().trimmed().isEmpty()) _canDetectCountry = false;
    if (!report.regionCode.isEmpty() && report.regionCode != regionCode())
        _field->setRegionCode(report.regionCode);
    if (_interacted) _field->setErrorText(validate().value_or(QString()));
    scheduleCountryDetection(_field->text());
}

// Stops the timer on every call, so text without an international prefix cancels any pending
// detection. "00" is rewritten to "+": "0098912" becomes "+98912" and is scheduled, while "0912"
// returns without starting the timer.
void LoginGetPhoneV::scheduleCountryDetection(const QString& text) {
    _debounce->stop();
    QString stripped = PhoneNumbers::strip(text);
    if (stripped.isEmpty()) return;
    if (stripped.startsWith(QLatin1String("00"))) stripped = QLatin1Char('+') + stripped.mid(2);
    if (!stripped.startsWith(QLatin1Char('+'))) return;
    _pendingDetection = stripped;
    _debounce->start();
}

// Stops the timer itself so onDone can call it directly without a second run at timeout. An empty
// result, a missing result or the current region leaves the selector unchanged.
void LoginGetPhoneV::applyCountryDetection() {
    _debounce->stop();
    // The lookup runs on the text as it was when the timer started.
    const std::optional<QString> region = PhoneNumbers::regionOf(_pendingDetection, regionCode());
    if (region && !region->isEmpty() && *region != regionCode()) _field->setRegionCode(*region);
}

// Strips non-digits from both parts. For example, dial code "+98" and text " 912 345 6789 " give
// "+989123456789". Blank text, or no digits in either part, gives none.
std::optional<QString> LoginGetPhoneV::composeE164Candidate(const QString& dialCode, const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    static const QRegularExpression kNonDigit(QStringLiteral("\\D"));
    QString dial = dialCode;
    QString digits = trimmed;
    dial.remove(kNonDigit);
    digits.remove(kNonDigit);
    if (dial.isEmpty() || digits.isEmpty()) return std::nullopt;
    return QLatin1Char('+') + dial + digits;
}

// Prefers the E.164 number from the last report. Without one, it composes a number from the
// reported dial code, or else from the dial code of the selected region.
std::optional<QString> LoginGetPhoneV::candidate(const QString& trimmed) const {
    if (_e164) {
        const QString e = _e164->trimmed();
        return e;
    }
    return composeE164Candidate(_dialCode.value_or(PhoneNumbers::dialCode(regionCode())), trimmed);
}

// Returns the message to show, or none when the number may be sent. Blank text asks for a number;
// a valid report or a demo number passes. The demo check reads the candidate form when there is
// one and the typed text otherwise, so both spellings of the demo number are recognized.
std::optional<QString> LoginGetPhoneV::validate() const {
    const QString trimmed = _field->text().trimmed();
    if (trimmed.isEmpty()) return tr("Please enter your phone number");
    const std::optional<QString> c = candidate(trimmed);
    if (_isValid || DemoModeService::isDemoPhone(c.value_or(trimmed))) return std::nullopt;
    return tr("Invalid phone number");
}

QCoro::Task<void> LoginGetPhoneV::onDone() {
    if (isLoading()) co_return;  // a request is already running
    // A number confirmed before the country its prefix names was looked up (Return at once after
    // typing "+98…" or "0098…") is read under that country, not the one the selector still shows.
    if (_debounce->isActive()) applyCountryDetection();
    // Clearing focus before validating makes any focused input end its editing, so the error shown
    // matches the final text.
    if (QWidget* f = focusWidget()) f->clearFocus();
    _interacted = true;
    const std::optional<QString> problem = validate();
    _field->setErrorText(problem.value_or(QString()));
    if (problem) co_return;
    const QString trimmed = _field->text().trimmed();
    const std::optional<QString> c = candidate(trimmed);
    const std::optional<QString> demo = DemoModeService::resolveDemoPhone(c.value_or(trimmed));
    // A demo number is sent in its resolved form; any other number must be the reported E.164. A
    // number that passed validation but has no E.164 form gets the snackbar below instead of being
    // sent as typed.
    const QString number = demo ? *demo : (_e164 ? _e164->trimmed() : QString());
    if (number.isEmpty()) {
        Snackbars::error(tr("Invalid phone number"), 3000);
        co_return;
    }
    auto* auth = Registry::I().tryGet<Auth>();
    // Returns before loading is set when no Auth is registered, so the page stays usable.
    if (!auth) co_return;
    // Taken before the first await; every touch of the page after an await goes through it.
    QPointer<LoginGetPhoneV> self(this);
    setLoading(true);
    // The demo number signs in directly with code 0, with no SMS step. On success loading stays on
    // while the page is popped.
    if (demo) {
        Snackbars::info(tr("Entering Demo Mode..."));
        std::exception_ptr failure;
        try {
            QCoro::Task<SmsSignInResult> signing = auth->signinWithSmsCode(number, 0);
            co_await std::move(signing);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            // Shows the generic error notice only when tellSignInRefusal returns false for this
            // failure.
            if (!tellSignInRefusal(failure)) AppNotice::error(errorText(failure), 15000);
            LogA::e(QStringLiteral("Demo sign-in failed"), describeError(failure));
            if (self) self->setLoading(false);
            co_return;
        }
        // The root shows the home page now that a user is signed in.
        if (self)
            if (AppNavigator* nav = AppNavigator::of(self); nav && nav->canPop() && nav->top() == self)
                nav->pop();
        co_return;
    }
    Snackbars::info(tr("Requesting login code"));
    std::exception_ptr failure;
    try {
        // The lambda copies auth and number so awaitWithin can start the request itself. The whole
        // request is bounded by kSmsRequestLimitMs (30000 ms), and the label names that wait.
        auto start = [auth, number] { return requestCode(auth, number); };
        // The bound keeps a reference to its name until it ends: a named local of this frame.
        const QString what = tr("Requesting login code");
        QCoro::Task<void> bounded = awaitWithin(start, std::chrono::milliseconds(kSmsRequestLimitMs), what);
        co_await std::move(bounded);
    } catch (...) {
        failure = std::current_exception();
    }
    // If the page is gone after the await, nothing of it is touched, not even its loading state.
    if (!self) co_return;
    self->setLoading(false);
    if (failure) {
        AppNotice::error(errorText(failure), 15000);
        LogA::e(QStringLiteral("SMS code request failed"), describeError(failure));
        co_return;
    }
    // The code page gets the exact number that was sent, so its resend and sign-in use the same
    // E.164 form.
    if (AppNavigator* nav = AppNavigator::of(self)) nav->push(new PinCodeVerificationV(number));
}

QCoro::Task<std::optional<bool>> LoginGetPhoneV::showOfflineModeConfirmation() {
    QWidget* host = NavContext::host();
    // Without a host no dialog is shown; onOfflineModeTap treats the missing answer like Cancel.
    if (!host) co_return std::nullopt;
    auto* dialog = new OfflineModeDialog(host);
    QCoro::Task<std::optional<bool>> shown = runOverlay<bool>(dialog, dialog->result());
    co_return co_await std::move(shown);
}

QCoro::Task<void> LoginGetPhoneV::onOfflineModeTap() {
    if (isLoading()) co_return;
    QPointer<LoginGetPhoneV> self(this);
    QCoro::Task<std::optional<bool>> asking = showOfflineModeConfirmation();
    const std::optional<bool> answer = co_await std::move(asking);
    // "!= true" covers Cancel (false), an unanswered dialog (empty) and a missing host alike.
    if (answer != true || !self) co_return;
    auto* auth = Registry::I().tryGet<Auth>();
    if (!auth) co_return;
    self->setLoading(true);
    Snackbars::info(tr("Entering Offline Mode..."));
    std::exception_ptr failure;
    try {
        QCoro::Task<UserModel> signing = auth->signinOfflineMode();
        co_await std::move(signing);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (!tellSignInRefusal(failure)) AppNotice::error(errorText(failure), 15000);
        LogA::e(QStringLiteral("Offline sign-in failed"), describeError(failure));
        if (self) self->setLoading(false);
        co_return;
    }
    // On success the page pops itself under the same top-of-stack check as the demo path.
    if (self)
        if (AppNavigator* nav = AppNavigator::of(self); nav && nav->canPop() && nav->top() == self)
            nav->pop();
}

void LoginGetPhoneV::keyPressEvent(QKeyEvent* e) {
    // Return anywhere on the page (the field included) presses a focused button or confirms.
    if (DialogKit::takeReturn(e, this, [this] { spawn(onDone()); })) return;
    QWidget::keyPressEvent(e);
}
