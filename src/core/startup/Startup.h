#pragma once

#include <QCoroTask>

#include "startup/StartupSupport.h"

// Sets the log threshold from the level the build names (warning when it names none).
void _configureLogging();
// The start-up routine handed to AppBootstrap: preferences, then every service stage.
QCoro::Task<void> _initializeApplication(SetStage setStage);
// The service stages, strictly in order, each wait bounded.
QCoro::Task<void> setupLocators(SetStage setStage);
