#pragma once

#include <QDateTime>
#include <QFrame>
#include <optional>

#include "models/ModuleFlags.h"
#include "models/ModuleSettingsLogic.h"

class Glyph;
class ModuleVM;
class QLabel;

// What the module-link hub says about one module at the moment of a build; all false without a hub.
// The reachability is the one every screen shows (ModuleReach).
struct LinkFacts {
    bool backendConnected = false;
    std::optional<QDateTime> backendSessionStart;
    bool directConnected = false;
    CloudPresence remotePresence = CloudPresence::unknown;
    DeviceReachability reachability = DeviceReachability::unreachable;
    // No road reaches the module yet and the link has not had its first chance to connect.
    bool connecting = false;

    static LinkFacts of(const ModuleVM& module);
    module_settings::Badge badge() const;
};

// The pill that tells in one word how the client reaches a module: the colour at 12 % as fill, a thin
// border of it and a bold label and icon in it.
class ConnectionChip final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConnectionChip)

public:
    explicit ConnectionChip(module_settings::Badge badge, QWidget* parent = nullptr);

    QString text() const;
    QColor color() const { return _color; }
    module_settings::Badge badge() const { return _badge; }
    // Shows another badge in place.
    void setBadge(module_settings::Badge badge);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    module_settings::Badge _badge;
    QColor _color;
    Glyph* _glyph;
    QLabel* _label;
};

// The identity card of the settings menu and the information page: type icon, title, subtitle and the
// connection chip. onCopy, when given, adds a copy icon after the subtitle that runs it.
class ModuleIdentityCard final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModuleIdentityCard)

public:
    ModuleIdentityCard(const ModuleVM& module, const LinkFacts& facts, std::function<void()> onCopy = {},
                       QWidget* parent = nullptr);

    QLabel* title() const { return _title; }
    QLabel* subtitle() const { return _subtitle; }
    ConnectionChip* chip() const { return _chip; }
    // The module's link now: the chip changes in place.
    void showLink(const LinkFacts& facts);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QLabel* _title;
    QLabel* _subtitle;
    ConnectionChip* _chip;
};

namespace modsettings_ui {
// The theme's tertiary role (the secondary when the theme has none).
QColor tertiary();
QColor secondary();
// The glyph of a module type: water drop, lightning bolt or circuit board.
QString moduleTypeGlyph(const ModuleVM& module);
}  // namespace modsettings_ui
