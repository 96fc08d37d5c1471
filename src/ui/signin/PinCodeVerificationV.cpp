/*
 * Runs the SMS code step: a six-cell code field, a resend countdown, and the sign-in exchange that
 * may ask for a second password. onDone sends the code. When the reply needs a password, the temp
 * token is kept in _pendingTempToken and completePasswordLogin repeats the password dialog until
 * sign-in, cancel or an error other than a wrong password. While a token is pending, Confirm skips
 * the code and goes straight to the password. After sign-in the page asks for a missing user name
 * and pops itself. The countdown stores an absolute deadline on Clock; redraw derives the seconds
 * left each tick and swaps the countdown for Resend at zero.
 */
#include "signin/PinCodeVerificationV.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QValidator>
#include <QVariantAnimation>
#include <cmath>

#include "account/Auth.h"
#include "account/SignOutNotice.h"
#include "api/HttpClient.h"
#include "dialogs/DialogKit.h"
#include "platform/Clock.h"
#include "registry/Registry.h"
#include "shell/AppNotice.h"
#include "shell/ShellUtils.h"
#include "signin/SecondPasswordDialog.h"
#include "signin/SignInLinks.h"
#include "signin/UserNamePrompt.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "utils/Async.h"
#include "utils/BidiText.h"
#include "utils/ClockTimer.h"
#include "utils/HttpError.h"
#include "utils/Json.h"
#include "utils/LogA.h"
#include "utils/NumberReader.h"
#include "utils/Utils.h"
#include "wids/AppNavigator.h"
#include "wids/CScaffold.h"

namespace {

// Keeps digits only, at most six, as ASCII (Persian and Arabic-Indic ones become their ASCII digits):
// typing and pasting go through it.
class DigitsOnly final : public QValidator {
public:
    using QValidator::QValidator;
    // Always Acceptable, because it rewrites the input instead of rejecting it. For example,
    // pasting "12 34 5678" keeps "12345678", is cut to "123456", and the cursor is clamped to the
    // new length.
    State validate(QString& input, int& pos) const override {
        QString digits = NumberReader::digitsOnly(input);
        digits.truncate(PinCodeField::kCells);
        if (digits != input) {
            input = digits;
            pos = std::min<int>(pos, digits.size());
        }
        return Acceptable;
    }
};

// A common view of the two HTTP exception types; path stays empty for HttpError.
struct HttpFailure {
    QString path;
    std::optional<int> status;
    QByteArray body;
};

// Rethrows the stored exception to test its type. HttpRequestError is tried first as the only type
// with a URL; any other exception gives none.
std::optional<HttpFailure> httpFailureOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const HttpRequestError& e) {
        return HttpFailure{e.url().path(), e.statusCode(), e.body()};
    } catch (const HttpError& e) {
        return HttpFailure{QString(), e.statusCode(), e.body()};
    } catch (...) {
    }
    return std::nullopt;
}

// Empty when the key is missing or not a string.
QString textAt(const Json& map, const char* key) {
    const auto it = map.find(key);
    if (it == map.end() || !it->is_string()) return {};
    return json::toQString(it->get<std::string>());
}

QString wrongPasswordText() {
    return PinCodeVerificationV::tr(
        "Incorrect second password. The SMS code was accepted, but the account password did not match.");
}

}  // namespace

PinCodeField::PinCodeField(QWidget* parent) : QLineEdit(parent) {
    setObjectName(QStringLiteral("code"));
    setLayoutDirection(Qt::LeftToRight);
    setValidator(new DigitsOnly(this));
    setMaxLength(64);  // a pasted code with spaces is cut by the validator, not here
    setInputMethodHints(Qt::ImhDigitsOnly);
    setFixedSize(kCells * kCell + (kCells - 1) * kGap, kCell);
    _shake = new QVariantAnimation(this);
    _shake->setDuration(300);
    _shake->setStartValue(0.0);
    _shake->setEndValue(1.0);
    connect(_shake, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        const double t = v.toDouble();
        _offset = static_cast<int>(std::sin(t * 3.14159 * 4) * 8 * (1 - t));
        update();
    });
}

// Counts shakes and restarts the animation from the start, even if one is still running.
void PinCodeField::shake() {
    ++_shakes;
    _shake->stop();
    _shake->start();
}

// Draws the cells itself instead of the usual edit text. The current cell is the next empty one,
// or the last cell when the code is full, and it gets the primary color and a 2 px pen while
// focused. With "123" typed, cells 0 to 2 show digits and cell 3 is current. _offset shifts every
// cell during a shake.
void PinCodeField::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const M3Scheme& s = AppTheme::scheme();
    const QString digits = text();
    QFont f = font();
    f.setPixelSize(22);
    f.setBold(true);
    p.setFont(f);
    for (int i = 0; i < kCells; ++i) {
        const QRectF cell(i * (kCell + kGap) + _offset + 0.5, 0.5, kCell - 1, kCell - 1);
        const bool current = hasFocus() && i == std::min<int>(digits.size(), kCells - 1);
        const bool filled = i < digits.size();
        p.setPen(QPen(AppTheme::color(current ? s.primary : (filled ? s.onSurfaceVariant : s.outlineVariant)),
                      current ? 2 : 1));
        p.setBrush(AppTheme::color(s.surface));
        p.drawRoundedRect(cell, 8, 8);
        if (filled) {
            p.setPen(AppTheme::color(s.onSurface));
            p.drawText(cell, Qt::AlignCenter, digits.mid(i, 1));
        }
    }
}

PinCodeVerificationV::PinCodeVerificationV(QString phone, QWidget* parent)
    : QWidget(parent), _phone(std::move(phone)) {
    setObjectName(QStringLiteral("PinCodeVerificationV"));
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* outer = new QWidget;
    auto* ol = new QHBoxLayout(outer);
    auto* column = new QWidget(outer);
    column->setMaximumWidth(440);
    ol->addStretch(1);
    ol->addWidget(column, 100);
    ol->addStretch(1);
    auto* cl = new QVBoxLayout(column);
    cl->setContentsMargins(8, 24, 8, 16);
    cl->setSpacing(14);
    _heading = new QLabel(column);
    _heading->setAlignment(Qt::AlignHCenter);
    QFont hf = _heading->font();
    hf.setPixelSize(20);
    hf.setBold(true);
    _heading->setFont(hf);
    cl->addWidget(_heading);
    _sentTo = new QLabel(column);
    _sentTo->setObjectName(QStringLiteral("sentTo"));
    _sentTo->setWordWrap(true);
    _sentTo->setAlignment(Qt::AlignHCenter);
    _sentTo->setTextFormat(Qt::PlainText);
    _sentTo->setProperty("role", QStringLiteral("muted"));
    cl->addWidget(_sentTo);
    cl->addSpacing(8);
    _code = new PinCodeField(column);
    cl->addWidget(_code, 0, Qt::AlignHCenter);
    _error = SignInKit::errorLine(column);
    _error->setObjectName(QStringLiteral("codeError"));
    _error->setAlignment(Qt::AlignHCenter);
    cl->addWidget(_error);
    _countdown = new QLabel(column);
    _countdown->setObjectName(QStringLiteral("countdown"));
    _countdown->setAlignment(Qt::AlignHCenter);
    QFont cf = _countdown->font();
    cf.setPixelSize(18);
    _countdown->setFont(cf);
    cl->addWidget(_countdown);
    _resend = DialogKit::button(QString(), DialogKit::ButtonKind::text, {}, column);
    _resend->setObjectName(QStringLiteral("resend"));
    cl->addWidget(_resend, 0, Qt::AlignHCenter);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    _confirm = DialogKit::button(QString(), DialogKit::ButtonKind::filled, {}, column);
    _confirm->setObjectName(QStringLiteral("confirm"));
    _confirm->setMinimumHeight(48);
    _support = DialogKit::button(QString(), DialogKit::ButtonKind::outlined, {}, column);
    _support->setObjectName(QStringLiteral("support"));
    _support->setMinimumHeight(48);
    buttons->addWidget(_confirm, 1);
    buttons->addWidget(_support, 1);
    cl->addLayout(buttons);
    cl->addStretch();
    scroll->setWidget(outer);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    _scaffold = new CScaffold(new CAppBar2(QString()), scroll);
    lay->addWidget(_scaffold);

    connect(_code, &QLineEdit::textChanged, this, [this](const QString& t) {
        LogA::d(QStringLiteral("Pin code entry changed: len=%1").arg(t.size()));
        if (t.size() == PinCodeField::kCells) LogA::d(QStringLiteral("Pin code entry completed"));
    });
    connect(_confirm, &QPushButton::clicked, this, [this] { spawn(onDone()); });
    connect(_resend, &QPushButton::clicked, this, [this] { spawn(onResend()); });
    connect(_support, &QPushButton::clicked, this,
            [] { SignInLinks::openWebPage(SignInLinks::supportPage()); });

    _timer = new ClockTimer(this);  // the countdown reads the program's clock, and ticks on it
    connect(_timer, &ClockTimer::timeout, this, &PinCodeVerificationV::redraw);
    restartCountdown();
    _timer->start(std::chrono::seconds(1));
    retranslate();
    // Focus is given once control returns to the event loop, after the page is in place.
    QTimer::singleShot(0, _code, [c = _code] { c->setFocus(Qt::OtherFocusReason); });
}

PinCodeVerificationV::~PinCodeVerificationV() {
    _timer->stop();
    // Drops any pending temp token together with the page.
    _pendingTempToken.reset();
}

// Rounds up to whole seconds: 1500 ms left gives (1500 + 999) / 1000 = 2, 1 ms gives 1, and a
// passed deadline gives 0.
int PinCodeVerificationV::timeout() const {
    const qint64 left = _deadlineMs - Clock::nowMs();
    if (left <= 0) return 0;
    return static_cast<int>((left + 999) / 1000);
}

bool PinCodeVerificationV::isLoading() const { return _scaffold->isLoading(); }

void PinCodeVerificationV::setLoading(bool on) { _scaffold->setLoading(on); }

// Ends a failed or abandoned attempt with the field ready for input again.
void PinCodeVerificationV::endAttempt() {
    setLoading(false);
    _code->setFocus(Qt::OtherFocusReason);
}

void PinCodeVerificationV::setHasError(bool on) {
    _hasError = on;
    _error->setVisible(on);
}

// The deadline is absolute, so the seconds shown follow Clock even if ticks arrive late.
void PinCodeVerificationV::restartCountdown() {
    _deadlineMs = Clock::nowMs() + kCountdownSeconds * 1000LL;
    redraw();
}

void PinCodeVerificationV::redraw() {
    const int left = timeout();
    QString digits = QString::number(left);
    if (layoutDirection() == Qt::RightToLeft) {
        // Persian digits in both right-to-left languages.
        for (QChar& c : digits)
            if (c.isDigit()) c = QChar(0x06F0 + c.digitValue());
    }
    _countdown->setText(tr("You can ask for a new code in %1 s").arg(digits));
    _countdown->setVisible(left > 0);
    // At zero the countdown text is hidden and Resend is shown in its place.
    _resend->setVisible(left == 0);
}

void PinCodeVerificationV::retranslate() {
    if (auto* title = qobject_cast<QLabel*>(_scaffold->appBar()->titleWidget()))
        title->setText(tr("Verify Phone Number"));
    _heading->setText(tr("Enter verification code"));
    // The number reads left to right in every language.
    _sentTo->setText(tr("We sent the verification code to ") +
                     BidiText::ltr(Utils::formatPhoneNumber(_phone)));
    _error->setText(tr("Please enter the correct verification code"));
    _resend->setText(tr("Resend verification code"));
    _confirm->setText(tr("Confirm"));
    _support->setText(tr("Support"));
    // Redrawing puts the countdown sentence into the new language straight away.
    redraw();
}

void PinCodeVerificationV::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // A layout direction change also redraws, because the digits shown depend on the direction.
    if (e->type() == QEvent::LanguageChange || e->type() == QEvent::LayoutDirectionChange) retranslate();
}

// A JSON object body decides only by messageCode. Without one, a 401 from the SMS login path
// counts as a wrong code.
bool PinCodeVerificationV::isInvalidSmsCodeError(const std::exception_ptr& error) {
    const std::optional<HttpFailure> f = httpFailureOf(error);
    if (!f) return false;
    const Json body = json::parse(f->body);
    if (body.is_object()) {
        const QString code = textAt(body, "messageCode");
        return code == QLatin1String("auth.wrong_code") || code == QLatin1String("auth.invalid_code_format");
    }
    return f->path.contains(QLatin1String("/auth/login_with_sms")) && f->status == 401;
}

// A password messageCode counts from any request. Otherwise it counts only for a 401 from the
// finalize path, either with no JSON object or with "password" in its message or error text. For
// example, a 401 body {"error":"Wrong Password"} gives true.
bool PinCodeVerificationV::isIncorrectPasswordError(const std::exception_ptr& error) {
    const std::optional<HttpFailure> f = httpFailureOf(error);
    if (!f) return false;
    const bool finalize401 =
        f->path.contains(QLatin1String("/auth/finalize_password_login")) && f->status == 401;
    const Json body = json::parse(f->body);
    if (!body.is_object()) return finalize401;
    const QString code = textAt(body, "messageCode");
    if (code == QLatin1String("auth.wrong_password") || code == QLatin1String("auth.invalid_password"))
        return true;
    if (!finalize401) return false;
    QStringList parts;
    for (const char* key : {"message", "error"})
        if (body.contains(key) && body[key].is_string()) parts << textAt(body, key);
    return parts.join(QLatin1Char(' ')).toLower().contains(QLatin1String("password"));
}

QCoro::Task<void> PinCodeVerificationV::onDone() {
    // Also ignored while the password dialog is open.
    if (isLoading() || _passwordDialogOpen) co_return;
    const QString code = _code->text().trimmed();
    // A pending token skips the code check, because the code was already accepted.
    if (!_pendingTempToken && code.size() != PinCodeField::kCells) {
        _code->shake();
        setHasError(true);
        co_return;
    }
    auto* auth = Registry::I().tryGet<Auth>();
    if (!auth) co_return;
    QPointer<PinCodeVerificationV> self(this);
    setLoading(true);
    std::exception_ptr failure;
    bool gaveUp = false;
    try {
        if (!_pendingTempToken) {
            // Digits only, so this always reads; sent as a JSON number (leading zeros dropped).
            const int number = code.toInt();
            QCoro::Task<SmsSignInResult> signing = auth->signinWithSmsCode(_phone, number);
            const SmsSignInResult result = co_await std::move(signing);
            // Keeping the token means that if the password dialog is cancelled, the next Confirm
            // goes straight to the password.
            if (self && result.requiresPassword()) self->_pendingTempToken = result.tempToken;
        }
        if (self && self->_pendingTempToken) {
            QCoro::Task<bool> password = self->completePasswordLogin(*self->_pendingTempToken);
            const bool signedIn = co_await std::move(password);
            // Cancel or an empty password ends the attempt without an error.
            if (!signedIn) gaveUp = true;
        }
        if (!gaveUp && self) {
            self->_pendingTempToken.reset();
            self->setHasError(false);
            self->_code->clear();
            QCoro::Task<void> prompt = UserNamePrompt::promptForMissingUserName(self);
            co_await std::move(prompt);
            if (self) {
                // Pops only when this page is on top; otherwise loading is cleared and the page
                // stays.
                if (AppNavigator* nav = AppNavigator::of(self); nav && nav->top() == self) {
                    nav->pop();  // deletes this page
                    co_return;
                }
                self->setLoading(false);
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (gaveUp) {
        if (self) self->endAttempt();
        co_return;
    }
    if (!failure) co_return;
    // The password loop can end with an exception, so this flag is cleared to let Confirm work
    // again.
    if (self) self->_passwordDialogOpen = false;
    const bool wrongCode = isInvalidSmsCodeError(failure);
    const bool wrongPassword = isIncorrectPasswordError(failure);
    if (wrongCode && self) self->_code->shake();
    const QString text = wrongPassword ? wrongPasswordText() : Utils::generateErrorMessage(failure);
    if (!tellSignInRefusal(failure)) Utils::toast(text);
    LogA::w(QStringLiteral("Sign-in step failed"), describeError(failure));
    if (!self) co_return;
    // The error line under the field is shown only for a wrong code; other failures show only the
    // toast.
    self->setHasError(wrongCode);
    self->endAttempt();
}

// Loading is off while the dialog is open and back on during each request. A wrong password shows
// a toast and asks again. Any other failure is rethrown to onDone. A cancel, an empty password or
// a page that disappears returns false. The token is held by value for the whole loop.
QCoro::Task<bool> PinCodeVerificationV::completePasswordLogin(QString tempToken) {
    QPointer<PinCodeVerificationV> self(this);
    auto* auth = Registry::I().tryGet<Auth>();
    while (self && auth) {
        self->setLoading(false);
        self->setHasError(false);
        self->_passwordDialogOpen = true;
        QCoro::Task<std::optional<QString>> asking = self->showPasswordDialog();
        std::optional<QString> password = co_await std::move(asking);
        if (!self) co_return false;
        self->_passwordDialogOpen = false;
        // The password goes out exactly as typed: blanks at either end are part of it.
        if (!password || password->isEmpty()) co_return false;
        self->setLoading(true);
        bool wrong = false;
        try {
            QCoro::Task<UserModel> finishing = auth->finalizePasswordLogin(*password, tempToken);
            // Drops this frame's copy of the password once the request has been created.
            password.reset();
            co_await std::move(finishing);
            co_return true;
        } catch (...) {
            const std::exception_ptr failure = std::current_exception();
            if (!isIncorrectPasswordError(failure)) std::rethrow_exception(failure);
            wrong = true;
        }
        if (wrong) Utils::toast(wrongPasswordText());
    }
    co_return false;
}

QCoro::Task<std::optional<QString>> PinCodeVerificationV::showPasswordDialog() {
    QCoro::Task<std::optional<QString>> asking = SecondPasswordDialog::ask();
    co_return co_await std::move(asking);
}

QCoro::Task<void> PinCodeVerificationV::onResend() {
    // Allowed only after the countdown reaches zero and while no request runs.
    if (timeout() > 0 || isLoading()) co_return;
    auto* auth = Registry::I().tryGet<Auth>();
    if (!auth) co_return;
    QPointer<PinCodeVerificationV> self(this);
    setLoading(true);
    std::exception_ptr failure;
    try {
        QCoro::Task<Json> asking = auth->reqSmsCode(_phone);
        co_await std::move(asking);
    } catch (...) {
        failure = std::current_exception();
    }
    if (self) self->setLoading(false);
    if (!failure) {
        if (self) {
            // A new code replaces the old one, so any pending password token is dropped and the
            // next Confirm needs the new code.
            self->_pendingTempToken.reset();
            self->restartCountdown();
        }
        co_return;
    }
    try {
        std::rethrow_exception(failure);
    } catch (const HttpRequestError& e) {
        // Transport failures get a short connection message and are not logged.
        if (e.failure() == HttpFailureKind::transport) {
            Snackbars::error(tr("Connection error"), 3000);
            co_return;
        }
        LogA::w(QStringLiteral("Resend verification code failed"), describeError(failure));
        const Json body = json::parse(e.body());
        // Prefers the server's own "error" text and falls back to the generic message.
        const QString text = body.is_object() ? textAt(body, "error") : QString();
        Snackbars::error(text.isEmpty() ? Utils::generateErrorMessage(failure) : text, 3000);
    } catch (...) {
        LogA::w(QStringLiteral("Resend verification code failed"), describeError(failure));
        Snackbars::error(Utils::generateErrorMessage(failure), 3000);
    }
}

void PinCodeVerificationV::keyPressEvent(QKeyEvent* e) {
    // Return anywhere on the page (the field included) presses a focused button or confirms.
    if (DialogKit::takeReturn(e, this, [this] { spawn(onDone()); })) return;
    QWidget::keyPressEvent(e);
}
