#pragma once

// Haptic feedback of the controls that switch things. A desktop has no vibration motor, so the
// program installs nothing and every signal does nothing; tests install a recorder to see what was
// asked for.
class Haptics {
public:
    enum class Signal { selectionClick, lightImpact, mediumImpact };

    virtual ~Haptics() = default;
    virtual void signal(Signal kind) = 0;

    static void set(Haptics* haptics);
    static Haptics* current();

    // Hands the signal to the installed port; nothing happens while none is installed.
    static void selectionClick();
    static void lightImpact();
    static void mediumImpact();
};
