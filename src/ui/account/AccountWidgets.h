#pragma once

#include <QColor>
#include <QFrame>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class CScaffold;
class Glyph;
class QLabel;
class QVBoxLayout;

// One list row of the account pages: a leading icon, the title, an optional subtitle and an optional
// widget at the end. With a tap action the row acts as one button (click, Enter or Space).
class AccountTile final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AccountTile)

public:
    struct Args {
        QString glyph;
        QString title;
        std::optional<QString> subtitle;
        QWidget* trailing = nullptr;
        std::function<void()> onTap;
        std::optional<QColor> accent;  // of the icon and the title; the text colour when absent
        bool subtitleLeftToRight = false;
    };

    explicit AccountTile(Args args, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return _title; }
    QLabel* subtitleLabel() const { return _subtitle; }
    void tap();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QLabel* _title;
    QLabel* _subtitle = nullptr;
    std::function<void()> _onTap;
};

// A card whose header row opens and closes the content below it; closed at first. The header acts as
// one button: click, Enter or Space.
class CollapsibleCard final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CollapsibleCard)

public:
    struct Args {
        QString glyph;
        QString title;
        std::optional<QString> subtitle;
        QColor accent;                      // icon and bold title
        std::optional<QColor> borderColor;  // no border when absent
    };

    CollapsibleCard(Args args, QWidget* content, QWidget* parent = nullptr);

    bool isExpanded() const { return _expanded; }
    void setExpanded(bool expanded);
    QWidget* header() const { return _header; }
    QWidget* content() const { return _content; }

Q_SIGNALS:
    void expandedChanged(bool expanded);

protected:
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QWidget* _header;
    Glyph* _chevron;
    QWidget* _content;
    std::optional<QColor> _border;
    bool _expanded = false;
};

namespace accountui {

// A label that shows its text as plain text (texts from users and the backend are never markup).
QLabel* plainLabel(const QString& text, QWidget* parent = nullptr);
// The muted text colour of the theme.
QColor muted();
// The text kept in its own direction (a phone number left to right, a language name in its script)
// inside a paragraph that still follows the interface's direction.
QString isolated(const QString& text, Qt::LayoutDirection direction);
// A thin horizontal line, indented at the start and at the end.
QWidget* divider(int startIndent = 0, int endIndent = 0, QWidget* parent = nullptr);
// The frame of an account page on `page`: the title bar with `title` over a body whose column layout
// is handed back in `bodyLayout`; with `bodyInsets` false the body reaches the frame's edges.
CScaffold* pageFrame(QWidget* page, const QString& title, QVBoxLayout*& bodyLayout, bool bodyInsets);
// A page body that scrolls: the column in the middle, no wider than the page maximum of the window's
// width class (tablet, desktop, large desktop), with the gutter at both sides.
QWidget* scrollingPage(QWidget* column, double tabletMax, double desktopMax, double largeDesktopMax);

}  // namespace accountui
