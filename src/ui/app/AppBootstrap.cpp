#include "app/AppBootstrap.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QSvgWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "db/HeapRoom.h"
#include "theme/MaterialIcons.h"
#include "utils/LogA.h"

namespace {

// The start-up screens have a fixed light theme of their own from the seed colour 0xFF237A57: they
// are drawn before any preference, theme or language is loaded.
QPalette startupPalette() {
    QPalette p;
    const QColor surface(0xF6, 0xFB, 0xF5), onSurface(0x17, 0x1D, 0x19), primary(0x1A, 0x6B, 0x4D);
    p.setColor(QPalette::Window, surface);
    p.setColor(QPalette::Base, surface);
    p.setColor(QPalette::WindowText, onSurface);
    p.setColor(QPalette::Text, onSurface);
    p.setColor(QPalette::ButtonText, primary);
    p.setColor(QPalette::Button, surface);
    p.setColor(QPalette::Highlight, primary);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::PlaceholderText, QColor(0x40, 0x49, 0x43));
    return p;
}
const QColor kErrorColour(0xBA, 0x1A, 0x1A);

// What start-up allocates up to the first screens, with a store of a thousand modules: the heap grows
// by this much at once, in huge pages where the system has them.
constexpr size_t kStartupRoom = 64u << 20;
// How long after the root is made its first screens may still be filling the room.
constexpr int kRoomHeldMs = 3000;

QLabel* centred(const QString& text, int pixelSize, bool bold = false) {
    auto* l = new QLabel(text);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    l->setStyleSheet(QStringLiteral("font-size:%1px;%2color:#171D19;background:transparent;")
                         .arg(pixelSize)
                         .arg(bold ? QStringLiteral("font-weight:700;") : QString()));
    return l;
}

// An indeterminate circular progress indicator.
class Spinner final : public QWidget {
public:
    Spinner() {
        setObjectName(QStringLiteral("startupSpinner"));
        setFixedSize(40, 40);
        _timer.setInterval(16);
        QObject::connect(&_timer, &QTimer::timeout, this, [this] {
            _angle = (_angle + 6) % 360;
            update();
        });
        _timer.start();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPen pen(palette().color(QPalette::Highlight), 4, Qt::SolidLine, Qt::RoundCap);
        p.setPen(pen);
        p.drawArc(rect().adjusted(4, 4, -4, -4), -_angle * 16, 100 * 16);
    }

private:
    QTimer _timer;
    int _angle = 0;
};

// A round error mark in the error colour.
class ErrorMark final : public QWidget {
public:
    ErrorMark() { setFixedSize(60, 60); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(kErrorColour);
        p.drawEllipse(rect().adjusted(5, 5, -5, -5));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(27, 15, 6, 21), 3, 3);
        p.drawEllipse(QRectF(27, 39, 6, 6));
    }
};

// Centred content, at most 440 wide, scrolling when the window is small.
QWidget* screenFrame(QWidget* content) {
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* outer = new QWidget;
    auto* v = new QVBoxLayout(outer);
    v->addStretch(1);
    auto* h = new QHBoxLayout;
    h->addStretch(1);
    content->setMaximumWidth(440);
    h->addWidget(content, 100);
    h->addStretch(1);
    v->addLayout(h);
    v->addStretch(1);
    scroll->setWidget(outer);
    // The fixed theme and direction hold whatever the application's style and language say.
    scroll->setLayoutDirection(Qt::LeftToRight);
    for (QWidget* w : {static_cast<QWidget*>(scroll), outer, content}) w->setPalette(startupPalette());
    outer->setObjectName(QStringLiteral("startupScreen"));
    outer->setStyleSheet(QStringLiteral("#startupScreen{background:#F6FBF5;}"));
    scroll->setStyleSheet(QStringLiteral("QScrollArea{background:#F6FBF5;border:none;}"));
    return scroll;
}

QWidget* startupProgress(const QString& stage) {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("StartupProgress"));
    auto* v = new QVBoxLayout(content);
    v->setSpacing(16);
    auto* logo = new QSvgWidget(QStringLiteral(":/assets/icon/201_tavik_logo.svg"));
    logo->setFixedSize(56, 56);
    logo->setAccessibleName(QStringLiteral("TAVIK"));
    v->addWidget(logo, 0, Qt::AlignHCenter);
    v->addWidget(new Spinner, 0, Qt::AlignHCenter);
    v->addWidget(centred(QStringLiteral("Starting TAVIK\u2026"), 22));
    auto* code = centred(startupSupportCode(stage), 12);
    code->setObjectName(QStringLiteral("supportCode"));
    v->addWidget(code);
    return screenFrame(content);
}

QWidget* startupFailure(const QString& diagnostic) {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("StartupFailure"));
    auto* v = new QVBoxLayout(content);
    v->setSpacing(12);
    v->addWidget(new ErrorMark, 0, Qt::AlignHCenter);
    v->addWidget(centred(QStringLiteral("TAVIK could not start"), 24, true));
    auto* fa = centred(QStringLiteral("برنامه تاویک راه\u200cاندازی نشد"), 16);
    fa->setLayoutDirection(Qt::RightToLeft);
    v->addWidget(fa);
    auto* diag = centred(diagnostic, 12);
    diag->setObjectName(QStringLiteral("diagnostic"));
    diag->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    v->addWidget(diag);
    v->addWidget(
        centred(QStringLiteral(
                    "Force-close and reopen the app. If this screen returns, send a screenshot to support."),
                14));
    auto* copy = new QPushButton(QStringLiteral("Copy diagnostic details"));
    copy->setIcon(MaterialIcons::icon(QStringLiteral("content_copy"), QColor(0x1A, 0x6B, 0x4D), 18));
    copy->setObjectName(QStringLiteral("copyDiagnostic"));
    copy->setStyleSheet(
        QStringLiteral("QPushButton{border:1px solid #707973;border-radius:20px;padding:8px 20px;"
                       "color:#1A6B4D;background:transparent;}QPushButton:hover{background:#E3EFE8;}"));
    QObject::connect(copy, &QPushButton::clicked, copy,
                     [diagnostic] { QApplication::clipboard()->setText(diagnostic); });
    v->addWidget(copy, 0, Qt::AlignHCenter);
    return screenFrame(content);
}

}  // namespace

AppBootstrap::AppBootstrap(Routine routine, RootBuilder rootBuilder, ErrorReporter reporter, Start start,
                           QWidget* parent)
    : QWidget(parent),
      _routine(std::move(routine)),
      _rootBuilder(std::move(rootBuilder)),
      _reporter(std::move(reporter)),
      _room(std::make_unique<HeapRoom>()) {
    _room->reserve(kStartupRoom);
    auto* layout = new QStackedLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    redraw();
    if (start == Start::AtOnce) {
        this->start();
        return;
    }
    // The spinner paints whenever the progress screen is drawn: its first paint starts the routine
    // on the next turn of the event loop, after the window has reached the screen. Should no paint
    // come (a window system that never exposes the window), the routine starts after a second.
    if (auto* spinner = findChild<QWidget*>(QStringLiteral("startupSpinner")))
        spinner->installEventFilter(this);
    QTimer::singleShot(1000, this, &AppBootstrap::start);
}

AppBootstrap::AppBootstrap(Routine routine, std::function<QWidget*()> rootBuilder, ErrorReporter reporter,
                           Start start, QWidget* parent)
    : AppBootstrap(
          std::move(routine), [build = std::move(rootBuilder)](QWidget*) { return build(); },
          std::move(reporter), start, parent) {}

bool AppBootstrap::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && !_started) {
        watched->removeEventFilter(this);
        QTimer::singleShot(0, this, &AppBootstrap::start);
    }
    return QWidget::eventFilter(watched, event);
}

void AppBootstrap::start() {
    if (_started) return;
    _started = true;
    initialize();
}

AppBootstrap::~AppBootstrap() { *_alive = false; }

QCoro::Task<void> AppBootstrap::initialize() {
    // The routine may outlive this view; it then stops touching it.
    const std::shared_ptr<bool> alive = _alive;
    const SetStage stageCallback = [alive, this](const QString& s) {
        if (*alive) setStage(s);
    };
    try {
        QCoro::Task<void> routine = _routine(stageCallback);
        co_await std::move(routine);
    } catch (...) {
        const auto error = std::current_exception();
        if (!*alive) co_return;
        _reporter(error, QString());
        _error = error;
        _errorDetails = startupErrorDetails(error);
        _room->release();
        redraw();
        Q_EMIT failed();
        co_return;
    }
    if (!*alive) co_return;
    _ready = true;
    redraw();
    QTimer::singleShot(kRoomHeldMs, this, [this] { _room->release(); });
    Q_EMIT readyChanged();
}

void AppBootstrap::setStage(const QString& stage) {
    if (_ready || _error || stage == _stage) return;
    _stage = stage;
    redraw();
}

QString AppBootstrap::diagnosticText() const {
    return startupSupportCode(_stage) + QLatin1Char('\n') + _errorDetails;
}

void AppBootstrap::showFailureForPreview(const QString& stage, const QString& errorText) {
    _stage = stage;
    _error = std::make_exception_ptr(std::runtime_error(errorText.toStdString()));
    _errorDetails = startupErrorDetails(_error);
    redraw();
}

void AppBootstrap::redraw() {
    ++_redraws;
    // A new stage changes only the progress screen's support code: the screen stays and its code
    // follows, instead of a new screen (logo, spinner, styles) being made for every stage.
    if (!_ready && !_error && _current && _current->property("progressScreen").toBool()) {
        if (auto* code = _current->findChild<QLabel*>(QStringLiteral("supportCode"))) {
            code->setText(startupSupportCode(_stage));
            return;
        }
    }
    QWidget* next = nullptr;
    if (_ready) {
        next = _rootBuilder(this);
    } else if (_error) {
        next = startupFailure(diagnosticText());
    } else {
        next = startupProgress(_stage);
        next->setProperty("progressScreen", true);
    }
    auto* stack = static_cast<QStackedLayout*>(layout());
    stack->addWidget(next);
    stack->setCurrentWidget(next);
    if (_current) {
        stack->removeWidget(_current);
        _current->deleteLater();
    }
    _current = next;
}
