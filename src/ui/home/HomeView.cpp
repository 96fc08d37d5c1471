#include "home/HomeView.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "wids/CScaffold.h"

HomeView::HomeView(QWidget* parent) : QWidget(parent) {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    auto* bar = new CAppBar2(QString());
    _title = qobject_cast<QLabel*>(bar->titleWidget());
    lay->addWidget(new CScaffold(bar, new QWidget));
    retranslate();
}

void HomeView::retranslate() { _title->setText(tr("TAVIK")); }

void HomeView::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::LanguageChange) retranslate();
}
