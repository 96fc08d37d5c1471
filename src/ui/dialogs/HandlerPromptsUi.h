#pragma once

#include "handlers/HandlerPrompts.h"

// The root window's side of the action handlers: the duration sheet, the name-and-icon dialog, the
// module and settings pages opened by name on the page stack (waited for until they close) and the
// back step that closes the editor that asked, while it is on top.
class HandlerPromptsUi final : public HandlerPrompts {
public:
    QCoro::Task<std::optional<std::chrono::milliseconds>> duration(
        std::chrono::milliseconds initial) override;
    QCoro::Task<std::optional<NameAndIcon>> nameAndIcon(std::optional<int64_t> icon, QString name) override;
    QCoro::Task<void> modulePage(std::shared_ptr<const ModuleVM> module) override;
    QCoro::Task<std::optional<QString>> deviceSettings(std::shared_ptr<const ConfigM> config,
                                                       std::shared_ptr<const ModuleVM> module) override;
    QPointer<QObject> topPage() override;
    void closePage(const QPointer<QObject>& page) override;

    static void install();
};
