#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "cards/TransportGlyph.h"
#include "link/ModuleReach.h"

class ModuleVM;
class QHBoxLayout;

// What a glyph of the strip reports: nothing wrong, or a road that is configured but failing.
enum class LinkTone { normal, warning };

// One glyph of the strip before it is coloured.
struct LinkGlyph {
    GlyphKind kind = GlyphKind::wifi;
    int level = 0;
    bool active = true;
    GlyphFault fault = GlyphFault::none;
    LinkTone tone = LinkTone::normal;

    bool operator==(const LinkGlyph& other) const = default;
};

// The trailing chip: none, the direct-link glyph, the "Unreachable" pill or, for a reachable module
// whose values are last known (a road reconnected and its state is being fetched again, or the link
// has not yet had its first chance to connect), the "Last known" pill.
enum class LinkChip { none, localPeers, unreachable, lastKnown };

// The content of the strip for one build.
struct LinkStatusView {
    std::vector<LinkGlyph> glyphs;
    LinkChip chip = LinkChip::none;
    // Why the module is unreachable, in the user's words (the "Unreachable" pill's tooltip).
    QString cause;
    bool isEmpty() const { return glyphs.empty() && chip == LinkChip::none; }
    bool operator==(const LinkStatusView& other) const = default;
};

// The facts of the module-link hub the strip reads.
using LinkStripFacts = ModuleRoadFacts;

// The link-status strip of a module: one row of transport glyphs (Ethernet, access point, Wi-Fi,
// cellular, cloud) and a trailing chip, as one rounded tap target that opens the connectivity sheet.
// It sends and changes nothing. It follows the hub's connectivity revision of the module and the
// backend status; its parent rebuilds it with a new view model after each refresh of the list.
class DeviceLinkStatus final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DeviceLinkStatus)

public:
    static constexpr int kGlyphSize = 16;
    static constexpr int kChipGlyphSize = 14;
    // The screen the strip opens, with the value "mid".
    static constexpr const char* kSheetScreen = "showDeviceConnectivitySheet";

    explicit DeviceLinkStatus(std::shared_ptr<const ModuleVM> module, QWidget* parent = nullptr);

    // The strip of a module for the given hub facts.
    static LinkStatusView compute(const ModuleVM& module, const LinkStripFacts& facts);
    // The hub's facts now (ModuleReach::now).
    static LinkStripFacts hubFacts(const QString& mid);

    // The link warning colour of the theme in use.
    static QColor warningColor();
    static QColor normalColor();

    const LinkStatusView& view() const { return _view; }
    void setModule(std::shared_ptr<const ModuleVM> module);
    // Builds again from the hub's facts now.
    void rebuild();
    // Lays out the given content.
    void applyView(LinkStatusView view);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void observeHub();
    void openSheet();

    std::shared_ptr<const ModuleVM> _module;
    LinkStatusView _view;
    QHBoxLayout* _row;
    QPointer<QObject> _revision;
    bool _observesBackend = false;
};
