#include "account/AppUpdateGate.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "account/AppUpdatePolicyService.h"
#include "dialogs/DialogKit.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "wids/Glyph.h"

namespace {

// The modal barrier under the persistent dialog: dark, 60 % opaque, never closes on a tap.
class Barrier final : public QWidget {
public:
    explicit Barrier(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor::fromRgba(0x990B1220));
    }
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
};

QLabel* centred(QWidget* parent, bool title) {
    auto* l = new QLabel(parent);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignHCenter);
    if (title) l->setProperty("role", QStringLiteral("dialogTitle"));
    return l;
}

QFrame* card(QWidget* parent) {
    auto* c = new QFrame(parent);
    c->setObjectName(QStringLiteral("dialogPanel"));
    return c;
}

}  // namespace

AppUpdateGate::AppUpdateGate(AppUpdatePolicyService* service, QWidget* child, QWidget* parent)
    : QWidget(parent), _service(service), _child(child) {
    child->setParent(this);
    const QColor error = AppTheme::color(AppTheme::scheme().error);
    const QColor primary = AppTheme::color(AppTheme::scheme().primary);

    _required = new QWidget(this);
    _required->setObjectName(QStringLiteral("requiredUpdate"));
    _required->setAutoFillBackground(true);
    auto* rl = new QVBoxLayout(_required);
    rl->addStretch();
    auto* rc = new QWidget(_required);
    rc->setMaximumWidth(520);
    auto* rcl = new QVBoxLayout(rc);
    rcl->setSpacing(14);
    rcl->addWidget(new CircleBadge(88, QStringLiteral("system_update"), 46, error, false, rc), 0,
                   Qt::AlignHCenter);
    _requiredTitle = centred(rc, true);
    _requiredBody = centred(rc, false);
    rcl->addWidget(_requiredTitle);
    rcl->addWidget(_requiredBody);
    // Centred without alignment flags, so the wrapped texts get the height their width needs.
    auto* centre = new QHBoxLayout;
    centre->addStretch(1);
    centre->addWidget(rc, 100);
    centre->addStretch(1);
    rl->addLayout(centre);
    rl->addStretch();

    _barrier = new Barrier(this);
    auto* bl = new QVBoxLayout(_barrier);
    QFrame* pc = card(_barrier);
    pc->setMaximumWidth(460);
    auto* pcl = new QVBoxLayout(pc);
    pcl->setContentsMargins(24, 24, 24, 16);
    pcl->setSpacing(12);
    pcl->addWidget(new Glyph(QStringLiteral("system_update"), 52, primary, pc), 0, Qt::AlignHCenter);
    _persistentTitle = centred(pc, true);
    _persistentBody = centred(pc, false);
    pcl->addWidget(_persistentTitle);
    pcl->addWidget(_persistentBody);
    _continue = DialogKit::button(QString(), DialogKit::ButtonKind::text, {}, pc);
    connect(_continue, &QPushButton::clicked, this, [this] {
        _persistentContinued = true;
        rebuild();
    });
    pcl->addWidget(_continue, 0, Qt::AlignHCenter);
    bl->addWidget(pc, 0, Qt::AlignCenter);

    _banner = card(this);
    _banner->setStyleSheet(QStringLiteral("QFrame#dialogPanel { border-radius: 18px; }"));
    auto* nl = new QHBoxLayout(_banner);
    nl->setContentsMargins(16, 10, 8, 10);
    nl->addWidget(new Glyph(QStringLiteral("system_update"), 24, primary, _banner));
    auto* texts = new QVBoxLayout;
    _bannerTitle = new QLabel(_banner);
    _bannerTitle->setStyleSheet(QStringLiteral("font-weight: bold;"));
    _bannerBody = new QLabel(_banner);
    _bannerBody->setWordWrap(true);
    _bannerBody->setStyleSheet(QStringLiteral("font-size: 12px;"));
    texts->addWidget(_bannerTitle);
    texts->addWidget(_bannerBody);
    nl->addLayout(texts, 1);
    auto* close = new GlyphButton(QStringLiteral("close"), QString(), 36, 20, _banner);
    close->setObjectName(QStringLiteral("remindLater"));
    connect(close, &GlyphButton::clicked, this, [this] {
        _recommendedDismissed = true;
        rebuild();
    });
    nl->addWidget(close);

    if (_service) {
        connect(_service, &AppUpdatePolicyService::decisionChanged, this, [this] {
            // A new decision shows its surfaces again.
            _persistentContinued = false;
            _recommendedDismissed = false;
            rebuild();
        });
    }
    retranslate();
    rebuild();
}

bool AppUpdateGate::showsRequired() const { return _service && _service->mode() == AppUpdateMode::required; }

bool AppUpdateGate::showsPersistent() const {
    return _service && _service->mode() == AppUpdateMode::persistent && !_persistentContinued;
}

bool AppUpdateGate::showsRecommended() const {
    return _service && _service->mode() == AppUpdateMode::recommended && !_recommendedDismissed;
}

void AppUpdateGate::rebuild() {
    const bool required = showsRequired();
    _child->setVisible(!required);
    _required->setVisible(required);
    _barrier->setVisible(!required && showsPersistent());
    _banner->setVisible(!required && showsRecommended());
    place();
}

void AppUpdateGate::place() {
    _child->setGeometry(rect());
    _required->setGeometry(rect());
    _barrier->setGeometry(rect());
    const int w = std::min(620, width() - 24);
    const int h = _banner->layout()->heightForWidth(w) > 0 ? _banner->layout()->heightForWidth(w)
                                                           : _banner->sizeHint().height();
    _banner->setGeometry((width() - w) / 2, 12, w, h);
    _barrier->raise();
    _banner->raise();
}

void AppUpdateGate::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    place();
}

void AppUpdateGate::retranslate() {
    _requiredTitle->setText(tr("TAVIK must be updated"));
    _requiredBody->setText(
        tr("This version can no longer be used safely. Install the latest release to continue."));
    _persistentTitle->setText(tr("Important update available"));
    _persistentBody->setText(tr("Please update TAVIK soon. You can continue for now."));
    _continue->setText(tr("Continue for now"));
    _bannerTitle->setText(tr("A newer TAVIK is available"));
    _bannerBody->setText(tr("Update for the latest reliability and security improvements."));
    if (auto* close = _banner->findChild<GlyphButton*>(QStringLiteral("remindLater"))) {
        close->setToolTip(tr("Remind me later"));
        close->setAccessibleName(tr("Remind me later"));
    }
}

void AppUpdateGate::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::LanguageChange) retranslate();
}
