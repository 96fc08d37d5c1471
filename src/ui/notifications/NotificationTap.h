#pragma once

// The tap routing lives with the notification services; this name stays for the screens.
#include "inbox/NotificationTap.h"
