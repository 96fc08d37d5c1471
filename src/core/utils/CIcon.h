#pragma once

#include <QString>
#include <optional>
#include <vector>

// One entry of the fixed icon catalogue. Entries exist once for the life of the program, so they
// compare by identity (the same as by code). Outputs and inputs store `code` under "ic".
// Pictures are paths below the asset folder ("assets/icon/..."); glyphs are Material icon names.
class CIcon final {
public:
    std::optional<QString> asset1;  // first (active) look
    std::optional<QString> asset2;  // second (inactive) look
    QString name;                   // accessibility label; not unique
    int code = 0;
    bool internal = false;
    std::optional<QString> glyph1;  // only for entries without a picture
    std::optional<QString> glyph2;

    // The 51 entries of the catalogue, in catalogue order.
    static const std::vector<const CIcon*>& values();
    // The entry of `values()` with this code, else the fallback entry 202 "unknown".
    static const CIcon& fromInt(int code);
    // The entry with this code among all entries (also 1, 2 and 202), or nullptr.
    static const CIcon* byCode(int code);
    static const std::vector<const CIcon*>& douts();
    static const std::vector<const CIcon*>& dins();
    // `values()` without the internal entries: the default choice of the card dialog.
    static const std::vector<const CIcon*>& choices();

    static const CIcon& toggle0();
    static const CIcon& toggle1();
    static const CIcon& input();
    static const CIcon& unknown();
    static const CIcon& logo();

    bool operator==(const CIcon& other) const { return this == &other; }

    CIcon(const CIcon&) = delete;
    CIcon& operator=(const CIcon&) = delete;
    CIcon(std::optional<QString> a1, std::optional<QString> a2, QString n, int c, bool in,
          std::optional<QString> g1 = std::nullopt, std::optional<QString> g2 = std::nullopt);
};
