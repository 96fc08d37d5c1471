#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <optional>
#include <vector>

#include "models/ModuleVM.h"

class CScaffold;
class QFrame;
class QHBoxLayout;
class QVBoxLayout;
struct WSData;

// The frame the "IR remotes" and "RF Signals" screens share: the title bar over a body that is built
// anew on every change (the old one goes after the current event, as a button of it may be the one
// being clicked), the busy state, the highlight of the code that arrived last, and the module's pushed
// packets while the screen is live.
class CodeLibraryPage : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CodeLibraryPage)

public:
    static constexpr int kHighlightMs = 900;

    ~CodeLibraryPage() override;

    bool isBusy() const { return _busy; }
    const std::optional<QString>& errorText() const { return _error; }
    QTimer& highlightTimer() { return _highlightTimer; }
    // The widget holding the list (cards, empty state), for tests.
    QWidget* content() const { return _content; }

Q_SIGNALS:
    void rebuilt();
    // A request of a control, a load or the details ended.
    void actionFinished();

protected:
    explicit CodeLibraryPage(ModuleVmPtr module, QWidget* parent);

    // The title bar with its actions over the body. A live screen follows the module's pushed packets.
    void buildFrame(const QString& objectName, const QString& title, std::vector<QWidget*> actions,
                    bool live);
    // Builds the body again: fillBody() into a new widget, then frameState().
    void _rebuild();
    virtual void fillBody(QWidget* content) = 0;
    // The controls outside the body, after each rebuild.
    virtual void frameState() {}
    virtual void _handleWsData(const WSData& data) = 0;
    void _setBusy(bool busy);
    // Lights the code until the highlight time has passed.
    void highlight(int64_t code);
    // No more pushed packets: for a screen's destructor, before its own parts go.
    void stopFollowing();

    // A scrolling column filling the rest of `lay`, its items 8 apart inside margins of 16 and 12;
    // the column's layout (its widget is the layout's parent widget).
    static QVBoxLayout* addScrollingColumn(QVBoxLayout* lay, QWidget* content);
    // The panel of the code received last: a rounded frame in the secondary container colour holding
    // a row whose first cell is a column of texts, `caption` first.
    struct LastPanel {
        QFrame* frame = nullptr;
        QHBoxLayout* row = nullptr;
        QVBoxLayout* texts = nullptr;
    };
    static LastPanel lastPanel(const QString& objectName, const QString& caption, const QMargins& margins,
                               QWidget* parent);

    ModuleVmPtr _module;
    bool _busy = false;
    std::optional<QString> _error;
    std::optional<int64_t> _highlight;
    CScaffold* _scaffold = nullptr;

private:
    QTimer _highlightTimer;
    QMetaObject::Connection _wsSub;
    QVBoxLayout* _bodyLayout = nullptr;
    QPointer<QWidget> _content;
};
