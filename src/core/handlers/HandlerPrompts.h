#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

class ConfigM;
class ModuleVM;

// What the name-and-icon dialog returns.
struct NameAndIcon {
    QString name;
    std::optional<int64_t> icon;  // icon catalogue code; none when no icon was chosen
};

// The interface's side of what the handlers ask of the user and open: the duration sheet, the
// name-and-icon dialog, the module pages and the general settings page, and closing the page that
// asked for an action. The root window installs it. While none is installed the questions answer
// nothing (the handler does nothing) and pages open by name through the screen registry without being
// waited for.
//
// A reply acts only from the page that asked: a handler takes askingPage() when its action starts,
// before its first wait, and later closes that page, or opens another over it, only while it is still
// open and on top.
class HandlerPrompts {
public:
    virtual ~HandlerPrompts() = default;

    // The chosen duration, or none when dismissed.
    virtual QCoro::Task<std::optional<std::chrono::milliseconds>> duration(
        std::chrono::milliseconds initial) = 0;
    // The edited name and icon, or none when dismissed.
    virtual QCoro::Task<std::optional<NameAndIcon>> nameAndIcon(std::optional<int64_t> icon,
                                                                QString name) = 0;
    // Opens the classic (protocol 0) or redesigned (protocol 1) module page; completes when it closes.
    virtual QCoro::Task<void> modulePage(std::shared_ptr<const ModuleVM> module) = 0;
    // Opens the general settings page; completes with its result text, if any, when it closes.
    virtual QCoro::Task<std::optional<QString>> deviceSettings(std::shared_ptr<const ConfigM> config,
                                                               std::shared_ptr<const ModuleVM> module) = 0;
    // The page on top now.
    virtual QPointer<QObject> topPage() = 0;
    // Closes `page` (navigation back) while it is open and on top; never another page.
    virtual void closePage(const QPointer<QObject>& page) = 0;

    static void set(HandlerPrompts* prompts);
    static HandlerPrompts* current();

    // The page an action is asked from: the page on top as the action starts (none without an
    // interface).
    static QPointer<QObject> askingPage();
    // Whether the page that asked (askingPage()) is still open and on top; always without an interface.
    static bool stillOnTop(const QPointer<QObject>& asking);
    // Closes the page that asked while it is still open and on top.
    static void closeAsking(const QPointer<QObject>& asking);
};
