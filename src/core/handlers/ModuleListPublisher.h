#pragma once

#include <QCoroTask>

// How a handler publishes a change it made to the store: the app-wide module list is rebuilt, then
// the refresh signal fires. The owner of the list registers one under this type; without one the
// handlers fire only the refresh signal.
class ModuleListPublisher {
public:
    virtual ~ModuleListPublisher() = default;
    virtual QCoro::Task<void> rebuildAndRefresh() = 0;
};
