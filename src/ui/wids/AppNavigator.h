#pragma once

#include <QPointer>
#include <QWidget>
#include <vector>

// The page stack of the root view. New pages slide in horizontally from the end side; the bottom
// page is the home chosen by the root.
class AppNavigator final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppNavigator)

public:
    explicit AppNavigator(QWidget* parent = nullptr);
    ~AppNavigator() override;

    // The navigator a widget is shown in, or nullptr.
    static AppNavigator* of(const QWidget* w);
    // Whether the page that holds `w` is the top page of its navigator: what a reply that ends by
    // opening a page over it asks first. A widget in no navigator counts as on top; none does not.
    static bool isOnTop(const QWidget* w);

    void push(QWidget* page);
    // Removes and deletes the top page; the bottom page is never popped.
    bool pop();
    bool canPop() const { return _pages.size() > 1; }
    // Replaces the bottom page (the home); pages above it stay.
    void setRoot(QWidget* page);
    // Makes `page` the only page: the bottom page and every page above it go.
    void resetTo(QWidget* page);

    int depth() const { return static_cast<int>(_pages.size()); }
    QWidget* top() const { return _pages.empty() ? nullptr : _pages.back().data(); }
    QWidget* root() const { return _pages.empty() ? nullptr : _pages.front().data(); }
    QWidget* pageAt(int i) const { return _pages.at(i).data(); }

Q_SIGNALS:
    void pagesChanged();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void showTop(bool animate);

    std::vector<QPointer<QWidget>> _pages;
};

// The window over which dialogs, sheets and notices are shown: the root view once it exists.
// Before that, dialogs show nothing and return no value.
namespace NavContext {
QWidget* host();
void setHost(QWidget* window);
}  // namespace NavContext
