// CarefulBot: plays like a careful player. It frees the hostages nearest
// first, then makes for the exit's finish. Its way runs through the rooms'
// doors, dearer through rooms a guard watches, and along the navigation
// mesh within them; it holds back while the next steps would enter a
// guard's fan and steps out of one that sweeps over it. Once the alarm is up
// it runs for the finish, keeping clear of the boss's blows (its smash
// around it, its strike ahead of it) in a boss level's arena, and passes the
// boss asleep out of its smash's reach.
// While a power-up lasts it plays to it: through walls it breaks or passes
// in a straight line over the floor, after a near guard its water jet
// reaches, past fans that cannot see it. It takes a pickup that is near or
// on its way, or one within reach while a guard blocks it, and none while a
// power-up lasts (the game refuses it).
#pragma once

#include <limits>
#include <optional>
#include <vector>

#include "game/bot/Bot.hpp"

namespace game {

class CarefulBot final : public Bot {
 public:
  using Bot::Bot;

  // Designer-like tuning of its caution.
  float lookAhead = 0.9f;      // units ahead that must stay out of sight
  float margin = 0.3f;         // units (and 12 x degrees) kept from a fan's edge
  float patience = 4.0f;       // seconds of waiting before a way round is sought
  float boldAfter = 16.0f;     // seconds of waiting for one goal before going anyway
  float replanEvery = 0.25f;   // seconds

 protected:
  engine::Vec2 Steer(const LevelSight& sight, float dt) override;
  void NewLevel() override;

 private:
  enum class Goal { Hostage, Pickup, Finish, Guard };
  // What the power-up the player wears lets it do, by its name.
  struct Powers {
    bool straight = false;     // walls are no obstacle: they break or let it through
    bool hunts = false;        // it kills guards from afar: none blocks it, a near one is chased
    bool unseen = false;       // no guard (nor hostage) notices it
    bool fansBlind = false;    // only a guard's nearness gives it away
    bool stillHidden = false;  // a fan does not see it standing still
  };
  static Powers PowersOf(const LevelSight& sight);
  // A goal and the cost of the way there.
  struct Choice {
    Goal kind = Goal::Finish;
    engine::Vec3 point{0, 0, 0};
    int room = -1;
    float cost = std::numeric_limits<float>::infinity();
    bool straight = false;  // over the floor, through the walls
  };
  // The game slows a stick pushed on both axes (0.6), so the bot pushes
  // along one axis at a time: the nearer one, or by turns in the ratio of
  // the way's two parts.
  engine::Vec2 AlongAxes(engine::Vec2 want);
  // The stick the goal and the guards ask for, before any unsticking.
  engine::Vec2 Want(const LevelSight& sight, float dt);
  // What may give it away now.
  LevelSight::Threats Watching(const LevelSight& sight) const;
  void Plan(const LevelSight& sight);
  // The goal among the hostages, the pickups and the finish; a near guard
  // while it hunts.
  Choice Choose(const LevelSight& sight) const;
  Choice Reach(const LevelSight& sight, engine::Vec3 point, Goal kind) const;
  // The straight way to `to` lies over the floor and ends within the power-up's time.
  bool StraightWay(const LevelSight& sight, engine::Vec3 to) const;
  // Costs of the way from `from` to every room (Dijkstra over the doors).
  void Costs(const LevelSight& sight, int from);
  // A point to pass and the room it leads into (-1: none).
  struct Waypoint {
    engine::Vec3 at{0, 0, 0};
    int into = -1;
    bool straight = false;  // made for in a straight line, not along the mesh
  };
  std::vector<Waypoint> Route(const LevelSight& sight, int from, int to) const;
  // A point beside the boss that the straight way to the finish passes
  // by, if it would pass too near.
  std::optional<engine::Vec3> PastTheBoss(const LevelSight& sight) const;
  // Makes the way into the next waypoint's room dearer for `seconds`.
  void Avoid(float seconds);
  engine::Vec3 Heading(const LevelSight& sight, const Waypoint& target) const;
  // The step that frees a body held while pushing `want`; zero when none.
  engine::Vec3 UnstickStep(const LevelSight& sight, engine::Vec3 want);
  // A step out of sight, as near `wanted` as may be; zero when none.
  engine::Vec3 Escape(const LevelSight& sight, engine::Vec3 wanted,
                      LevelSight::Threats threats) const;

  std::vector<Waypoint> way_;  // the goal last
  Goal goal_ = Goal::Finish;
  engine::Vec3 goalPoint_{0, 0, 0};
  std::vector<float> cost_;
  std::vector<int> previous_;
  std::vector<float> blockedUntil_;  // by room: seconds of play
  float clock_ = 0;                  // seconds of play
  float sincePlan_ = 1e9f;
  float waited_ = 0;      // at the current waypoint
  float waitedGoal_ = 0;  // for the current goal
  float boldUntil_ = 0;
  float noStraightUntil_ = 0;  // a straight way ran into something that holds
  Powers powers_;
  // Progress while the stick is pushed, and the step that frees a body held fast.
  float watched_ = 0;
  engine::Vec3 watchedFrom_{0, 0, 0};
  engine::Vec3 unstick_{0, 0, 0};
  float unstickUntil_ = 0;
  float unstickSide_ = 1;
  int unsticks_ = 0;
  engine::Vec2 owed_{0, 0};  // the staircase's debt to each axis
};

}  // namespace game
