#pragma once

#include <QCoroTask>
#include <QString>
#include <functional>

class ModuleVM;

// How a handler publishes a change it made to the store: the app-wide module list is rebuilt, then
// the refresh signal fires. The owner of the list registers one under this type; without one the
// handlers fire only the refresh signal.
class ModuleListPublisher {
public:
    virtual ~ModuleListPublisher() = default;
    virtual QCoro::Task<void> rebuildAndRefresh() = 0;
    // Shows the listed module of that id with `patch` applied, without writing the store, until the
    // next rebuild builds it from the store again (for a change sent without an answer).
    virtual void showUntilRebuild(const QString& mid, const std::function<void(ModuleVM&)>& patch) = 0;
};
