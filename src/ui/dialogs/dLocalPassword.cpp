#include "dialogs/dLocalPassword.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>
#include <memory>

#include "utils/LogA.h"

namespace {

dLocalPassword::Notice& noticeSink() {
    static dLocalPassword::Notice sink;
    return sink;
}

void notice(const QString& text, bool isLong) {
    if (const auto& sink = noticeSink()) {
        sink(text, isLong);
    } else {
        LogA::i(QStringLiteral("[LocalPassword] ") + text);
    }
}

bool materialIconsAvailable() { return QFontDatabase::families().contains(QStringLiteral("Material Icons")); }

}  // namespace

dLocalPassword::dLocalPassword(QWidget* parent, QString label, QString details, Submit submit)
    : QDialog(parent), _label(std::move(label)), _submit(std::move(submit)) {
    setObjectName(QStringLiteral("dLocalPassword"));
    setModal(true);
    setWindowTitle(tr("Local password"));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(24, 24, 24, 16);
    root->setSpacing(16);

    auto* title = new QLabel(tr("Local password"), this);
    title->setObjectName(QStringLiteral("title"));
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() + 4);
    titleFont.setBold(true);
    title->setFont(titleFont);
    root->addWidget(title);

    // The content: at most 420 px wide, scrolling when the window is low.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("content"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setMaximumWidth(kMaxContentWidth);
    auto* content = new QWidget(scroll);
    auto* v = new QVBoxLayout(content);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    auto* message = new QLabel(tr("Enter the local password for %1.").arg(_label), content);
    message->setObjectName(QStringLiteral("message"));
    message->setWordWrap(true);
    v->addWidget(message);
    v->addSpacing(6);

    auto* detailsLabel = new QLabel(details, content);
    detailsLabel->setObjectName(QStringLiteral("details"));
    detailsLabel->setWordWrap(true);
    QFont small = detailsLabel->font();
    small.setPointSizeF(small.pointSizeF() - 1);
    detailsLabel->setFont(small);
    detailsLabel->setForegroundRole(QPalette::PlaceholderText);
    v->addWidget(detailsLabel);
    v->addSpacing(16);

    auto* fieldLabel = new QLabel(tr("Password"), content);
    fieldLabel->setObjectName(QStringLiteral("passwordLabel"));
    v->addWidget(fieldLabel);
    auto* fieldRow = new QHBoxLayout;
    fieldRow->setSpacing(4);
    _field = new QLineEdit(content);
    _field->setObjectName(QStringLiteral("password"));
    _field->setMaxLength(kMaxLength);
    _field->setStyleSheet(QStringLiteral("lineedit-password-character: 8226;"));
    fieldLabel->setBuddy(_field);
    fieldRow->addWidget(_field, 1);
    _eye = new QToolButton(content);
    _eye->setObjectName(QStringLiteral("toggleVisibility"));
    _eye->setAutoRaise(true);
    if (materialIconsAvailable()) {
        QFont icons(QStringLiteral("Material Icons"));
        icons.setPixelSize(20);
        _eye->setFont(icons);
    }
    fieldRow->addWidget(_eye);
    v->addLayout(fieldRow);

    auto* below = new QHBoxLayout;
    _error = new QLabel(content);
    _error->setObjectName(QStringLiteral("error"));
    _error->setWordWrap(true);
    QPalette errorPalette = _error->palette();
    errorPalette.setColor(QPalette::WindowText, QColor(0xBA, 0x1A, 0x1A));
    _error->setPalette(errorPalette);
    _error->setVisible(false);
    below->addWidget(_error, 1);
    _counter = new QLabel(content);
    _counter->setObjectName(QStringLiteral("counter"));
    _counter->setFont(small);
    _counter->setForegroundRole(QPalette::PlaceholderText);
    _counter->setAlignment(Qt::AlignTop | Qt::AlignTrailing);
    below->addWidget(_counter, 0, Qt::AlignTop);
    v->addLayout(below);
    v->addStretch(1);
    scroll->setWidget(content);
    root->addWidget(scroll, 1);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addStretch(1);
    auto* progress = new QProgressBar(this);
    progress->setObjectName(QStringLiteral("busy"));
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedSize(20, 20);
    progress->setVisible(false);
    _busyIndicator = progress;
    actions->addWidget(progress);
    _cancel = new QPushButton(tr("Cancel"), this);
    _cancel->setObjectName(QStringLiteral("cancel"));
    _cancel->setFlat(true);
    _cancel->setAutoDefault(false);
    actions->addWidget(_cancel);
    _submitButton = new QPushButton(this);
    _submitButton->setObjectName(QStringLiteral("submit"));
    _submitButton->setDefault(true);
    actions->addWidget(_submitButton);
    root->addLayout(actions);

    connect(_cancel, &QPushButton::clicked, this, &dLocalPassword::reject);
    // Enter in the field presses the default button, which submits.
    connect(_submitButton, &QPushButton::clicked, this, &dLocalPassword::submit);
    connect(_eye, &QToolButton::clicked, this, [this] { setObscured(!_obscured); });
    connect(_field, &QLineEdit::textChanged, this, &dLocalPassword::updateCounter);

    setObscured(true);
    setError(std::nullopt);
    updateCounter();
}

dLocalPassword::~dLocalPassword() = default;

DialogGone::DialogGone(QObject* watched) {
    connect(watched, &QObject::destroyed, this, &DialogGone::gone, Qt::QueuedConnection);
}

void dLocalPassword::setNoticeSink(Notice sink) { noticeSink() = std::move(sink); }

void dLocalPassword::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    _field->setFocus(Qt::OtherFocusReason);
}

void dLocalPassword::reject() {
    if (_busy) return;  // a running check can only be waited for
    QDialog::reject();
}

void dLocalPassword::setObscured(bool obscured) {
    _obscured = obscured;
    _field->setEchoMode(obscured ? QLineEdit::Password : QLineEdit::Normal);
    // An open eye while the text is hidden, a crossed-out eye while it is shown.
    if (materialIconsAvailable()) {
        _eye->setText(obscured ? QStringLiteral("visibility") : QStringLiteral("visibility_off"));
    } else {
        _eye->setText(obscured ? QStringLiteral("\U0001F441") : QStringLiteral("\u2298"));
    }
    _eye->setToolTip(obscured ? tr("Show password") : tr("Hide password"));
    _eye->setAccessibleName(_eye->toolTip());
}

void dLocalPassword::setError(std::optional<QString> error) {
    _errorText = std::move(error);
    _error->setText(_errorText.value_or(QString()));
    _error->setVisible(_errorText.has_value());
    _submitButton->setText(_errorText ? tr("Retry") : tr("Unlock"));
}

void dLocalPassword::setBusy(bool busy) {
    _busy = busy;
    _busyIndicator->setVisible(busy);
    for (QWidget* w : std::initializer_list<QWidget*>{_field, _eye, _cancel, _submitButton})
        w->setEnabled(!busy);
}

void dLocalPassword::updateCounter() {
    _counter->setText(QStringLiteral("%1/%2").arg(_field->text().size()).arg(kMaxLength));
}

void dLocalPassword::submit() {
    if (_busy) return;
    const QString password = _field->text();  // exactly as typed
    if (password.size() > kMaxLength) {
        setError(tr("Password is too long."));
        return;
    }
    setBusy(true);
    setError(std::nullopt);
    runSubmit(password);
}

QCoro::Task<void> dLocalPassword::runSubmit(QString password) {
    QPointer<dLocalPassword> self(this);
    const QString label = _label;
    bool accepted = false;
    bool failed = false;
    try {
        QCoro::Task<bool> attempt = _submit(password);
        accepted = co_await std::move(attempt);
    } catch (const std::exception& e) {
        failed = true;
        LogA::w(QStringLiteral("[LocalPassword] check failed"), QString::fromUtf8(e.what()));
    } catch (...) {
        failed = true;
        LogA::w(QStringLiteral("[LocalPassword] check failed"));
    }
    if (!self) co_return;  // closed meanwhile
    if (accepted) {
        notice(tr("Local password accepted for %1").arg(label), false);
        self->_busy = false;
        self->accept();
        co_return;
    }
    self->setBusy(false);
    if (failed) {
        self->setError(tr("Could not check password. Try again or cancel."));
        notice(tr("Could not check local password for %1").arg(label), true);
    } else {
        self->setError(tr("Wrong password. Try again or cancel."));
        notice(tr("Wrong local password for %1").arg(label), true);
    }
    // The next keystroke replaces the whole previous password.
    self->_field->setFocus(Qt::OtherFocusReason);
    self->_field->selectAll();
}

QCoro::Task<bool> dLocalPassword::ask(QWidget* host, QString label, QString details, Submit submit) {
    auto* dialog = new dLocalPassword(host, std::move(label), std::move(details), std::move(submit));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto accepted = std::make_shared<bool>(false);
    connect(dialog, &QDialog::accepted, dialog, [accepted] { *accepted = true; });
    DialogGone gone(dialog);
    dialog->open();
    co_await qCoro(&gone, &DialogGone::gone);
    co_return *accepted;
}

QCoro::Task<bool> LocalPasswordPromptUi::show(QString label, QString details, Submit submit) {
    QWidget* host = _host ? _host() : nullptr;
    if (!host) co_return false;
    QCoro::Task<bool> asked =
        dLocalPassword::ask(host, std::move(label), std::move(details), std::move(submit));
    co_return co_await std::move(asked);
}
