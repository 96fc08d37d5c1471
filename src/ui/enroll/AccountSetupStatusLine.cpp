/*
 * Turns one account-setup state and a busy flag into a status line. rebuild() is the only place
 * that maps _state and _busy to widgets; it runs from the constructor, from setState when either
 * value changes, and on a language change. Each rebuild swaps the mark inside a fixed-size
 * indicator box and rewrites the sentence from textFor. It recreates the button row only when
 * indicatorFor gives the info sign, and picks the buttons by state. The sentence is compared with
 * the last announced one, so a rebuild that leaves the text unchanged sends no accessibility
 * event.
 */
#include "enroll/AccountSetupStatusLine.h"

#include <QAccessible>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "enroll/AccountSetupController.h"
#include "modsettings/FlowBox.h"
#include "module/ModuleKit.h"
#include "wids/Glyph.h"

namespace {

// Side length in pixels of both the indicator box and the spinner or glyph placed in it, so
// switching between indicator kinds does not shift the text.
constexpr int kIndicatorSize = 18;

}  // namespace

AccountSetupStatusLine::AccountSetupStatusLine(AccountSetupViewState state, bool busy, QWidget* parent)
    : QWidget(parent), _state(state), _busy(busy) {
    setObjectName(QStringLiteral("accountSetupStatusLine"));
    // The column gets the indicator-and-text row first. rebuild appends the button row after it,
    // so the row must be in place before rebuild runs at the end.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // The mark sits in its own fixed-size container with a layout. rebuild can then delete the
    // container's children and add a new mark without touching the label.
    _indicatorBox = new QWidget;
    _indicatorBox->setFixedSize(kIndicatorSize, kIndicatorSize);
    auto* indicatorLayout = new QHBoxLayout(_indicatorBox);
    indicatorLayout->setContentsMargins(0, 0, 0, 0);
    row->addWidget(_indicatorBox, 0, Qt::AlignTop);
    _text = module_kit::plainLabel(QString(), 13, QFont::Normal, module_kit::onSurfaceVariant());
    _text->setObjectName(QStringLiteral("accountSetupText"));
    _text->setWordWrap(true);
    // Stretch 1 lets the word-wrapped sentence take all the width left after the indicator.
    row->addWidget(_text, 1);
    column->addLayout(row);
    // Builds the first indicator, sentence and buttons. _announced is still empty here, so any
    // non-empty first sentence is also announced.
    rebuild();
}

AccountSetupStatusLine::~AccountSetupStatusLine() = default;

// A pure mapping that reads no member, so callers can use it without an instance. The final empty
// return is reached only for a value outside the listed enumerators.
QString AccountSetupStatusLine::textFor(AccountSetupViewState state) {
    switch (state) {
        case AccountSetupViewState::checking:
            return tr("Checking account access\u2026");
        case AccountSetupViewState::upgrading:
            return tr("Upgrading cloud access\u2026");
        case AccountSetupViewState::retrying:
            return tr("Couldn\u2019t verify account access. Retrying\u2026");
        case AccountSetupViewState::owned:
            return tr("Added to your account");
        case AccountSetupViewState::shared:
            return tr("Shared with you");
        case AccountSetupViewState::unclaimed:
            return tr("Not added to your account");
        case AccountSetupViewState::otherOwner:
            return tr("This device belongs to another account. Ask its owner to share access.");
        case AccountSetupViewState::ownerRequired:
            return tr("The device owner needs to complete the cloud upgrade.");
        case AccountSetupViewState::supportRequired:
            return tr("This device needs help from support.");
        case AccountSetupViewState::localRequired:
            return tr("Connect to the device locally to verify account access.");
        case AccountSetupViewState::locked:
            return tr("Unlock the device to verify account access.");
        case AccountSetupViewState::unavailable:
            return tr("Couldn\u2019t verify account access. Check your internet connection.");
        case AccountSetupViewState::pending:
            return tr("Account setup pending");
    }
    return {};
}

// Only the three in-progress states spin, and only owned and shared get the check mark. Every
// other state falls to info, and rebuild then always creates a button row for it, even an empty
// one.
AccountSetupStatusLine::Indicator AccountSetupStatusLine::indicatorFor(AccountSetupViewState state) {
    switch (state) {
        case AccountSetupViewState::checking:
        case AccountSetupViewState::upgrading:
        case AccountSetupViewState::retrying:
            return Indicator::spinner;
        case AccountSetupViewState::owned:
        case AccountSetupViewState::shared:
            return Indicator::check;
        default:
            return Indicator::info;
    }
}

void AccountSetupStatusLine::setState(AccountSetupViewState state, bool busy) {
    // An unchanged pair returns early, so the indicator and buttons are not torn down and
    // recreated for no visible change.
    if (state == _state && busy == _busy) return;
    _state = state;
    _busy = busy;
    rebuild();
}

QList<QPushButton*> AccountSetupStatusLine::buttons() const {
    // Only direct children of the row count. The add lambda in rebuild parents each button to the
    // row itself, so the FlowBox layout does not hide them from this search.
    return _buttonRow ? _buttonRow->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly)
                      : QList<QPushButton*>{};
}

void AccountSetupStatusLine::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // Texts come from tr() at build time, so a language change rebuilds the line to retranslate
    // the sentence and the button labels.
    if (e->type() == QEvent::LanguageChange) rebuild();
}

void AccountSetupStatusLine::rebuild() {
    const Indicator kind = indicatorFor(_state);
    // Deleting the direct child widgets also empties the box's layout, because a layout drops the
    // items of destroyed widgets.
    qDeleteAll(_indicatorBox->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    QWidget* mark = nullptr;
    if (kind == Indicator::spinner) {
        mark = new CircularProgress(kIndicatorSize);
        mark->setObjectName(QStringLiteral("accountSetupSpinner"));
    } else {
        mark = new Glyph(kind == Indicator::check ? QStringLiteral("check_circle_outline")
                                                  : QStringLiteral("info_outline"),
                         kIndicatorSize, module_kit::onSurfaceVariant());
        mark->setObjectName(kind == Indicator::check ? QStringLiteral("accountSetupCheck")
                                                     : QStringLiteral("accountSetupInfo"));
    }
    // Adding the mark through the box's layout also reparents it to the box.
    _indicatorBox->layout()->addWidget(mark);

    const QString text = textFor(_state);
    _text->setText(text);
    // The accessible name mirrors the text, so the NameChanged event sent below carries the new
    // sentence.
    _text->setAccessibleName(text);

    if (_buttonRow) {
        // The row may hold the button whose click led here: it goes once the click is done.
        layout()->removeWidget(_buttonRow);
        _buttonRow->hide();
        _buttonRow->deleteLater();
        _buttonRow = nullptr;
    }
    // A new row is built for every info state, even when the switch adds no button. So buttonRow()
    // is non-null exactly when the indicator is the information sign.
    if (kind == Indicator::info) {
        _buttonRow = new QWidget;
        _buttonRow->setObjectName(QStringLiteral("accountSetupButtons"));
        auto* flow = new FlowBox(8, 8, _buttonRow);
        // The `always` flag exempts a button from the busy flag. Only Cancel passes true, so it
        // stays clickable while the page or its check is busy.
        const auto add = [&](const QString& label, void (AccountSetupStatusLine::*signal)(), bool always) {
            auto* b = new QPushButton(label, _buttonRow);
            b->setProperty("variant", QStringLiteral("text"));
            b->setCursor(Qt::PointingHandCursor);
            b->setEnabled(always || !_busy);
            // The click is forwarded straight to the chosen signal; the line itself never acts on
            // it.
            connect(b, &QPushButton::clicked, this, signal);
            flow->addWidget(b);
        };
        switch (_state) {
            case AccountSetupViewState::unclaimed:
                add(tr("Add to my account"), &AccountSetupStatusLine::addToAccountRequested, false);
                break;
            case AccountSetupViewState::supportRequired:
                add(tr("Contact support"), &AccountSetupStatusLine::contactSupportRequested, false);
                break;
            case AccountSetupViewState::localRequired:
            case AccountSetupViewState::unavailable:
                // Retry (localRequired, unavailable, pending) and Unlock (locked) all emit
                // retryRequested. The receiver tells them apart by the current state.
                add(tr("Retry"), &AccountSetupStatusLine::retryRequested, false);
                break;
            case AccountSetupViewState::locked:
                add(tr("Unlock"), &AccountSetupStatusLine::retryRequested, false);
                break;
            case AccountSetupViewState::pending:
                add(tr("Retry"), &AccountSetupStatusLine::retryRequested, false);
                add(tr("Cancel"), &AccountSetupStatusLine::cancelRequested, true);
                break;
            default:  // otherOwner and ownerRequired: the row stays, empty
                break;
        }
        // The row becomes the column's last item, below the indicator-and-text row.
        static_cast<QVBoxLayout*>(layout())->addWidget(_buttonRow);
    }

    // The line is a live region: each new sentence is announced.
    if (text != _announced) {
        _announced = text;
        QAccessibleEvent ev(_text, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&ev);
        Q_EMIT textAnnounced(text);
    }
}
