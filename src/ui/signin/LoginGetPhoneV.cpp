#include "signin/LoginGetPhoneV.h"

#include <QLabel>
#include <QVBoxLayout>

#include "utils/CIcon.h"
#include "wids/CScaffold.h"
#include "wids/IconService.h"

LoginGetPhoneV::LoginGetPhoneV(QWidget* parent) : QWidget(parent) {
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    auto* body = new QWidget;
    auto* bl = new QVBoxLayout(body);
    bl->addStretch();
    bl->addWidget(IconService::getIcon(CIcon::logo(), {.size = 96}), 0, Qt::AlignHCenter);
    bl->addStretch();
    lay->addWidget(new CScaffold(new CAppBar2(QStringLiteral("TAVIK")), body));
}
