/*
 * Links a node to its neighbours once, through a single overlap query.
 */
#include "game/maze/Node.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"

namespace game {

void Node::Start() {
  const float radius = transform().localScale().x + 1.0f;
  for (engine::Collider* c :
       engine::Physics::OverlapSphere(scene(), transform().position(), radius, engine::kAllLayers,
                                      engine::QueryTriggers::Collide)) {
    // The sphere also reaches this object's own collider; without the skip a lone node would link
    // to itself and never be removed.
    if (&c->gameObject() == &gameObject()) continue;
    if (Node* n = c->gameObject().GetComponent<Node>()) Neighbors.emplace_back(n);
  }
  if (Neighbors.empty()) scene().Destroy(gameObject());
}

}  // namespace game
