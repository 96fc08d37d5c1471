#pragma once

#include <QPointer>
#include <QWidget>
#include <map>
#include <memory>

class QGridLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class CScaffold;
class DrawerV;
class GlyphButton;
class HomeController;
class ModuleSectionV;

// The home page shown while a user is signed in: one section per module of the chosen location
// scope, the cards of newly found devices, the notifications button and the backend badge in the
// title bar, and the drawer beside the page on wide windows or over it on narrow ones.
class HomeView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HomeView)

public:
    explicit HomeView(QWidget* parent = nullptr);
    ~HomeView() override;

    HomeController* controller() const { return _controller; }
    CScaffold* scaffold() const { return _scaffold; }
    DrawerV* drawer() const { return _drawer; }
    QLabel* titleLabel() const { return _title; }
    QLabel* subtitleLabel() const { return _subtitle; }
    QLabel* notificationsBadge() const { return _badge; }
    GlyphButton* menuButton() const { return _menu; }
    QWidget* connectionBadge() const { return _connection; }
    // The sections shown, in order.
    QList<ModuleSectionV*> sections() const;
    QWidget* notFoundCard() const { return _notFound; }
    QWidget* emptyScopeCard() const { return _emptyScope; }
    QList<QWidget*> newDeviceCards() const { return _topItems; }
    // Sections per row for the width the body has now.
    bool twoColumns() const { return _twoColumns; }

    // Builds the page again from the current module list and the controller's values.
    void rebuild();

protected:
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void retranslate();
    void updateBadge();
    void updateConnectionBadge();
    void applyWidth();
    void placeItems();
    void syncTitle();
    void refreshNow();

    HomeController* _controller = nullptr;
    CScaffold* _scaffold = nullptr;
    DrawerV* _drawer = nullptr;
    QLabel* _title = nullptr;
    QLabel* _subtitle = nullptr;
    GlyphButton* _menu = nullptr;
    GlyphButton* _notifications = nullptr;
    GlyphButton* _reload = nullptr;
    QLabel* _badge = nullptr;
    QWidget* _connectionBox = nullptr;
    QWidget* _connection = nullptr;
    QScrollArea* _scroll = nullptr;
    QWidget* _page = nullptr;
    QVBoxLayout* _pageLayout = nullptr;
    QGridLayout* _topGrid = nullptr;
    QGridLayout* _sectionGrid = nullptr;
    QWidget* _notFound = nullptr;
    QWidget* _emptyScope = nullptr;
    QList<QWidget*> _topItems;
    QList<QPointer<ModuleSectionV>> _order;
    std::map<QString, QPointer<ModuleSectionV>> _sections;
    QList<QPointer<QWidget>> _placed;  // the sections in the grid's cells, in order
    int _placedCols = 0;
    bool _twoColumns = false;
    bool _redesign = false;
};
