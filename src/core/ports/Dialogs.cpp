/*
 * Keeps the installed dialog host in one file-level pointer and forwards both dialogs to it. While
 * none is installed, a confirmation answers none and info completes at once.
 */
#include "ports/Dialogs.h"

namespace {
DialogHost* g_host = nullptr;
}  // namespace

void DialogHost::set(DialogHost* host) { g_host = host; }
DialogHost* DialogHost::current() { return g_host; }

QCoro::Task<std::optional<bool>> dConfirmation(QString text, ConfirmArgs args) {
    if (!g_host) co_return std::nullopt;
    co_return co_await g_host->confirmation(std::move(text), std::move(args));
}

QCoro::Task<void> dInfo(QString text, std::optional<QString> title) {
    if (!g_host) co_return;
    co_await g_host->info(std::move(text), std::move(title));
}
