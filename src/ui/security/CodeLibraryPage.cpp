/*
 * Provides the shared frame for the code library screens. buildFrame puts the title bar over a
 * body layout that holds a single content widget, and on a live screen it subscribes to the hub's
 * pushed packets. Each _rebuild swaps in a new content widget filled by the subclass's fillBody,
 * then calls frameState, matches the scaffold's loading look to _busy and emits rebuilt.
 * buildFrame must run before the first _rebuild, which uses _bodyLayout and _scaffold. highlight
 * stores a code and starts a single-shot timer; when it fires, the code is cleared and the body is
 * rebuilt without it.
 */
#include "security/CodeLibraryPage.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "link/WsHub.h"
#include "models/WSData.h"
#include "registry/Registry.h"
#include "security/SecurityWidgets.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "wids/CScaffold.h"

CodeLibraryPage::CodeLibraryPage(ModuleVmPtr module, QWidget* parent)
    : QWidget(parent), _module(std::move(module)) {
    _highlightTimer.setSingleShot(true);
    _highlightTimer.setInterval(kHighlightMs);
    // On timeout the highlight is dropped and the body rebuilt, so the lit card goes back to its
    // normal look.
    connect(&_highlightTimer, &QTimer::timeout, this, [this] {
        _highlight.reset();
        _rebuild();
    });
}

CodeLibraryPage::~CodeLibraryPage() {
    // Stopping the timer keeps a late timeout from calling _rebuild, which reaches the pure
    // virtual fillBody, while the screen is being destroyed.
    stopFollowing();
    _highlightTimer.stop();
}

// When the screen never subscribed, the connection is empty and disconnect just returns false, so
// repeated calls do no harm.
void CodeLibraryPage::stopFollowing() { disconnect(_wsSub); }

void CodeLibraryPage::buildFrame(const QString& objectName, const QString& title,
                                 std::vector<QWidget*> actions, bool live) {
    setObjectName(objectName);
    auto* body = new QWidget;
    _bodyLayout = new QVBoxLayout(body);
    _bodyLayout->setContentsMargins(0, 0, 0, 0);
    _scaffold = new CScaffold(new CAppBar2(title, std::move(actions)), body, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_scaffold);
    // Non-live screens, such as previews, never subscribe to pushed packets.
    if (!live) return;
    // Without a hub in the registry, the screen simply receives no pushed packets.
    if (auto* hub = Registry::I().tryGet<WsHub>())
        _wsSub = connect(hub, &WsHub::wsStream, this, [this](const WSData& data) { _handleWsData(data); });
}

void CodeLibraryPage::_rebuild() {
    // The old body is hidden and detached at once so the new one takes its place in the layout
    // now. deleteLater waits for the event loop, so a button of the old body can still finish its
    // click handler. _content is a QPointer, so a widget deleted elsewhere reads as null here.
    if (_content) {
        _content->hide();
        _content->setParent(nullptr);
        _content->deleteLater();
    }
    auto* content = new QWidget;
    fillBody(content);
    _bodyLayout->addWidget(content);
    _content = content;
    // frameState runs after fillBody, so the controls outside the body reflect the same state the
    // body has just drawn.
    frameState();
    _scaffold->setLoading(_busy);
    Q_EMIT rebuilt();
}

// Every busy change rebuilds the whole body, so busy-dependent controls inside it are redrawn too.
void CodeLibraryPage::_setBusy(bool busy) {
    _busy = busy;
    _rebuild();
}

// A new code replaces the previous one, and starting a running timer restarts the full
// kHighlightMs countdown.
void CodeLibraryPage::highlight(int64_t code) {
    _highlight = code;
    _highlightTimer.start();
}

// setWidgetResizable makes the inner list widget follow the viewport size. The stretch factor 1
// gives the scroll area all the height left below any banners added before it.
QVBoxLayout* CodeLibraryPage::addScrollingColumn(QVBoxLayout* lay, QWidget* content) {
    auto* scroll = new QScrollArea(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget(scroll);
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(8);
    scroll->setWidget(list);
    lay->addWidget(scroll, 1);
    return column;
}

CodeLibraryPage::LastPanel CodeLibraryPage::lastPanel(const QString& objectName, const QString& caption,
                                                      const QMargins& margins, QWidget* parent) {
    const M3Scheme& s = AppTheme::scheme();
    LastPanel p;
    p.frame = new QFrame(parent);
    p.frame->setObjectName(objectName);
    // The selector names only this frame, so the background and the rounded corners do not spread
    // to the labels and buttons inside it.
    p.frame->setStyleSheet(QStringLiteral("#%1 { background: %2; border-radius: 16px; }")
                               .arg(objectName, AppTheme::color(s.secondaryContainer).name()));
    p.row = new QHBoxLayout(p.frame);
    p.row->setContentsMargins(margins);
    p.texts = new QVBoxLayout;
    p.texts->setSpacing(2);
    auto* label = securityui::plainLabel(caption, p.frame);
    securityui::setTextColor(label, AppTheme::color(s.onSecondaryContainer));
    p.texts->addWidget(label);
    // The text column takes stretch 1, so buttons the caller adds to the row afterwards sit at its
    // far end.
    p.row->addLayout(p.texts, 1);
    return p;
}
