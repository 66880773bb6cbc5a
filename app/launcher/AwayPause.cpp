/*
 * Acts only when the away state changes, so Update can run every frame. Leave notes which pause it
 * used, the session's or the time scale, and Return undoes just that one. The destructor does the
 * same if the window is still away.
 */
#include "app/launcher/AwayPause.hpp"

#include "engine/audio/Audio.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/Time.hpp"
#include "game/session/GameManager.hpp"
#include "game/ui/SocialAnalytics.hpp"

namespace game {

void AwayPause::Update(bool away) {
  if (away == away_) return;
  away_ = away;
  engine::Audio::SetPaused(away);
  if (away)
    Leave();
  else
    Return();
  if (engine::SceneManager* scenes = engine::SceneManager::Active(); scenes && scenes->hasScene())
    if (auto* social = scenes->scene().FindObjectOfType<SocialAnalytics>())
      social->OnApplicationPause(away);
}

AwayPause::~AwayPause() {
  if (!away_) return;
  engine::Audio::SetPaused(false);
  Return();
}

void AwayPause::Leave() {
  GameManager* session = GameManager::Singleton.get();
  if (session && session->isPlaying) {
    session->TogglePause();
    pausedLevel_ = session;
    return;
  }
  savedTimeScale_ = engine::Time::timeScale();
  engine::Time::SetTimeScale(0);
  pausedTime_ = true;
}

void AwayPause::Return() {
  // A session already playing again is left alone, since TogglePause would pause it.
  if (GameManager* session = pausedLevel_.get(); session && !session->isPlaying)
    session->TogglePause();
  pausedLevel_.reset();
  if (pausedTime_) engine::Time::SetTimeScale(savedTimeScale_);
  pausedTime_ = false;
}

}  // namespace game
