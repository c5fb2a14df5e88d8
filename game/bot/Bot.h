// A bot that plays the game through the touch screen only, as a player's finger would: it holds
// the finger down, drags sideways towards clue pickups and away from bad ones, and in the line-up
// steers into the arrest gate of the suspect that matches what a player could know (the sketch of
// the culprit and the traits shown on each suspect). It reads what is visible in the world and
// never the culprit's record.
#pragma once
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Random.h"

namespace engine {
class World;
class ScriptedFinger;
class Transform;
class GameObject;
}  // namespace engine
class CoreController;
class CharacterDescription;
class SketchScene;
class Player;

namespace bot {

// Names of the traits a character shows right now (its trait objects that are visible).
std::vector<std::string> VisibleTraits(const CharacterDescription& c);

// Which places of a line-up fit a sketch: those showing every trait the sketch shows.
std::vector<size_t> FittingSuspects(const std::vector<std::string>& sketch,
                                    const std::vector<std::vector<std::string>>& suspects);

// A polyline with its arc length, for locating things along the track and across it.
class TrackFrame {
 public:
  void Reset(const std::vector<engine::Vector3>& path);
  bool empty() const { return points_.size() < 2; }
  struct Where {
    float along = 0;    // distance along the track from its start
    float across = 0;   // signed distance to the right of the track
  };
  // How a search ended: the segments it looked at and the nearest one (the first at the smallest
  // distance), so that a search of the same point from another hint looks only at what is new.
  struct Found {
    size_t first = 0, end = 0;  // the segments searched
    size_t best = 0;
    float distance = INFINITY;  // square ground distance to the nearest segment
    float t = 0.f;              // where along it
  };
  // Nearest point of the track, searched from a hint segment forwards and a little backwards.
  Where Locate(const engine::Vector3& p, size_t& hint, float window) const;
  Where Locate(const engine::Vector3& p, size_t& hint, float window, Found& found) const;
  // The same answer as Locate, for the point `found` was last searched for (from any hint):
  // only the segments the new search holds and that one did not are looked at.
  Where Relocate(const engine::Vector3& p, size_t& hint, float window, Found& found) const;
  float length() const { return cumulative_.empty() ? 0.f : cumulative_.back(); }

 private:
  std::vector<engine::Vector3> points_;
  std::vector<float> cumulative_;
  // Each segment's run across the ground (Y left out) and its square length, worked out once:
  // every look at a pickup goes through a few dozen of them.
  struct Segment {
    engine::Vector3 a;  // its start
    engine::Vector3 ab;
    float len2;
  };
  std::vector<Segment> segments_;
  std::vector<size_t> firsts_;  // the first segment a search from each segment looks at
  // The last window end worked out for a few window lengths (a search's own answer, kept).
  struct WindowEnd {
    bool known = false;
    size_t hint = 0;
    float window = 0;
    size_t end = 0;
  };
  mutable std::array<WindowEnd, 4> windowEnds_;
  mutable size_t nextWindowEnd_ = 0;
  // The ground box (X and Z) of each run of kBlock segments: a search skips the runs that cannot
  // hold a nearer point than it already has. The track is smoothed into many short segments.
  static constexpr size_t kBlock = 8;
  struct Box {
    float minX, minZ, maxX, maxZ;
  };
  std::vector<Box> blocks_;
  [[gnu::always_inline]] inline float SegmentDistance(size_t i, const engine::Vector3& p, float& t) const;
  float BoxDistance(size_t block, const engine::Vector3& p) const;
  // The segments a search from `hint` looks at (the hint clamped to the track).
  void Window(size_t& hint, float window, size_t& first, size_t& end) const;
  Where At(const engine::Vector3& p, const Found& found) const;
  void Nearer(const engine::Vector3& p, size_t from, size_t to, Found& found) const;
};

class Bot {
 public:
  Bot(engine::World& world, engine::ScriptedFinger& finger);

  // A new level is ready behind the main menu: the bot's finger goes down at `start` (on the play
  // control, which starts the game as it is pressed) and runs on from there.
  void BeginLevel(CoreController& core, int32_t seed, engine::Vector2 start);
  // After a revive: the finger goes down again where it was and the run goes on.
  void Resume();
  // Called before every frame: decides where the finger is during the next frame.
  void Tick();
  // The level is over: the finger is lifted.
  void EndLevel();

  // What the bot decided in the line-up (for reports): the place it went for, and how many fit.
  int chosenPlace() const { return chosen_; }
  int fittingCount() const { return fitting_; }
  // Writes what the bot sees and decides in the line-up to stderr.
  bool trace = false;
  // A scripted loss: the bot arrests a suspect who does not fit what it knows (or nobody, when
  // every one fits), for a game over on purpose.
  bool arrestWrong = false;

 private:
  struct Item {
    float along, across;
    bool good;
  };
  struct Place {
    engine::Ref<engine::GameObject> object;
    float along = 0;          // where its gates are
    float arrestAcross = 0;
    float releaseAcross = 0;
  };
  void ScanPickups();
  bool UpdateLineup();
  float PlanAcross(float playerAlong, float current);
  void Steer(float targetAcross);

  engine::World& world_;
  engine::ScriptedFinger& hand_;  // the finger it plays with
  CoreController* core_ = nullptr;
  engine::Ref<Player> player_;
  engine::Random random_{0};
  TrackFrame track_;
  std::vector<float> sectionStarts_;  // along-distance where each section begins
  std::vector<engine::Ref<engine::GameObject>> sections_;
  std::vector<Item> items_;
  struct Weighed {
    float across, w, reach;
    bool good;
    bool outOfReach;  // a good one too far to swerve to from where the player is
  };
  std::vector<Weighed> weighed_;  // the items ahead, as the lane choice weighs them
  std::vector<std::pair<engine::Transform*, bool>> found_;
  // The pickups of each section (good or bad), as the last walk through it found them: walked
  // again only after the world's live tree changed (hierarchy, objects switched on or off).
  // Each keeps where it was last located, and from which hint: most pickups stand still and the
  // player's segment changes only now and then, so most scans locate nothing again.
  struct KnownPickup {
    engine::Ref<engine::Transform> transform;
    bool good = false;
    bool located = false;
    engine::Vector3 position{0.f};
    size_t hint = 0;
    TrackFrame::Where where;
    TrackFrame::Found found;
  };
  struct SectionPickups {
    uint64_t version = 0;
    bool known = false;
    std::vector<KnownPickup> items;
  };
  std::vector<SectionPickups> sectionPickups_;
  std::vector<Place> places_;
  size_t playerHint_ = 0;
  engine::Vector3 playerPosition_{0.f};  // where the player was located this frame
  TrackFrame::Found playerFound_;
  int frame_ = 0;
  bool down_ = false;
  engine::Vector2 finger_{0.f};
  float speed_ = 10.f;
  float lateralSpeed_ = 10.f;
  float maxAcross_ = 2.5f;
  float plannedAcross_ = 0.f;
  float lastAlong_ = 0.f;
  bool lineupDecided_ = false;
  int chosen_ = -1;
  int fitting_ = 0;
};

}  // namespace bot
