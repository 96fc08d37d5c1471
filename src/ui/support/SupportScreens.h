#pragma once

class AppScreens;

// "SupportHubV" (no arguments) and the conversation of one request under the name notification taps
// open (argument "ticketId").
void registerSupportScreens(AppScreens& screens);
