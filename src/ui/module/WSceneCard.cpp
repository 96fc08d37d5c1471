/*
 * Shows one scene as a card: an icon avatar and a one-line title inside an AppCard, and the card
 * reacts to taps only when a tap action is given. module_page::sceneIsActive, checked against the
 * module, decides whether the scene is active. That state sets the avatar's state, its object name
 * and the glyph colour. setScene works this out again for a new scene or module and updates only
 * what changed.
 */
#include "module/WSceneCard.h"

#include <QHBoxLayout>

#include "cards/OneLineLabel.h"
#include "models/ModulePageLogic.h"
#include "models/ModuleVM.h"
#include "module/ModuleKit.h"
#include "theme/AppTheme.h"
#include "theme/M3Colors.h"
#include "wids/AppCard.h"
#include "wids/Glyph.h"
#include "wids/LanguageFollower.h"

namespace {

QColor iconColorOf(bool active) {
    // Active icons take the on-primary-container colour, and inactive ones take the primary colour
    // at 55% opacity.
    return active ? AppTheme::color(AppTheme::scheme().onPrimaryContainer)
                  : module_kit::withAlpha(module_kit::primary(), 0.55);
}

QString nameOf(const SceneM& scene) {
    // A missing or empty name becomes "Scene" plus the id: id 3 gives "Scene 3", and a missing id
    // gives "Scene 0".
    return scene.name && !scene.name->isEmpty()
               ? *scene.name
               : WSceneCard::tr("Scene") + QLatin1Char(' ') + QString::number(scene.id.value_or(0));
}

}  // namespace

WSceneCard::WSceneCard(SceneM scene, std::shared_ptr<const ModuleVM> module, std::function<void()> onTap,
                       QWidget* parent)
    : QWidget(parent),
      _scene(std::move(scene)),
      _active(module && module_page::sceneIsActive(_scene, *module)),
      _onTap(std::move(onTap)) {
    setObjectName(QStringLiteral("scene-card-%1").arg(_scene.id.value_or(0)));
    _glyph = new Glyph(QStringLiteral("auto_awesome"), 24, iconColorOf(_active));
    auto* avatar = new AppIconAvatar(_glyph, SchemeTone::primary, _active);
    avatar->setObjectName(_active ? QStringLiteral("on") : QStringLiteral("off"));
    _avatar = avatar;

    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(avatar, 0, Qt::AlignVCenter);
    _title = new OneLineLabel;
    // An unnamed scene's title is the program's own, with its number.
    followLanguage(_title, [this] { _title->setFullText(nameOf(_scene)); });
    _title->setFont(module_kit::font(15, QFont::Bold));
    module_kit::setTextColor(_title, module_kit::onSurface());
    row->addWidget(_title, 1);

    AppCard::Args args;
    // Without a tap action the card is given no onTap.
    if (_onTap) args.onTap = [this] { tap(); };
    auto* card = new AppCard(content, args);
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(card);
    // Only the height is fixed here; the width expands to what a wrap or grid gives it.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Fixes both width and height to the row size computed from the window width, overriding the
// expanding width set in the constructor.
void WSceneCard::sizeForRow(int windowWidth) { setFixedSize(module_page::sceneCardRowSize(windowWidth)); }

void WSceneCard::setScene(SceneM scene, const std::shared_ptr<const ModuleVM>& module) {
    _scene = std::move(scene);
    const bool active = module && module_page::sceneIsActive(_scene, *module);
    // The avatar and glyph are touched only when the active state flips.
    if (active != _active) {
        _active = active;
        _avatar->setActive(active);
        _avatar->setObjectName(active ? QStringLiteral("on") : QStringLiteral("off"));
        _glyph->setColor(iconColorOf(active));
    }
    const QString name = nameOf(_scene);
    if (name != _title->fullText()) _title->setFullText(name);
    // The object name is set again because the new scene may carry another id.
    setObjectName(QStringLiteral("scene-card-%1").arg(_scene.id.value_or(0)));
}

QString WSceneCard::title() const { return _title->fullText(); }

void WSceneCard::tap() {
    if (_onTap) _onTap();
}
