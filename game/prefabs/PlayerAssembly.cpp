/*
 * Builds the player from PlayerData: collider, animator, movement, combat, money and power-ups.
 * PreparePlayerAssembly must run first, because it registers the tinted burst templates that
 * PowerUps looks up by name. Effect names pass through Template, which turns an unknown one into a
 * log line and a null, so a wrong name costs that effect and not the whole player. The body's
 * "Model" child has to exist before AssemblePlayer, which collects its renderers.
 */
#include "game/prefabs/PlayerAssembly.hpp"

#include <set>
#include <string>

#include "engine/anim/Animator.hpp"
#include "engine/core/DataReader.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CharacterController.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "game/data/AssetFolder.hpp"
#include "game/data/PlayerData.hpp"
#include "game/player/MoneyGetter.hpp"
#include "game/player/PlayerCombat.hpp"
#include "game/player/PlayerController.hpp"
#include "game/player/PowerUpManager.hpp"
#include "game/prefabs/PrefabParts.hpp"

namespace game {

namespace {

using engine::GameObject;

// The template `name` that data/player's `field` names ("effects.runDust",
// "powerUps[0].powerUpFX"), or none with one error line per field and run.
const engine::Prefab* Template(const std::string& name, const std::string& field) {
  // An empty name is a valid choice of no effect, so it is not reported.
  if (name.empty()) return nullptr;
  if (const engine::Prefab* p = engine::PrefabCatalogue::Find(name)) return p;
  static std::set<std::string> reported;
  // The key joins field and name, so the same wrong name in two fields gives two lines.
  if (reported.insert(field + "=" + name).second) {
    // With start position 0, rfind only tests the prefix: "powerUps[0].powerUpFX" blames the
    // power-up data, "effects.runDust" the player data.
    const bool powerUps = field.rfind("powerUps", 0) == 0;
    engine::LogDataError(engine::DataError(powerUps ? PowerUpDataPath() : PlayerDataPath(), field,
                                           "the name of a registered template",
                                           ", got \"" + name + "\""));
  }
  return nullptr;
}

// The one place that forms the key, so that registering in PreparePlayerAssembly and finding in
// PowerUps agree. A power-up named "Phantom" gives "PhantomBurst"; two with the same name would
// share one key.
std::string BurstName(const PowerUpData& p) {
  return p.powerUpName + "Burst";
}

// A copy of `name` under `parent` named `childName`, or none.
GameObject* TemplateChild(GameObject& parent, const std::string& name, const char* childName,
                          const std::string& field) {
  const engine::Prefab* prefab = Template(name, field);
  if (!prefab) return nullptr;
  GameObject& o = parent.scene().Instantiate(*prefab, &parent.transform());
  o.SetName(childName);
  return &o;
}

// A power-up's add-on: its visual and its volumes, switched off.
GameObject& Addon(GameObject& root, const AddonData& a, const std::string& field) {
  GameObject& addon = Child(root, a.name.c_str());
  // The result is ignored on purpose: without a visual the add-on still gets its volumes.
  TemplateChild(addon, a.templateName, "Visual", field);
  for (const AddonVolume& v : a.volumes) {
    GameObject& volume = Child(addon, v.tag.c_str());
    volume.SetTag(v.tag);
    volume.AddComponent<engine::BoxCollider>(v.size, v.center, true);
  }
  addon.SetActive(false);
  return addon;
}

// Gives the path shown in error lines: index 1 and "powerUpFX" make "powerUps[1].powerUpFX".
std::string RecordField(std::size_t i, const char* field) {
  return "powerUps[" + std::to_string(i) + "]." + field;
}

// Keeps the order of the data. It also creates the add-on objects under the root, so each call
// adds another set.
std::vector<PowerUp> PowerUps(GameObject& root, const PlayerData& d) {
  std::vector<PowerUp> out;
  for (std::size_t i = 0; i < d.powerUps.size(); ++i) {
    const PowerUpData& p = d.powerUps[i];
    PowerUp u;
    u.powerUpName = p.powerUpName;
    u.duration = p.duration;
    u.animationType = p.animationType;
    u.movementSpeedChange = p.movementSpeedChange;
    u.cameraFOVChange = p.cameraFOVChange;
    u.specialMaterials = p.specialMaterials;
    for (std::size_t k = 0; k < p.characterAddons.size(); ++k) {
      // For i = 0 and k = 1 this reads "powerUps[0].characterAddons[1].template".
      const std::string field =
          RecordField(i, "characterAddons[") + std::to_string(k) + "].template";
      u.characterAddons.emplace_back(Addon(root, p.characterAddons[k], field));
    }
    // Template checks that the plain effect exists and reports it if not, but what is stored is
    // the tinted burst. Without the check, a burst that builds nothing would be kept.
    if (!p.powerUpFX.empty() && Template(p.powerUpFX, RecordField(i, "powerUpFX")))
      u.powerUpFX = engine::PrefabCatalogue::Find(BurstName(p));
    u.temporaryLayer = p.temporaryLayer;
    out.push_back(std::move(u));
  }
  return out;
}

// The body's renderers whose materials power-ups swap (not the alert mark).
std::vector<engine::Ref<engine::MeshRenderer>> BodyRenderers(GameObject& root) {
  std::vector<engine::Ref<engine::MeshRenderer>> out;
  engine::Transform* model = root.transform().Find("Model");
  if (!model) return out;
  for (engine::MeshRenderer* r :
       model->gameObject().GetComponentsInChildren<engine::MeshRenderer>(true)) {
    if (r->gameObject().name() != "AlertMark") out.emplace_back(*r);
  }
  return out;
}

// Null when the name is empty or unknown, or when the template holds no particle system, so
// callers test the result before storing it.
engine::ParticleSystem* EffectChild(GameObject& root, const std::string& name, const char* child,
                                    const std::string& field) {
  GameObject* fx = TemplateChild(root, name, child, field);
  auto* ps = fx ? fx->GetComponentInChildren<engine::ParticleSystem>(true) : nullptr;
  if (ps) ps->settings.playOnAwake = false;  // its behaviour plays it
  return ps;
}

void AddMovement(GameObject& root, const PlayerData& d) {
  auto& move = root.AddComponent<PlayerController>();
  move._turnSpeed = d.turnSpeed;
  move._jumpForce = d.jumpForce;
  move._baseSpeed = d.baseSpeed;
  move._alertSpeedMultiplier = d.alertSpeedMultiplier;
  move._groundLevel = d.groundLevel;
  // Turns layer numbers into mask bits: layers 0 and 3 add 1 and 8.
  for (int layer : d.groundLayers) move._groundLayer |= 1u << layer;
  if (auto* dust = EffectChild(root, d.runDust, "RunDust", "effects.runDust")) move._runFX = dust;
}

}  // namespace

void PreparePlayerAssembly(const PlayerData& data) {
  for (auto [a, b] : data.ignoreLayerPairs) engine::Physics::IgnoreLayerCollision(a, b);
  for (std::size_t i = 0; i < data.powerUps.size(); ++i) {
    const PowerUpData& p = data.powerUps[i];
    if (p.powerUpFX.empty()) continue;
    // The burst in the power-up's colour; its template is found when it plays.
    engine::PrefabCatalogue::Register(
        BurstName(p), [fx = p.powerUpFX, color = p.fxColor,
                       field = RecordField(i, "powerUpFX")](GameObject& root) {
          const engine::Prefab* burst = Template(fx, field);
          if (!burst) return;
          // Builds straight into this root, so the emitters recoloured below belong to this burst
          // and the plain template is unaffected.
          burst->build(root);
          for (auto* ps : root.GetComponentsInChildren<engine::ParticleSystem>(true)) {
            // Each emitter keeps its own opacity.
            const engine::Vec4 tint(color.x, color.y, color.z, ps->settings.color.w);
            ps->settings.color = tint;
            // The material is shared and const, so a copy is changed and assigned back. An emitter
            // without one starts from the default material.
            engine::Material m = ps->material ? *ps->material : engine::Material{};
            m.color = engine::Vec4(tint.x, tint.y, tint.z, m.color.w);
            // An unlit material also glows in the tint: a colour of (1, 0.5, 0) gives an emission
            // of (0.8, 0.4, 0).
            if (m.unlit) m.emission = engine::Vec3(tint) * 0.8f;
            ps->material = std::make_shared<const engine::Material>(m);
          }
        });
  }
}

void AssemblePlayer(GameObject& root, const PlayerData& d) {
  root.SetTag("Player");
  root.SetLayer(kPlayerLayer);
  // The centre is half the height above the root, so the body stands on the root's origin: a
  // height of 1.8 puts it at 0.9.
  auto& body = root.AddComponent<engine::CharacterController>(
      d.bodyRadius, d.bodyHeight, engine::Vec3(0, 0.5f * d.bodyHeight, 0));
  body.SetStepOffset(d.stepOffset);
  root.AddComponent<engine::Animator>(engine::AnimatorController::Load(DataPath(d.animator)));
  AddMovement(root, d);
  auto& combat = root.AddComponent<PlayerCombat>();
  combat._maxHealth = d.maxHealth;
  // Water and money effects are kept as templates, unlike the run dust and power-out effects,
  // which become children of the player at once.
  combat._waterFX = Template(d.waterSplash, "effects.waterSplash");
  root.AddComponent<MoneyGetter>()._moneyFX = Template(d.moneyBurst, "effects.moneyBurst");
  auto& powerUps = root.AddComponent<PowerUpManager>();
  powerUps._allPowerUps = PowerUps(root, d);
  // Add-ons hang from the root and not from "Model", so their visuals stay out of this list.
  powerUps._characterRend = BodyRenderers(root);
  if (auto* out = EffectChild(root, d.powerOut, "PowerOut", "effects.powerOut"))
    powerUps._powerOutFX = out;
}

}  // namespace game
