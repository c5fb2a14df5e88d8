// The bot: reads the track, the pickups on it, the sketch and the suspects the way a player sees
// them, and answers with finger moves on the headless screen.
#include "game/bot/Bot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/GameObject.h"
#include "engine/ScriptedFinger.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "game/core/CoreController.h"
#include "game/core/GameDefs.h"
#include "game/player/Player.h"
#include "game/player/SwerveXInput.h"
#include "game/suspects/CharacterDescription.h"
#include "game/suspects/ArrestTrigger.h"
#include "game/suspects/EndGame.h"
#include "game/suspects/ReleaseTrigger.h"
#include "game/suspects/Pickups.h"
#include "game/suspects/SketchScene.h"
#include "game/track/Section.h"

namespace bot {

using engine::Vector3;

namespace {
constexpr float kLookAhead = 16.f;     // how far ahead pickups are weighed
constexpr float kHitRadius = 0.95f;    // pickup sphere plus the character's capsule
constexpr int kScanEvery = 4;          // frames between two looks at the pickups
constexpr float kMaxDragPerFrame = 70.f;  // pixels: a quick but human swipe
}  // namespace

std::vector<std::string> VisibleTraits(const CharacterDescription& c) {
  std::vector<std::string> out;
  for (auto& d : c.descriptionInstanceList) {
    engine::GameObject* go = d.toActivate.get();
    if (!go || !go->activeInHierarchy()) continue;
    if (std::find(out.begin(), out.end(), d.name) == out.end()) out.push_back(d.name);
  }
  return out;
}

std::vector<size_t> FittingSuspects(const std::vector<std::string>& sketch,
                                    const std::vector<std::vector<std::string>>& suspects) {
  std::vector<size_t> fit;
  for (size_t i = 0; i < suspects.size(); ++i) {
    bool all = true;
    for (auto& t : sketch)
      if (std::find(suspects[i].begin(), suspects[i].end(), t) == suspects[i].end()) { all = false; break; }
    if (all) fit.push_back(i);
  }
  return fit;
}

// ---------------------------------------------------------------- track

void TrackFrame::Reset(const std::vector<Vector3>& path) {
  points_.clear();
  cumulative_.clear();
  for (auto& p : path)
    if (points_.empty() || engine::SqrMagnitude(p - points_.back()) > 1e-8f) points_.push_back(p);
  float s = 0;
  for (size_t i = 0; i < points_.size(); ++i) {
    if (i > 0) s += glm::length(points_[i] - points_[i - 1]);
    cumulative_.push_back(s);
  }
  segments_.clear();
  for (size_t i = 0; i + 1 < points_.size(); ++i) {
    Vector3 ab = points_[i + 1] - points_[i];
    ab.y = 0;
    segments_.push_back({points_[i], ab, glm::dot(ab, ab)});
  }
  // where a search from each segment starts: a little behind it
  firsts_.clear();
  for (size_t hint = 0; hint < segments_.size(); ++hint) {
    size_t first = hint;
    while (first > 0 && cumulative_[hint] - cumulative_[first] < 3.f) --first;
    firsts_.push_back(first);
  }
  for (auto& w : windowEnds_) w = WindowEnd{};
  nextWindowEnd_ = 0;
  blocks_.clear();
  for (size_t i = 0; i < segments_.size(); ++i) {
    const Vector3& a = points_[i];
    const Vector3& b = points_[i + 1];
    Box seg{std::min(a.x, b.x), std::min(a.z, b.z), std::max(a.x, b.x), std::max(a.z, b.z)};
    if (i % kBlock == 0) {
      blocks_.push_back(seg);
      continue;
    }
    Box& box = blocks_.back();
    box = {std::min(box.minX, seg.minX), std::min(box.minZ, seg.minZ), std::max(box.maxX, seg.maxX),
           std::max(box.maxZ, seg.maxZ)};
  }
}

// The square ground distance from p to segment i, and where along it the nearest point is.
float TrackFrame::SegmentDistance(size_t i, const Vector3& p, float& t) const {
  const Segment& s = segments_[i];
  Vector3 ap = p - s.a;
  ap.y = 0;
  t = s.len2 > 0 ? engine::Clamp01(glm::dot(ap, s.ab) / s.len2) : 0.f;
  Vector3 q = ap - s.ab * t;
  return glm::dot(q, q);
}

float TrackFrame::BoxDistance(size_t block, const Vector3& p) const {
  const Box& b = blocks_[block];
  float dx = std::max(0.f, std::max(b.minX - p.x, p.x - b.maxX));
  float dz = std::max(0.f, std::max(b.minZ - p.z, p.z - b.maxZ));
  return dx * dx + dz * dz;
}

void TrackFrame::Window(size_t& hint, float window, size_t& first, size_t& end) const {
  const size_t n = points_.size() - 1;  // segments
  hint = std::min(hint, n - 1);
  // start a little behind the hint: the thing may sit on a segment the player has just left
  first = firsts_[hint];
  // the segment after the hint's is always looked at, however long the hint's own segment is;
  // the window ends at the first segment that starts beyond it (the distances only grow). The
  // searches come from a few hints and windows at a time: the last ends are kept.
  WindowEnd* kept = nullptr;
  for (WindowEnd& w : windowEnds_)
    if (w.known && w.window == window) kept = &w;
  if (kept && kept->hint == hint) {
    end = kept->end;
    return;
  }
  if (!kept) {
    kept = &windowEnds_[nextWindowEnd_];
    nextWindowEnd_ = (nextWindowEnd_ + 1) % windowEnds_.size();
  }
  end = std::min(n, hint + 2);
  if (end < n) {
    const float from = cumulative_[hint + 1];
    end = static_cast<size_t>(std::partition_point(cumulative_.begin() + static_cast<std::ptrdiff_t>(end),
                                                   cumulative_.begin() + static_cast<std::ptrdiff_t>(n),
                                                   [&](float c) { return !(c - from > window); }) -
                              cumulative_.begin());
  }
  *kept = {true, hint, window, end};
}

// Segments [from, to) looked at for one nearer than `found`'s (ties go to the earlier segment).
void TrackFrame::Nearer(const Vector3& p, size_t from, size_t to, Found& found) const {
  for (size_t i = from; i < to; ++i) {
    float t;
    const float d = SegmentDistance(i, p, t);
    if (d < found.distance || (d == found.distance && i < found.best)) {
      found.distance = d;
      found.best = i;
      found.t = t;
    }
  }
}

TrackFrame::Where TrackFrame::At(const Vector3& p, const Found& found) const {
  Where best;
  if (!(found.distance < INFINITY)) return best;
  const size_t i = found.best;
  const Vector3& ab = segments_[i].ab;
  Vector3 ap = p - segments_[i].a;
  ap.y = 0;
  Vector3 q = ap - ab * found.t;
  float len = std::sqrt(segments_[i].len2);
  best.along = cumulative_[i] + found.t * len;
  Vector3 dir = len > 0 ? ab / len : Vector3(0, 0, 1);
  Vector3 right(dir.z, 0, -dir.x);  // right of the direction, Y up, left-handed
  best.across = glm::dot(q, right);
  return best;
}

TrackFrame::Where TrackFrame::Locate(const Vector3& p, size_t& hint, float window) const {
  Found found;
  return Locate(p, hint, window, found);
}

TrackFrame::Where TrackFrame::Locate(const Vector3& p, size_t& hint, float window, Found& found) const {
  found = Found{};
  if (points_.size() < 2) return Where{};
  size_t first, end;
  Window(hint, window, first, end);
  found.first = first;
  found.end = end;
  // The nearest segment is the first one at the smallest distance, in track order. The run whose
  // box is nearest is looked at first; its nearest segment bounds that distance, and a run whose
  // box is farther than the bound holds no segment as near. The margin covers the rounding of the
  // distances, so the answer is the one a look at every segment gives (ties go to the earlier).
  found.best = first;
  const size_t firstBlock = first / kBlock, lastBlock = (end - 1) / kBlock;
  size_t nearest = firstBlock;
  if (lastBlock > firstBlock) {
    float nearestD = INFINITY;
    for (size_t k = firstBlock; k <= lastBlock; ++k)
      if (float d = BoxDistance(k, p); d < nearestD) {
        nearestD = d;
        nearest = k;
      }
  }
  const size_t nearFrom = std::max(first, nearest * kBlock), nearTo = std::min(end, (nearest + 1) * kBlock);
  Nearer(p, nearFrom, nearTo, found);
  const float skipBeyond = found.distance * 1.001f + 1e-4f;
  for (size_t k = firstBlock; k <= lastBlock; ++k) {
    if (k == nearest || BoxDistance(k, p) > skipBeyond) continue;
    Nearer(p, std::max(first, k * kBlock), std::min(end, (k + 1) * kBlock), found);
  }
  hint = found.best;
  return At(p, found);
}

TrackFrame::Where TrackFrame::Relocate(const Vector3& p, size_t& hint, float window, Found& found) const {
  if (points_.size() < 2 || !(found.distance < INFINITY)) return Locate(p, hint, window, found);
  size_t first, end;
  Window(hint, window, first, end);
  // the last answer holds when it is still in the window and nothing new is nearer
  if (found.best < first || found.best >= end) return Locate(p, hint, window, found);
  const size_t before = found.first > first ? std::min(found.first, end) - first : 0;
  const size_t after = end > found.end ? end - std::max(found.end, first) : 0;
  if (before + after > 2 * kBlock) return Locate(p, hint, window, found);
  Nearer(p, first, first + before, found);
  Nearer(p, end - after, end, found);
  found.first = first;
  found.end = end;
  hint = found.best;
  return At(p, found);
}

// ---------------------------------------------------------------- bot

Bot::Bot(engine::World& world, engine::ScriptedFinger& finger) : world_(world), hand_(finger) {}

void Bot::BeginLevel(CoreController& core, int32_t seed, engine::Vector2 start) {
  core_ = &core;
  random_ = engine::Random(seed);
  player_ = core.CurrentPlayer.get();
  track_.Reset(core.path);
  playerHint_ = 0;
  frame_ = 0;
  items_.clear();
  places_.clear();
  lineupDecided_ = false;
  chosen_ = -1;
  fitting_ = 0;
  plannedAcross_ = 0;
  lastAlong_ = 0;
  // the player's tuning is what a player learns by feel: how fast it runs and swerves
  const CoreDef* def = core.def.get();
  if (def) {
    speed_ = std::max(0.1f, def->player.speed);
    lateralSpeed_ = std::max(0.5f, def->player.lateralMaxSpeed);
    maxAcross_ = std::max(0.f, def->player.maxLateralDelta);
  }
  // where each section of the track begins, to look for pickups only near the player
  sections_.clear();
  sectionStarts_.clear();
  sectionPickups_.clear();
  float s = 0;
  for (auto& ref : core.CurrentSections) {
    Section* sec = ref.get();
    if (!sec) continue;
    sections_.emplace_back(&sec->gameObject());
    sectionPickups_.emplace_back();
    sectionStarts_.push_back(s);
    TrackFrame f;
    f.Reset(sec->pathToEnd);
    s += f.length();
  }
  // the line-up's places and gates are part of the track and visible from afar
  for (EndGame* end : core.dynamicCont->gameObject().GetComponentsInChildren<EndGame>()) {
    for (SuspectCheck* place : end->gameObject().GetComponentsInChildren<SuspectCheck>()) {
      Place pl;
      pl.object = &place->gameObject();
      size_t hint = 0;
      if (auto* a = place->gameObject().GetComponentInChildren<ArrestTrigger>()) {
        auto w = track_.Locate(a->transform().position(), hint, 1e9f);
        pl.along = w.along;
        pl.arrestAcross = w.across;
      }
      hint = 0;
      if (auto* r = place->gameObject().GetComponentInChildren<ReleaseTrigger>()) {
        auto w = track_.Locate(r->transform().position(), hint, 1e9f);
        pl.releaseAcross = w.across;
        pl.along = std::max(pl.along, w.along);
      }
      places_.push_back(pl);
    }
  }
  std::sort(places_.begin(), places_.end(), [](const Place& a, const Place& b) { return a.along < b.along; });
  if (trace) {
    std::string line = "track " + std::to_string(track_.length()) + " sections:";
    for (size_t i = 0; i < sectionStarts_.size(); ++i)
      line += " " + (sections_[i] ? sections_[i]->name : std::string("?")) + "@" + std::to_string(sectionStarts_[i]);
    std::fprintf(stderr, "%s\n", line.c_str());
    for (auto& pl : places_)
      std::fprintf(stderr, "place %s at %.2f: arrest %.2f, release %.2f across\n",
                   pl.object ? pl.object->name.c_str() : "?", pl.along, pl.arrestAcross, pl.releaseAcross);
  }

  finger_ = start;
  hand_.TouchDown(finger_);
  down_ = true;
}

void Bot::Resume() {
  if (!core_) return;
  frame_ = 0;  // the touch-down is scripted for the next frame
  hand_.TouchDown(finger_);
  down_ = true;
}

void Bot::EndLevel() {
  if (trace) std::fprintf(stderr, "ended at %.2f along the track (of %.2f)\n", lastAlong_, track_.length());
  if (down_) hand_.TouchUp();
  down_ = false;
}

namespace {
// Pickups below an object, found by exact type (cheaper than a cast per component, and pickups
// are never subclassed); inactive objects hold nothing that can be touched.
void CollectPickups(engine::GameObject& go, std::vector<std::pair<engine::Transform*, bool>>& out) {
  if (!go.activeInHierarchy()) return;
  static const engine::TypeInfo& good = engine::TypeOf<GoodPickup>();
  static const engine::TypeInfo& bad = engine::TypeOf<BadPickup>();
  for (auto& c : go.components()) {
    const engine::TypeInfo* t = &c->type();
    if (t == &good) out.emplace_back(&go.transform(), true);
    else if (t == &bad) out.emplace_back(&go.transform(), false);
  }
  for (engine::Transform* child : go.transform().children()) CollectPickups(child->gameObject(), out);
}
}  // namespace

void Bot::ScanPickups() {
  items_.clear();
  Player* p = player_.get();
  if (!p) return;
  // the player was located at this place this frame, with a shorter look ahead
  size_t hint = playerHint_;
  float along = track_.Relocate(playerPosition_, hint, kLookAhead, playerFound_).along;
  // the section under the player and the next one hold everything within reach
  size_t k = 0;
  while (k + 1 < sectionStarts_.size() && sectionStarts_[k + 1] <= along) ++k;
  for (size_t i = k; i < sections_.size() && i <= k + 1; ++i) {
    engine::GameObject* sec = sections_[i].get();
    if (!sec) continue;
    SectionPickups& known = sectionPickups_[i];
    if (!known.known || known.version != world_.liveTreeVersion()) {
      found_.clear();
      CollectPickups(*sec, found_);
      // what was located before keeps its answer (the walk finds the pickups in the same order)
      std::vector<KnownPickup> items;
      items.reserve(found_.size());
      size_t j = 0;
      for (auto& [t, good] : found_) {
        size_t m = j;
        while (m < known.items.size() && known.items[m].transform.get() != t) ++m;
        if (m < known.items.size()) {
          items.push_back(known.items[m]);
          items.back().good = good;
          j = m + 1;
        } else {
          items.push_back({engine::Ref<engine::Transform>(t), good});
        }
      }
      known.items = std::move(items);
      known.version = world_.liveTreeVersion();
      known.known = true;
    }
    for (KnownPickup& item : known.items) {
      engine::Transform* t = item.transform.get();
      if (!t) continue;
      const Vector3 pos = t->position();
      // the same place searched from the same hint gives the same answer
      if (!item.located || item.position != pos) {
        size_t h = playerHint_;
        item.where = track_.Locate(pos, h, kLookAhead + 8.f, item.found);
        item.position = pos;
        item.hint = playerHint_;
        item.located = true;
      } else if (item.hint != playerHint_) {
        size_t h = playerHint_;
        item.where = track_.Relocate(pos, h, kLookAhead + 8.f, item.found);
        item.hint = playerHint_;
      }
      const TrackFrame::Where& w = item.where;
      if (w.along > along - 1.f && w.along < along + kLookAhead) items_.push_back({w.along, w.across, item.good});
    }
  }
}

float Bot::PlanAcross(float playerAlong, float current) {
  // what each pickup weighs does not depend on the lane looked at: worked out once
  weighed_.clear();
  for (auto& it : items_) {
    float ahead = it.along - playerAlong;
    if (ahead < -0.5f) continue;
    float time = std::max(0.f, ahead) / speed_;
    // a pickup too close to swerve to is out of reach for this lane choice
    float reach = lateralSpeed_ * std::max(0.f, time - 0.08f) + 0.3f;
    float w = 1.f / (1.f + std::max(0.f, ahead) / 4.f);
    weighed_.push_back({it.across, w, reach, it.good, std::fabs(it.across - current) > reach + kHitRadius});
  }
  float best = current, bestScore = -INFINITY;
  float limit = std::max(0.f, maxAcross_ - 0.05f);
  for (int c = -12; c <= 12; ++c) {
    float x = limit * c / 12.f;
    float score = -0.02f * std::fabs(x - current);
    for (const Weighed& it : weighed_) {
      float d = std::fabs(x - it.across);
      if (it.good) {
        if (it.outOfReach && std::fabs(x - current) > it.reach) continue;
        if (d < kHitRadius) score += it.w * (1.2f - 0.4f * d / kHitRadius);
      } else {
        float margin = kHitRadius + 0.25f;
        if (d < margin) score -= 3.f * it.w * (d < kHitRadius ? 1.f : (margin - d) / 0.25f);
      }
    }
    if (score > bestScore + 1e-4f) {
      bestScore = score;
      best = x;
    }
  }
  return best;
}

bool Bot::UpdateLineup() {
  if (places_.empty()) return false;
  if (lineupDecided_) return true;
  // suspects appear all at once at the entry of the line-up; look for them now and then once it is near
  if (frame_ % kScanEvery != 0 || lastAlong_ < places_.front().along - 40.f) return false;
  // the line-up counts once its suspects have appeared
  std::vector<size_t> shown;
  std::vector<std::vector<std::string>> traits;
  for (size_t i = 0; i < places_.size(); ++i) {
    engine::GameObject* go = places_[i].object.get();
    if (!go || !go->activeInHierarchy()) continue;
    auto* c = go->GetComponentInChildren<CharacterDescription>();
    if (!c) continue;
    shown.push_back(i);
    traits.push_back(VisibleTraits(*c));
  }
  if (shown.empty()) return false;
  {
    std::vector<std::string> sketch;
    if (auto* scene = world_.FindFirst<SketchScene>())
      if (engine::Transform* cont = scene->sketchContainer.get())
        if (auto* s = cont->gameObject().GetComponentInChildren<CharacterDescription>()) sketch = VisibleTraits(*s);
    auto fit = FittingSuspects(sketch, traits);
    if (fit.empty())  // nothing fits what was seen: any of them
      for (size_t i = 0; i < shown.size(); ++i) fit.push_back(i);
    fitting_ = static_cast<int>(fit.size());
    size_t pick = fit.size() == 1 ? 0 : static_cast<size_t>(random_.Next(0, static_cast<int32_t>(fit.size())));
    chosen_ = static_cast<int>(shown[fit[pick]]);
    if (arrestWrong) {
      chosen_ = -1;
      for (size_t i = 0; i < shown.size() && chosen_ < 0; ++i)
        if (std::find(fit.begin(), fit.end(), i) == fit.end()) chosen_ = static_cast<int>(shown[i]);
    }
    lineupDecided_ = true;
    if (trace) {
      std::string line = "sketch:";
      for (auto& t : sketch) line += " [" + t + "]";
      std::fprintf(stderr, "%s\n", line.c_str());
      for (size_t i = 0; i < shown.size(); ++i) {
        line = "place " + std::to_string(shown[i]) + ":";
        for (auto& t : traits[i]) line += " [" + t + "]";
        std::fprintf(stderr, "%s\n", line.c_str());
      }
      std::fprintf(stderr, "fit %d chosen %d\n", fitting_, chosen_);
    }
  }
  return true;
}

void Bot::Steer(float targetAcross) {
  Player* p = player_.get();
  if (!p) return;
  SwerveXInput* input = p->inputLogic.get();
  auto& in = world_.input();
  if (!input || in.screenHeight <= 0 || input->sensibility == 0.f) return;
  float factor = input->sensibility / static_cast<float>(in.screenHeight);
  float diff = targetAcross - input->deltaWorldX;
  float px = engine::Clamp(diff / factor, -kMaxDragPerFrame, kMaxDragPerFrame);
  if (std::fabs(diff) < 0.02f) px = 0;
  finger_.x = engine::Clamp(finger_.x + px, 1.f, static_cast<float>(in.screenWidth) - 1.f);
  hand_.TouchMove(finger_);
}

void Bot::Tick() {
  if (!core_ || !down_) return;
  Player* p = player_.get();
  if (!p) return;
  // the touch-down is scripted for the next frame; a move now would replace it
  if (frame_++ == 0) return;
  playerPosition_ = p->transform().position();
  float along = track_.Locate(playerPosition_, playerHint_, 8.f, playerFound_).along;
  lastAlong_ = along;
  const SwerveXInput* input = p->inputLogic.get();
  float current = input ? input->deltaWorldX : 0.f;
  if (UpdateLineup()) {
    // the next place ahead: arrest the chosen suspect, release the others
    for (size_t i = 0; i < places_.size(); ++i) {
      engine::GameObject* go = places_[i].object.get();
      if (!go || !go->activeInHierarchy()) continue;
      if (places_[i].along < along - 0.3f) continue;
      bool arrest = static_cast<int>(i) == chosen_;
      plannedAcross_ = arrest ? places_[i].arrestAcross : places_[i].releaseAcross;
      break;
    }
  } else if (frame_ % kScanEvery == 1) {
    ScanPickups();
    plannedAcross_ = PlanAcross(along, current);
  }
  Steer(plannedAcross_);
}

}  // namespace bot
