#pragma once

#include <QCoroTask>

#include "startup/StartupSupport.h"

class WorkerPool;

// Sets the log threshold from the level the build names (warning when it names none).
void _configureLogging();
// The start-up routine handed to AppBootstrap: preferences, then every service stage.
QCoro::Task<void> _initializeApplication(SetStage setStage);
// The service stages, strictly in order, each wait bounded.
QCoro::Task<void> setupLocators(SetStage setStage);
// The program's end once its screens are gone: the worker tasks stop (a caller still awaiting one
// ends now, its result dropped), then the services go, newest first, while the application still
// exists. The pool itself ends after this and before main returns, waiting for the tasks still
// running, so that none outlives a static it reads.
void shutdownApplication(WorkerPool& workers);
