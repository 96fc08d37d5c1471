#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <exception>
#include <optional>

#include "models/SupportRecords.h"

class CScaffold;
class GlyphButton;
class LazyRows;
class QScrollArea;
class QVBoxLayout;
class SupportMetric;

// "Contact support": the introduction, "Ask for help", the counts of the account's requests and
// their list. Loads the support configuration and the first page of requests at opening, on F5, by
// the refresh button and "Retry", and again whenever a screen it opened closes. A load changes the
// page in place: the counts are set, a new request gets its card at its place, a request that changed
// (a reply, a new status) gets its card built again, the others stay; cards are built as the page
// scrolls to them.
class SupportHubV final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SupportHubV)

public:
    explicit SupportHubV(QWidget* parent = nullptr);

    // A still picture for the gallery: these values, no request.
    struct Preview {
        std::optional<SupportConfiguration> configuration;
        SupportTicketList tickets;
        bool loading = false;
        bool loadError = false;
    };
    explicit SupportHubV(Preview preview, QWidget* parent = nullptr);

    void reload();
    bool isLoading() const { return _loading; }
    bool hasLoadError() const { return static_cast<bool>(_loadError); }
    QWidget* content() const { return _content; }
    // The request cards.
    LazyRows* requestList() const { return _list; }

Q_SIGNALS:
    void loaded();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    enum class Shown { none, progress, unavailable, list, empty };
    void _build();
    void _rebuild();
    void _showState(Shown state);
    QCoro::Task<void> _load();
    void _open(QWidget* screen);
    void _openNewRequest();
    void _openTicket(const QString& id);

    bool _preview = false;
    bool _loading = true;
    std::exception_ptr _loadError;
    std::optional<SupportConfiguration> _configuration;
    SupportTicketList _tickets;
    CScaffold* _scaffold = nullptr;
    QScrollArea* _scroll = nullptr;
    QPointer<QWidget> _content;
    GlyphButton* _refresh = nullptr;
    SupportMetric* _active = nullptr;
    SupportMetric* _waiting = nullptr;
    QVBoxLayout* _stateLayout = nullptr;
    Shown _state = Shown::none;
    LazyRows* _list = nullptr;
};
