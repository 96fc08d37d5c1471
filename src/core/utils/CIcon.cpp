/*
 * Builds the fixed icon catalogue once, on first use, and serves it through CIcon's static
 * accessors. Catalogue stores every entry in a deque and indexes it by code. It then keeps ordered
 * views: the listed entries (values), two hand-ordered code lists (douts, dins) and the
 * non-internal listed entries (choices). Entries 1, 2 and 202 are added outside the listed order,
 * so only byCode and the named accessors reach them. Every accessor returns pointers or references
 * into the one static catalogue, which is why entries can compare by address.
 */
#include "utils/CIcon.h"

#include <deque>
#include <map>

namespace {

// Example: pic(30, "lamp", 1) gives "assets/icon/30_lamp_1.svg".
QString pic(int code, const QString& stem, int look) {
    return QStringLiteral("assets/icon/%1_%2_%3.svg").arg(code).arg(stem).arg(look);
}

struct Catalogue {
    // A deque's emplace_back leaves references to earlier elements valid, so the pointers held in
    // byCode and the vectors below stay usable while later entries are added.
    std::deque<CIcon> all;  // stable addresses
    // Indexes every added entry, including those that are not in values.
    std::map<int, const CIcon*> byCode;
    std::vector<const CIcon*> values;
    std::vector<const CIcon*> douts;
    std::vector<const CIcon*> dins;
    std::vector<const CIcon*> choices;

    // Appends the entry and records it under its code. A second entry with the same code would
    // take over the map slot, but the first would stay in all and in any vector that already holds
    // it.
    const CIcon* add(std::optional<QString> a1, std::optional<QString> a2, const QString& name, int code,
                     bool internal, std::optional<QString> g1 = std::nullopt,
                     std::optional<QString> g2 = std::nullopt) {
        all.emplace_back(std::move(a1), std::move(a2), name, code, internal, std::move(g1), std::move(g2));
        byCode[code] = &all.back();
        return &all.back();
    }
    // An entry whose pictures follow "<code>_<stem>_1.svg" / "_2.svg".
    const CIcon* std2(int code, const QString& name, const QString& stem = {}) {
        // An empty stem means the name names the pictures. Entry 36 is named "dlamp" but shows
        // "36_lamp_1.svg" and "36_lamp_2.svg".
        const QString s = stem.isEmpty() ? name : stem;
        return add(pic(code, s, 1), pic(code, s, 2), name, code, false);
    }

    // The order of values is the order of this list, not of the codes: 89 and 37 to 41 come after
    // 201.
    Catalogue() {
        const QString toggle0 = QStringLiteral("assets/icon/0_toggle.svg");
        const QString motion = QStringLiteral("assets/icon/91_motion_1.svg");
        const QString logo = QStringLiteral("assets/icon/201_tavik_logo.svg");
        const QString toggle1 = QStringLiteral("assets/icon/1_toggle.svg");
        // A braced list runs its elements left to right, so the entries enter all in the listed
        // order.
        values = {
            add(toggle0, toggle0, QStringLiteral("toggle0"), 0, true),
            std2(30, QStringLiteral("lamp")),
            std2(31, QStringLiteral("chandelier")),
            std2(32, QStringLiteral("clamp")),
            std2(33, QStringLiteral("wlamp")),
            std2(34, QStringLiteral("slamp")),
            std2(35, QStringLiteral("dlamp")),
            std2(36, QStringLiteral("dlamp"), QStringLiteral("lamp")),
            std2(50, QStringLiteral("smarttv")),
            std2(51, QStringLiteral("tv")),
            std2(52, QStringLiteral("airconditioner")),
            std2(53, QStringLiteral("refrigerator")),
            std2(54, QStringLiteral("microwave")),
            std2(55, QStringLiteral("oven")),
            std2(56, QStringLiteral("blender")),
            std2(57, QStringLiteral("speakers")),
            std2(58, QStringLiteral("dfan")),
            std2(62, QStringLiteral("washer")),
            std2(63, QStringLiteral("fan")),
            std2(64, QStringLiteral("computer")),
            std2(65, QStringLiteral("blinds")),
            std2(66, QStringLiteral("blindsraised")),
            std2(80, QStringLiteral("temp")),
            std2(81, QStringLiteral("hum")),
            std2(82, QStringLiteral("lock")),
            std2(83, QStringLiteral("unlock")),
            std2(84, QStringLiteral("megaphone")),
            std2(85, QStringLiteral("sdetector")),
            std2(86, QStringLiteral("doorclosed")),
            std2(87, QStringLiteral("dooropen")),
            std2(88, QStringLiteral("din_switch"), QStringLiteral("switch")),
            std2(90, QStringLiteral("wtank")),
            add(motion, motion, QStringLiteral("motion"), 91, false),
            std2(120, QStringLiteral("faucet")),
            std2(121, QStringLiteral("pump")),
            std2(122, QStringLiteral("pump")),
            std2(123, QStringLiteral("sprinkler")),
            std2(124, QStringLiteral("pot")),
            std2(125, QStringLiteral("flower")),
            std2(126, QStringLiteral("grass")),
            std2(127, QStringLiteral("tree")),
            std2(128, QStringLiteral("cactus")),
            std2(129, QStringLiteral("apple")),
            std2(131, QStringLiteral("grape")),
            add(logo, logo, QStringLiteral("taviklogo"), 201, true),
            std2(89, QStringLiteral("warninglight")),
            std2(37, QStringLiteral("dlamp")),
            std2(38, QStringLiteral("clamp")),
            std2(39, QStringLiteral("clamp")),
            std2(40, QStringLiteral("dlamp"), QStringLiteral("clamp")),
            std2(41, QStringLiteral("chandelier")),
        };
        // Not part of values, so fromInt and choices never return these three.
        add(toggle1, toggle1, QStringLiteral("toggle1"), 1, true);
        // Entries 2 and 202 have no picture, only glyph names.
        add(std::nullopt, std::nullopt, QStringLiteral("input"), 2, true, QStringLiteral("login"),
            QStringLiteral("input"));
        add(std::nullopt, std::nullopt, QStringLiteral("unknown"), 202, true, QStringLiteral("help_outline"),
            QStringLiteral("help"));
        // byCode.at throws std::out_of_range for a code not added above, so every code listed here
        // must already be in the catalogue.
        for (int c : {30, 31, 41, 32, 38, 33, 34, 35, 37,  39,  40,  89,  36,  50,  51,  52,  53,  54,  55,
                      56, 57, 58, 62, 63, 64, 65, 66, 120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 131})
            douts.push_back(byCode.at(c));
        for (int c : {82, 83, 84, 86, 87, 88}) dins.push_back(byCode.at(c));
        // Keeps the order of values and drops the internal entries 0 and 201.
        for (const CIcon* i : values)
            if (!i->internal) choices.push_back(i);
    }
};

const Catalogue& cat() {
    // A function-local static: built on the first call, with initialisation that C++ runs once
    // even across threads.
    static const Catalogue c;
    return c;
}

}  // namespace

CIcon::CIcon(std::optional<QString> a1, std::optional<QString> a2, QString n, int c, bool in,
             std::optional<QString> g1, std::optional<QString> g2)
    : asset1(std::move(a1)),
      asset2(std::move(a2)),
      name(std::move(n)),
      code(c),
      internal(in),
      glyph1(std::move(g1)),
      glyph2(std::move(g2)) {}

const std::vector<const CIcon*>& CIcon::values() { return cat().values; }

// A linear search over values only. Codes 1 and 2 therefore fall back to unknown, just as an
// unlisted code such as 999 does.
const CIcon& CIcon::fromInt(int code) {
    for (const CIcon* i : cat().values)
        if (i->code == code) return *i;
    return unknown();
}

// A map lookup over every added entry, giving nullptr for a code never added.
const CIcon* CIcon::byCode(int code) {
    auto it = cat().byCode.find(code);
    return it == cat().byCode.end() ? nullptr : it->second;
}

const std::vector<const CIcon*>& CIcon::douts() { return cat().douts; }
const std::vector<const CIcon*>& CIcon::dins() { return cat().dins; }
const std::vector<const CIcon*>& CIcon::choices() { return cat().choices; }
// The constructor always adds codes 0, 1, 2, 201 and 202, so these dereferences always find an
// entry.
const CIcon& CIcon::toggle0() { return *byCode(0); }
const CIcon& CIcon::toggle1() { return *byCode(1); }
const CIcon& CIcon::input() { return *byCode(2); }
const CIcon& CIcon::unknown() { return *byCode(202); }
const CIcon& CIcon::logo() { return *byCode(201); }
