// SocialAnalytics: starts the social network's SDK when the scene loads and
// logs an app activation once it is ready, and again each time the app
// comes back from the background.
#pragma once

#include "engine/core/Component.hpp"

namespace game {

class SocialAnalytics : public engine::Component {
 public:
  // The app went to the background (true) or came back (false).
  void OnApplicationPause(bool p_paused);

 protected:
  void Awake() override;
};

}  // namespace game
