#include "wids/CScaffold.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QShortcut>
#include <QTextEdit>
#include <QVBoxLayout>

#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "wids/AppNavigator.h"
#include "wids/Glyph.h"

namespace {

constexpr int kBarHeight = 56;

// The grey veil with a centred spinner that covers a loading page and takes its input.
class LoadingVeil final : public QWidget {
public:
    explicit LoadingVeil(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("loadingVeil"));
        auto* lay = new QVBoxLayout(this);
        lay->addWidget(new CircularProgress(40, std::nullopt, this), 0, Qt::AlignCenter);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(128, 128, 128, static_cast<int>(0.3 * 255)));
    }
};

// Paints the surface behind the sliding drawer and closes it on a click.
class DrawerScrim final : public QWidget {
public:
    DrawerScrim(QWidget* parent, std::function<void()> onClick)
        : QWidget(parent), _onClick(std::move(onClick)) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), AppTheme::withAlpha(AppTheme::color(AppTheme::scheme().scrim), 0.32));
    }
    void mousePressEvent(QMouseEvent*) override { _onClick(); }

private:
    std::function<void()> _onClick;
};

// Whether a popup (a menu, a completion list, a combo box's list) was open when the key now being
// matched against shortcuts came. Some popups close themselves while the key is offered to them
// without claiming it; the key was still theirs. Watches the whole application, once.
class PopupAtKey final : public QObject {
public:
    static PopupAtKey* watch() {
        static PopupAtKey* one = nullptr;
        if (!one && qApp) {
            one = new PopupAtKey(qApp);
            qApp->installEventFilter(one);
        }
        return one;
    }
    bool open() const { return _open; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        // The application's filters see the key before the popup's own. A key no one claims goes on to
        // the parents of the control it came to: the same key still.
        if (e->type() == QEvent::ShortcutOverride) {
            const auto* key = static_cast<const QKeyEvent*>(e);
            const bool sameKey = key == _key && key->timestamp() == _time;
            const bool open = QApplication::activePopupWidget() != nullptr;
            _open = sameKey ? _open || open : open;
            _key = key;
            _time = key->timestamp();
        }
        // The key is over: the next one may come in an event at the same address and with the same
        // time (keys the program or a test sends), and is a new key all the same.
        if (e->type() == QEvent::KeyRelease) {
            _key = nullptr;
            _open = false;
        }
        return QObject::eventFilter(o, e);
    }

private:
    using QObject::QObject;
    bool _open = false;
    const QKeyEvent* _key = nullptr;
    quint64 _time = 0;
};

QString backGlyph(bool rtl) { return rtl ? QStringLiteral("arrow_forward") : QStringLiteral("arrow_back"); }

}  // namespace

CAppBar2::CAppBar2(const QString& title, std::vector<QWidget*> actions, QWidget* leading, QWidget* parent)
    : QFrame(parent) {
    auto* label = new QLabel(title, this);
    label->setProperty("role", QStringLiteral("title"));
    label->setObjectName(QStringLiteral("appBarTitle"));
    _title = label;
    init(std::move(actions), leading);
}

CAppBar2::CAppBar2(QWidget* title, std::vector<QWidget*> actions, QWidget* leading, QWidget* parent)
    : QFrame(parent), _title(title) {
    title->setParent(this);
    init(std::move(actions), leading);
}

void CAppBar2::init(std::vector<QWidget*> actions, QWidget* leading) {
    setObjectName(QStringLiteral("appBar"));
    setFixedHeight(kBarHeight);
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(4, 0, 4, 0);
    lay->setSpacing(4);
    _leadingBox = new QWidget(this);
    auto* ll = new QHBoxLayout(_leadingBox);
    ll->setContentsMargins(0, 0, 0, 0);
    _leading = leading;
    if (leading) {
        ll->addWidget(leading);
    } else {
        _back = new GlyphButton(backGlyph(false), tr("Back"), 40, 24, _leadingBox);
        _back->setObjectName(QStringLiteral("appBarBack"));
        connect(_back, &GlyphButton::clicked, this, [this] {
            if (_nav) _nav->pop();
        });
        _back->hide();
        ll->addWidget(_back);
    }
    _actionsBox = new QWidget(this);
    auto* al = new QHBoxLayout(_actionsBox);
    al->setContentsMargins(0, 0, 0, 0);
    al->setSpacing(0);
    for (QWidget* a : actions) al->addWidget(a);
    lay->addWidget(_leadingBox);
    lay->addWidget(_title, 1);
    lay->addWidget(_actionsBox);
}

bool CAppBar2::showsBackButton() const { return _back && !_back->isHidden(); }

bool CAppBar2::goBack() {
    if (!showsBackButton() || !_back->isEnabled()) return false;
    _back->click();
    return true;
}

void CAppBar2::updateBackButton() {
    if (!_back) {
        // A bar with its own leading button: only the title's side follows the direction.
        updateTitleAlignment();
        return;
    }
    AppNavigator* nav = AppNavigator::of(this);
    if (nav != _nav) {
        if (_nav) disconnect(_nav, nullptr, this, nullptr);
        _nav = nav;
        if (_nav) connect(_nav, &AppNavigator::pagesChanged, this, &CAppBar2::updateBackButton);
    }
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    _back->setGlyph(backGlyph(rtl));
    const bool shown = _nav && _nav->canPop();
    const bool changed = shown == _back->isHidden();
    _back->setVisible(shown);
    if (changed) Q_EMIT backShownChanged();
    updateTitleAlignment();
}

void CAppBar2::updateTitleAlignment() {
    const QWidget* win = window();
    _centred = (win ? win->width() : width()) < 1100;
    // Equal room on both sides keeps a centred title in the middle of the bar.
    const int side =
        _centred ? std::max(_leadingBox->sizeHint().width(), _actionsBox->sizeHint().width()) : 0;
    _leadingBox->setMinimumWidth(side);
    _actionsBox->setMinimumWidth(side);
    // The start side follows the page's direction, also for a title in Latin letters.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const Qt::Alignment start = Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft);
    if (auto* label = qobject_cast<QLabel*>(_title))
        label->setAlignment((_centred ? Qt::AlignHCenter : start) | Qt::AlignVCenter);
}

void CAppBar2::showEvent(QShowEvent* e) {
    QFrame::showEvent(e);
    updateBackButton();
}

void CAppBar2::resizeEvent(QResizeEvent* e) {
    QFrame::resizeEvent(e);
    updateTitleAlignment();
}

void CAppBar2::changeEvent(QEvent* e) {
    QFrame::changeEvent(e);
    if (e->type() == QEvent::LayoutDirectionChange || e->type() == QEvent::PaletteChange) updateBackButton();
}

CScaffold::CScaffold(CAppBar2* appBar, QWidget* body, QWidget* parent)
    : QWidget(parent), _appBar(appBar), _body(body) {
    setAttribute(Qt::WA_StyledBackground, false);
    _content = new QWidget(this);
    _contentLayout = new QVBoxLayout(_content);
    _contentLayout->setContentsMargins(0, 0, 0, 0);
    _contentLayout->setSpacing(0);
    appBar->setParent(_content);
    _contentLayout->addWidget(appBar);
    _bodyBox = new QWidget(_content);
    _bodyBox->setObjectName(QStringLiteral("scaffoldBody"));
    _bodyLayout = new QVBoxLayout(_bodyBox);
    _bodyLayout->setContentsMargins(0, 0, 0, 0);
    _bodyLayout->addWidget(body);
    _contentLayout->addWidget(_bodyBox, 1);
    _veil = new LoadingVeil(this);
    _veil->hide();

    // The desktop's back keys, wherever the focus is on this page: scroll areas, lists and text
    // fields included. A control that uses one of them itself claims it before shortcuts are matched
    // (an open editor in an item view claims Escape, a tile moved with Alt and an arrow claims those),
    // and an open popup, menu or completer list takes its keys first.
    const auto backKey = [this](QKeyCombination keys, bool escape) {
        auto* s = new QShortcut(keys, this);
        s->setContext(Qt::WidgetWithChildrenShortcut);
        connect(s, &QShortcut::activated, this, [this, keys, escape] { takeBackKey(keys, escape); });
        // A page inside another page's frame: the key belongs to the inner one.
        connect(s, &QShortcut::activatedAmbiguously, this,
                [this, keys, escape] { takeBackKey(keys, escape); });
        _backKeys.push_back(s);
    };
    PopupAtKey::watch();
    backKey(QKeyCombination(Qt::NoModifier, Qt::Key_Escape), true);
    backKey(QKeyCombination(Qt::AltModifier, Qt::Key_Left), false);
    backKey(QKeyCombination(Qt::AltModifier, Qt::Key_Right), false);
    connect(_appBar, &CAppBar2::backShownChanged, this, &CScaffold::syncBackKeys);
    syncBackKeys();
}

void CScaffold::setLoading(bool loading) {
    const bool was = _loading;
    // The keyboard is this page's to move while it is on the page, on what holds the page, or nowhere;
    // a dialog over the page keeps it.
    QWidget* focused = window()->focusWidget();
    const bool ours = !focused || isAncestorOf(focused) || focused->isAncestorOf(this);
    // Taken before the page is disabled, which takes the keyboard from its control.
    if (loading && !was)
        _focusBeforeVeil = focused && focused != _veil && isAncestorOf(focused) ? focused : nullptr;
    _loading = loading;
    _content->setEnabled(!loading);
    if (loading) {
        _veil->show();
        _veil->raise();
        if (ours) _veil->setFocus();
    } else {
        // Given back before the veil hides: hiding the control that has the keyboard hands it to the
        // next one in the chain, the back arrow, where typed text goes nowhere.
        if (was && ours) restoreFocus(_focusBeforeVeil);
        _veil->hide();
    }
    relayout();
}

void CScaffold::setUnsavedEdits(std::function<bool()> query) { _unsaved = std::move(query); }

void CScaffold::followDraft(std::function<QString()> form) {
    auto started = std::make_shared<QString>(form());
    _restartDraft = [form, started] { *started = form(); };
    setUnsavedEdits([form = std::move(form), started] { return form() != *started; });
}

void CScaffold::followFields(QWidget* root) {
    followDraft([root = QPointer<QWidget>(root)] {
        QStringList form;
        if (!root) return QString();
        for (QWidget* w : root->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(root)) continue;
            if (auto* e = qobject_cast<QLineEdit*>(w)) {
                if (!e->isReadOnly()) form << e->text();
            } else if (auto* pe = qobject_cast<QPlainTextEdit*>(w)) {
                if (!pe->isReadOnly()) form << pe->toPlainText();
            } else if (auto* te = qobject_cast<QTextEdit*>(w)) {
                if (!te->isReadOnly()) form << te->toPlainText();
            } else if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isCheckable())
                form << QString::number(b->isChecked());
            else if (auto* c = qobject_cast<QComboBox*>(w))
                form << QString::number(c->currentIndex());
        }
        return form.join(QChar(0x1f));
    });
}

void CScaffold::restartDraft() {
    if (_restartDraft) _restartDraft();
}

void CScaffold::restoreFocus(QWidget* previous) {
    // The veil held the keyboard for the control that had it before.
    QWidget* to = previous == _veil && !_loading ? _focusBeforeVeil.data() : previous;
    if (!to || to == _veil || !isAncestorOf(to) || !to->isVisible() || !to->isEnabled() ||
        to->focusPolicy() == Qt::NoFocus)
        to = firstField();
    to->setFocus(Qt::OtherFocusReason);
}

CScaffold* CScaffold::frameOf(const QWidget* w) {
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (auto* frame = qobject_cast<CScaffold*>(const_cast<QWidget*>(p))) return frame;
    return nullptr;
}

CScaffold* CScaffold::frameOnTop(const QWidget* window) {
    if (!window) return nullptr;
    for (AppNavigator* nav : window->findChildren<AppNavigator*>()) {
        QWidget* top = nav->top();
        if (!nav->isVisible() || !top) continue;
        if (auto* frame = qobject_cast<CScaffold*>(top)) return frame;
        if (auto* frame = top->findChild<CScaffold*>()) return frame;
    }
    return nullptr;
}

QWidget* CScaffold::firstField() const {
    QWidget* first = nullptr;
    for (QWidget* w : tabChain()) {
        if (!_bodyBox->isAncestorOf(w)) continue;
        if (w->testAttribute(Qt::WA_InputMethodEnabled)) return w;
        if (!first) first = w;
    }
    return first ? first : const_cast<CScaffold*>(this);
}

void CScaffold::setBodyInsets(const QMargins& insets) { _bodyLayout->setContentsMargins(insets); }

void CScaffold::setBackground(std::optional<QColor> color) {
    _background = std::move(color);
    update();
}

void CScaffold::setGradientBackground(bool on) {
    _gradient = on;
    update();
}

void CScaffold::setDrawer(QWidget* drawer) {
    _drawer = drawer;
    if (!_drawerPanel) {
        _drawerPanel = new QFrame(this);
        _drawerPanel->setObjectName(QStringLiteral("drawerPanel"));
        _drawerPanel->setAutoFillBackground(true);
        auto* l = new QVBoxLayout(_drawerPanel);
        l->setContentsMargins(0, 0, 0, 0);
        _divider = new QFrame(this);
        _divider->setObjectName(QStringLiteral("drawerDivider"));
        _divider->setAutoFillBackground(true);
        QPalette pal = _divider->palette();
        pal.setColor(QPalette::Window, AppTheme::color(AppTheme::scheme().outlineVariant));
        _divider->setPalette(pal);
        _drawerScrim = new DrawerScrim(this, [this] { closeDrawer(); });
        _drawerScrim->hide();
    }
    drawer->setParent(_drawerPanel);
    _drawerPanel->layout()->addWidget(drawer);
    relayout();
}

void CScaffold::setBottomBar(QWidget* bar) {
    _bottomBar = bar;
    bar->setParent(_content);
    _contentLayout->addWidget(bar);
}

void CScaffold::setBottomSafeArea(QWidget* area) {
    _bottomSafeArea = area;
    area->setParent(_content);
    _contentLayout->insertWidget(2, area);
}

void CScaffold::setFloatingActionButton(QWidget* fab) {
    _fab = fab;
    fab->setParent(this);
    fab->installEventFilter(this);
    relayout();
}

void CScaffold::openDrawer() {
    if (!_drawer || _permanent) return;
    _drawerOpen = true;
    relayout();
}

void CScaffold::closeDrawer() {
    _drawerOpen = false;
    relayout();
}

bool CScaffold::eventFilter(QObject* o, QEvent* e) {
    if (o == _fab && e->type() == QEvent::LayoutRequest) relayout();
    return QWidget::eventFilter(o, e);
}

QList<QWidget*> CScaffold::tabChain() const {
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The open drawer, then the page's column (title bar, body, bottom bar), then what floats over it.
    std::vector<QWidget*> regions;
    if (_drawerPanel && _drawerPanel->isVisible()) regions.push_back(_drawerPanel);
    regions.push_back(_content);
    if (_fab) regions.push_back(_fab);
    if (_loading) regions = {_veil};
    QList<QWidget*> out;
    for (QWidget* region : regions) {
        struct Place {
            QWidget* w;
            QRect r;
        };
        std::vector<Place> places;
        QList<QWidget*> all = region->findChildren<QWidget*>();
        all.prepend(region);
        for (QWidget* w : all) {
            if (!(w->focusPolicy() & Qt::TabFocus) || w->focusProxy() || !w->isVisible() || !w->isEnabled())
                continue;
            // A scrolling frame is passed through: its controls are reached one by one.
            if (qobject_cast<QScrollArea*>(w)) continue;
            places.push_back({w, QRect(w->mapTo(this, QPoint(0, 0)), w->size())});
        }
        std::stable_sort(places.begin(), places.end(),
                         [](const Place& a, const Place& b) { return a.r.top() < b.r.top(); });
        // Rows: controls each with its middle inside the height of the row's first one.
        const auto sameRow = [](const QRect& a, const QRect& b) {
            return b.center().y() <= a.bottom() && a.center().y() >= b.top() && a.center().y() <= b.bottom();
        };
        for (size_t i = 0; i < places.size();) {
            size_t end = i + 1;
            while (end < places.size() && sameRow(places[i].r, places[end].r)) ++end;
            std::stable_sort(places.begin() + static_cast<std::ptrdiff_t>(i),
                             places.begin() + static_cast<std::ptrdiff_t>(end),
                             [rtl](const Place& a, const Place& b) {
                                 return rtl ? a.r.right() > b.r.right() : a.r.left() < b.r.left();
                             });
            for (size_t k = i; k < end; ++k) out << places[k].w;
            i = end;
        }
    }
    return out;
}

bool CScaffold::focusNextPrevChild(bool next) {
    const QList<QWidget*> chain = tabChain();
    if (chain.isEmpty()) return QWidget::focusNextPrevChild(next);
    QWidget* current = QApplication::focusWidget();
    qsizetype at = -1;
    for (QWidget* w = current; w && at < 0 && w != this; w = w->parentWidget()) at = chain.indexOf(w);
    const qsizetype n = chain.size();
    const qsizetype to = at < 0 ? (next ? 0 : n - 1) : (at + (next ? 1 : n - 1)) % n;
    QWidget* target = chain[to];
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    // A control in a scrolled list comes into view, in every list around it.
    for (QWidget* w = target->parentWidget(); w && w != this; w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w)) area->ensureWidgetVisible(target, 8, 8);
    return true;
}

void CScaffold::takeBackKey(QKeyCombination keys, bool escape) {
    // A popup of a control on this page (a completion list, a combo box's list) still counts as the
    // page for shortcuts: hand it the key, as the keyboard would without the shortcut; a popup that
    // closed itself on the key has had it.
    const PopupAtKey* watch = PopupAtKey::watch();
    if (watch && watch->open() && !QApplication::activePopupWidget()) return;
    if (QWidget* popup = QApplication::activePopupWidget()) {
        const QPointer<CScaffold> self(this);
        QWidget* to = popup->focusWidget() ? popup->focusWidget() : popup;
        QKeyEvent press(QEvent::KeyPress, keys.key(), keys.keyboardModifiers());
        // A key sent by the program is matched against shortcuts again: not against these.
        for (QShortcut* key : _backKeys) key->setEnabled(false);
        QApplication::sendEvent(to, &press);
        if (self) syncBackKeys();
        return;
    }
    CScaffold* frame = this;
    for (QWidget* w = QApplication::focusWidget(); w && w != this; w = w->parentWidget())
        if (auto* inner = qobject_cast<CScaffold*>(w)) {
            frame = inner;
            break;
        }
    if (escape && frame->_drawerOpen)
        frame->closeDrawer();
    else if (!frame->holdsUnsavedEdits())  // the draft stays; the back arrow still leaves
        frame->_appBar->goBack();
}

void CScaffold::syncBackKeys() {
    const bool back = _appBar->showsBackButton();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Escape, then Alt with the arrow pointing back in this direction; the other arrow stays with the
    // control that has the focus.
    _backKeys[0]->setEnabled(back || _drawerOpen);
    _backKeys[1]->setEnabled(back && !rtl);
    _backKeys[2]->setEnabled(back && rtl);
}

void CScaffold::relayout() {
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    _permanent = _drawer && width() >= kPermanentDrawerWidth;
    if (_permanent) _drawerOpen = false;
    int contentX = 0;
    int contentW = width();
    if (_drawer) {
        if (_permanent) {
            _drawerPanel->setGeometry(rtl ? width() - kDrawerPanelWidth : 0, 0, kDrawerPanelWidth, height());
            _divider->setGeometry(rtl ? width() - kDrawerPanelWidth - 1 : kDrawerPanelWidth, 0, 1, height());
            _drawerPanel->show();
            _divider->show();
            _drawerScrim->hide();
            contentW = width() - kDrawerPanelWidth - 1;
            contentX = rtl ? 0 : kDrawerPanelWidth + 1;
        } else {
            _divider->hide();
            _drawerScrim->setGeometry(rect());
            _drawerScrim->setVisible(_drawerOpen);
            const int w = std::min(kDrawerPanelWidth + 24, width() - 56);
            _drawerPanel->setGeometry(rtl ? width() - w : 0, 0, w, height());
            _drawerPanel->setVisible(_drawerOpen);
        }
    }
    _content->setGeometry(contentX, 0, contentW, height());
    _content->lower();
    if (_drawerScrim && _drawerOpen) _drawerScrim->raise();
    if (_drawerPanel && _drawerOpen) _drawerPanel->raise();
    if (_fab) {
        const QSize s = _fab->sizeHint();
        const int x = rtl ? contentX + 16 : contentX + contentW - s.width() - 16;
        _fab->setGeometry(x, height() - s.height() - 16, s.width(), s.height());
        _fab->raise();
    }
    _veil->setGeometry(rect());
    if (_loading) _veil->raise();
    syncBackKeys();
}

void CScaffold::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    relayout();
}

void CScaffold::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // The drawer and the floating button stand at the start and end sides of the new direction.
    if (e->type() == QEvent::LayoutDirectionChange) relayout();
}

void CScaffold::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const M3Scheme& s = AppTheme::scheme();
    const QColor surface = _background.value_or(AppTheme::color(s.surface));
    p.fillRect(rect(), surface);
    if (_gradient) {
        const QRect r = _bodyBox->geometry().translated(_content->pos());
        QLinearGradient g(r.topRight(), QPointF(r.center().x(), r.bottom()));
        g.setColorAt(0, AppTheme::color(s.surface));
        g.setColorAt(1, AppTheme::color(s.surfaceContainerHighest));
        p.fillRect(r, g);
    }
}
