/*
 * Keeps widget texts in the current language. An application-wide event filter calls retranslate
 * on every widget that receives QEvent::LanguageChange; retranslate replaces each standard text
 * that retranslatedText can map to the new language. Composed texts are rebuilt instead by a
 * per-owner filter that reruns a caller's function. followTranslatedText keeps the last shown text
 * in shared state, so each later change translates from what is on screen.
 */
#include "wids/LanguageFollower.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTabBar>
#include <QTextEdit>
#include <QWidget>
#include <memory>

#include "l10n/LanguageResolver.h"

namespace {

// Sets the applied language's text when the current one came from another language's translation.
template <class Get, class Set>
void renewText(Get get, Set set) {
    // The text is replaced only when retranslatedText returns a value; otherwise it stays as it
    // is.
    if (const auto now = retranslatedText(get())) set(*now);
}

// Sees the language change on its way to each widget (the application hands it to every window and
// each window to every child), before the widget's own handling, which may then compose over it.
class LanguageChangeWatcher final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        // An application-level filter sees events for every object, so non-widget objects are
        // skipped here.
        if (e->type() == QEvent::LanguageChange && o->isWidgetType())
            LanguageFollower::retranslate(static_cast<QWidget*>(o));
        // Returning false lets the event go on to the widget's own handler, which runs after this
        // pass and can overwrite the text.
        return false;
    }
};

// Runs the owner's composing function on each change that reaches it.
class ComposedTextFollower final : public QObject {
public:
    // The follower is parented to the owner, so it is deleted with the owner and stops calling
    // apply.
    ComposedTextFollower(QWidget* owner, std::function<void()> apply, bool direction)
        : QObject(owner), _apply(std::move(apply)), _direction(direction) {
        owner->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        // Direction changes rerun apply only when the follower was created with `direction` set.
        if (e->type() == QEvent::LanguageChange || (_direction && e->type() == QEvent::LayoutDirectionChange))
            _apply();
        return false;
    }

private:
    std::function<void()> _apply;
    bool _direction;
};

}  // namespace

namespace LanguageFollower {

void install() {
    // The static pointer makes install idempotent; without a QApplication it does nothing and a
    // later call can still install.
    static QObject* watcher = nullptr;
    if (watcher || !qApp) return;
    watcher = new LanguageChangeWatcher(qApp);
    qApp->installEventFilter(watcher);
    // Texts translated before the first change follow it too.
    noteTranslatedTexts();
}

// Reverts a window that was not given its own locale to the default locale, then renews its
// tooltip, its title, and the texts of the widget types listed below.
void retranslate(QWidget* w) {
    // Number boxes and date fields write in their widget's locale, which a window hands down.
    if (w->isWindow() && !w->testAttribute(Qt::WA_SetLocale)) w->unsetLocale();
    renewText([w] { return w->toolTip(); }, [w](const QString& t) { w->setToolTip(t); });
    if (w->isWindow())
        renewText([w] { return w->windowTitle(); }, [w](const QString& t) { w->setWindowTitle(t); });
    if (auto* l = qobject_cast<QLabel*>(w)) {
        renewText([l] { return l->text(); }, [l](const QString& t) { l->setText(t); });
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        renewText([b] { return b->text(); }, [b](const QString& t) { b->setText(t); });
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // What the user typed is theirs: only the hint changes.
        renewText([e] { return e->placeholderText(); }, [e](const QString& t) { e->setPlaceholderText(t); });
    } else if (auto* pe = qobject_cast<QPlainTextEdit*>(w)) {
        renewText([pe] { return pe->placeholderText(); },
                  [pe](const QString& t) { pe->setPlaceholderText(t); });
    } else if (auto* te = qobject_cast<QTextEdit*>(w)) {
        renewText([te] { return te->placeholderText(); },
                  [te](const QString& t) { te->setPlaceholderText(t); });
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        renewText([g] { return g->title(); }, [g](const QString& t) { g->setTitle(t); });
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        // Each combo entry is renewed in place by index; the current selection index is not
        // changed.
        for (int i = 0; i < c->count(); ++i)
            renewText([c, i] { return c->itemText(i); }, [c, i](const QString& t) { c->setItemText(i, t); });
        // The placeholder is renewed only when the combo is editable and has a line edit.
        if (c->isEditable() && c->lineEdit())
            renewText([c] { return c->placeholderText(); },
                      [c](const QString& t) { c->setPlaceholderText(t); });
    } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
        for (int i = 0; i < tabs->count(); ++i)
            renewText([tabs, i] { return tabs->tabText(i); },
                      [tabs, i](const QString& t) { tabs->setTabText(i, t); });
    }
    // The texts and tooltips of the widget's actions are renewed after its own texts.
    for (QAction* a : w->actions()) {
        renewText([a] { return a->text(); }, [a](const QString& t) { a->setText(t); });
        renewText([a] { return a->toolTip(); }, [a](const QString& t) { a->setToolTip(t); });
    }
}

}  // namespace LanguageFollower

void followLanguage(QWidget* owner, std::function<void()> apply) {
    // apply runs once immediately, so the first text is shown without waiting for a change.
    apply();
    new ComposedTextFollower(owner, std::move(apply), true);
}

void onLanguageChange(QWidget* owner, std::function<void()> apply) {
    // Unlike followLanguage, this does not run apply now and ignores direction changes.
    new ComposedTextFollower(owner, std::move(apply), false);
}

void followTranslatedText(QWidget* owner, const QString& text, std::function<void(const QString&)> show) {
    // The shared string carries the last shown text from one change to the next.
    auto current = std::make_shared<QString>(text);
    followLanguage(owner, [current, show = std::move(show)] {
        // When retranslatedText returns nothing, the previous text is shown again.
        if (const auto now = retranslatedText(*current)) *current = *now;
        show(*current);
    });
}

void followCapitalHeading(QLabel* label, const QString& text, double spacing) {
    followTranslatedText(label, text, [label, spacing](const QString& shown) {
        label->setText(shown.toUpper());
        QFont f = label->font();
        // Letter spacing is dropped for right-to-left text, where spacing letters apart would
        // break the joined script.
        f.setLetterSpacing(QFont::AbsoluteSpacing, shown.isRightToLeft() ? 0 : spacing);
        label->setFont(f);
    });
}

void keepAtStartSide(QLabel* label, Qt::Alignment vertical) {
    followLanguage(label, [label, vertical] {
        // AlignLeading maps to left or right by the label's direction, and because followLanguage
        // reruns this on direction changes the text stays at the start side.
        label->setAlignment(QStyle::visualAlignment(label->layoutDirection(), Qt::AlignLeading | vertical));
    });
}
