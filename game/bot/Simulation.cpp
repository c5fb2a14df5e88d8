// The headless simulator. The bot goes through the screens as a player does: its finger goes down
// on the main menu's play control and runs on, it collects the victory's coins or leaves the
// game-over screen with their controls, and leaves a level that never ends through the in-game
// leave control and its popup. Nothing calls the application or core controllers directly.
#include "game/bot/Simulation.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/Audio.h"
#include "engine/AudioListener.h"
#include "engine/Content.h"
#include "engine/Fields.h"
#include "engine/Files.h"
#include "engine/HeadlessPlatform.h"
#include "engine/JsonText.h"
#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/Random.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "game/bot/Bot.h"
#include "game/bot/ScreenFinger.h"
#include "game/core/AppController.h"
#include "game/core/CoreController.h"
#include "game/player/Player.h"
#include "game/suspects/ScoreController.h"
#include "game/track/Section.h"
#include "game/ui/UIVictory.h"

namespace bot {

namespace {
double WallNow() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
// Derived seeds for the parts of a run that must not share a generator.
int32_t Mix(int32_t seed, uint32_t salt) {
  uint32_t x = static_cast<uint32_t>(seed) * 0x9E3779B1u ^ salt;
  x ^= x >> 16;
  x *= 0x85EBCA6Bu;
  x ^= x >> 13;
  return static_cast<int32_t>(x & 0x7FFFFFFFu);
}
}  // namespace

std::string FormatLine(const LevelReport& r, bool wall) {
  std::string line = fmt::format(
      "level {} seed {} sections {} clues {}/{} hints {}/{} {} score {} coins {} (+{}) sim {:.2f}s", r.levelIndex,
      r.seed, r.sections, r.cluesCollected, r.cluesAvailable, r.hintsRevealed, r.hintsTotal, r.outcome, r.score,
      r.coins, r.coinsWon, r.simSeconds);
  if (wall) line += fmt::format(" wall {:.1f}ms", r.wallMs);
  return line;
}

std::string FormatJson(const LevelReport& r, bool wall) {
  nlohmann::ordered_json j;
  j["job"] = r.job;
  j["level"] = r.levelIndex;
  j["seed"] = r.seed;
  j["sections"] = r.sections;
  j["cluesAvailable"] = r.cluesAvailable;
  j["cluesCollected"] = r.cluesCollected;
  j["hintsRevealed"] = r.hintsRevealed;
  j["hintsTotal"] = r.hintsTotal;
  j["outcome"] = r.outcome;
  j["score"] = r.score;
  j["coins"] = r.coins;
  j["coinsWon"] = r.coinsWon;
  j["bestScore"] = r.bestScore;
  j["simSeconds"] = std::round(r.simSeconds * 1000.0) / 1000.0;
  if (wall) j["wallMs"] = std::round(r.wallMs * 1000.0) / 1000.0;
  return j.dump();
}

std::string FormatSummary(const SimulationSummary& s, bool json, bool wall) {
  double lps = s.wallSeconds > 0 ? s.levels / s.wallSeconds : 0.0;
  double speed = s.wallSeconds > 0 ? s.simSeconds / s.wallSeconds : 0.0;
  if (json) {
    nlohmann::ordered_json j;
    j["summary"] = true;
    j["levels"] = s.levels;
    j["won"] = s.won;
    j["lost"] = s.lost;
    j["stuck"] = s.stuck;
    j["highestLevel"] = s.highestLevel;
    j["winRate"] = s.winRate();
    j["simSeconds"] = std::round(s.simSeconds * 1000.0) / 1000.0;
    if (wall) {
      j["levelsPerSecond"] = lps;
      j["simOverWall"] = speed;
    }
    return j.dump();
  }
  std::string line = fmt::format("{} levels: {} won, {} lost{} - highest level {} - win rate {:.1f}% - {:.1f}s simulated",
                                 s.levels, s.won, s.lost, s.stuck ? fmt::format(", {} stuck", s.stuck) : std::string(),
                                 s.levels ? std::to_string(s.highestLevel) : std::string("none"), 100.0 * s.winRate(),
                                 s.simSeconds);
  if (wall) line += fmt::format(" - {:.1f} levels/s - {:.0f}x real time", lps, speed);
  return line;
}

// ---------------------------------------------------------------- one world

// Where a run stands when the menu warms the next level up: what an uninterrupted run carries
// from level to level beside the save file (the generators, which sections the last level had, the
// bot's count), kept in the data folder so that a run resumed from its save with the same seed
// goes on drawing what the uninterrupted run would have drawn.
struct ResumePoint {
  int32_t seed = 0;
  int played = 0;
  // the save this point belongs to; a save of another point leaves it unused
  int64_t savedLevel = 0;
  int64_t savedCoins = 0;
  std::vector<uint8_t> coreRandom, worldRandom;
  int64_t levelIdx = 0;
  int32_t levelSeed = 0;
  std::vector<std::string> levelSections;
  std::optional<std::vector<std::string>> previousSections;  // the sections the next draw avoids
  engine::Time time;
};

namespace {

constexpr const char* kResumeFile = "simulation.json";

std::string Hex(const std::vector<uint8_t>& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  for (uint8_t b : bytes) {
    s += digits[b >> 4];
    s += digits[b & 15];
  }
  return s;
}

std::vector<uint8_t> Unhex(const std::string& s) {
  std::vector<uint8_t> out;
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  if (s.size() % 2) throw std::invalid_argument("odd hex");
  for (size_t i = 0; i < s.size(); i += 2) {
    int hi = digit(s[i]), lo = digit(s[i + 1]);
    if (hi < 0 || lo < 0) throw std::invalid_argument("not hex");
    out.push_back(static_cast<uint8_t>(hi * 16 + lo));
  }
  return out;
}

std::string WriteResume(const ResumePoint& r) {
  nlohmann::ordered_json j;
  j["seed"] = r.seed;
  j["played"] = r.played;
  j["savedLevel"] = r.savedLevel;
  j["savedCoins"] = r.savedCoins;
  j["coreRandom"] = Hex(r.coreRandom);
  j["worldRandom"] = Hex(r.worldRandom);
  j["levelIdx"] = r.levelIdx;
  j["levelSeed"] = r.levelSeed;
  j["levelSections"] = r.levelSections;
  j["previousSections"] = r.previousSections ? engine::Json(*r.previousSections) : engine::Json(nullptr);
  j["time"] = {r.time.time, r.time.unscaledTime, r.time.fixedTime, r.time.fixedAccumulator, r.time.frameCount};
  return j.dump(1);
}

// The point kept in `dir`, or none when there is none or it cannot be read (then the run draws
// from its seed's beginning, as a fresh run does).
std::optional<ResumePoint> ReadResume(const std::filesystem::path& dir) {
  if (dir.empty()) return std::nullopt;
  std::optional<std::string> text = engine::ReadFile(dir / kResumeFile, nullptr, engine::kMaxDataFileBytes);
  if (!text) return std::nullopt;
  try {
    engine::Json j = engine::ParseJsonText(*text);
    ResumePoint r;
    r.seed = j.at("seed").get<int32_t>();
    r.played = j.at("played").get<int>();
    r.savedLevel = j.at("savedLevel").get<int64_t>();
    r.savedCoins = j.at("savedCoins").get<int64_t>();
    r.coreRandom = Unhex(j.at("coreRandom").get<std::string>());
    r.worldRandom = Unhex(j.at("worldRandom").get<std::string>());
    r.levelIdx = j.at("levelIdx").get<int64_t>();
    r.levelSeed = j.at("levelSeed").get<int32_t>();
    r.levelSections = j.at("levelSections").get<std::vector<std::string>>();
    if (!j.at("previousSections").is_null())
      r.previousSections = j.at("previousSections").get<std::vector<std::string>>();
    const auto& t = j.at("time");
    r.time.time = t.at(0).get<double>();
    r.time.unscaledTime = t.at(1).get<double>();
    r.time.fixedTime = t.at(2).get<double>();
    r.time.fixedAccumulator = t.at(3).get<double>();
    r.time.frameCount = t.at(4).get<int64_t>();
    engine::Random::RestoreState(r.coreRandom);
    engine::Random::RestoreState(r.worldRandom);
    return r;
  } catch (const std::exception& e) {
    engine::log::Warning("{0}: not a point to resume from ({1}); the run draws from its seed's beginning",
                         (dir / kResumeFile).string(), e.what());
    return std::nullopt;
  }
}

}  // namespace

struct Simulation::State {
  std::unique_ptr<engine::World> world;
  engine::HeadlessPlatform* platform = nullptr;
  AppController* app = nullptr;
  CoreController* core = nullptr;
  std::unique_ptr<Bot> bot;
  std::unique_ptr<ScreenFinger> screens;
  int job = 0;
  int32_t seed = 0;
  int played = 0;
  // outcome of the level being played, from the core game's events
  enum class Outcome { None, Won, Lost } outcome = Outcome::None;
  int cluesCollected = 0;
  bool started = false;  // the game started (the play control was pressed)
  bool exited = false;   // the game was left and the saved level warmed up
  int64_t exitedFrame = 0;
  bool fakeAds = false;

  // Steps until the level warmed up by leaving has had its first frame (the one after the warm-up
  // when a timed routine left, as those run after the frame's updates); a dead end is an error.
  void WaitForNextLevel(const char* control, bool byRoutine);
  // Taps the control on the frame that keeps the next level on the fixed-step beat (below); the
  // next level starts framesToNextPlay frames after the tap's first frame.
  void LeaveWith(const char* control, int framesToNextPlay, int64_t endFrame, bool byRoutine = false);
  // Closes the fake video ads that show (the development switch), as a player would once their
  // close control appears.
  void WatchVideos();

  std::filesystem::path dataDir;
  std::optional<ResumePoint> resume;  // read at the start, used at the first warm-up
  ResumePoint atWarmup;               // the last warm-up's point, kept once its level is saved
  std::optional<engine::Time> resumedTime;

  // At each warm-up, just before the next level's seed is drawn: the point is taken, or on the
  // first warm-up of a resumed run put back.
  void OnWarmup();
  void KeepResumePoint();
};

void Simulation::State::OnWarmup() {
  engine::World& w = *world;
  if (resume) {
    ResumePoint r = std::move(*resume);
    resume.reset();
    if (r.seed == seed && r.savedLevel == app->GetPlayerLevel() && r.savedCoins == app->GetCurrencies()) {
      std::vector<Section*> sections;
      std::optional<std::vector<Section*>> previous;
      auto load = [](const std::vector<std::string>& paths) {
        std::vector<Section*> out;
        for (const std::string& path : paths) {
          Section* section = engine::TemplateRef<Section>(path).get();
          if (!section) throw engine::AuthoringError(path + " has no Section");
          out.push_back(section);
        }
        return out;
      };
      try {
        sections = load(r.levelSections);
        if (r.previousSections) previous = load(*r.previousSections);
      } catch (const engine::AuthoringError& e) {
        engine::log::Warning("The run cannot resume where it stood ({0}); it draws from its seed's beginning", e.what());
        r.coreRandom.clear();
      }
      if (!r.coreRandom.empty()) {
        core->random = engine::Random::RestoreState(r.coreRandom);
        w.random() = engine::Random::RestoreState(r.worldRandom);
        core->CurrentLevelIdx = r.levelIdx;
        core->currentSeed = r.levelSeed;
        core->currentLevelTemplates = sections;
        core->previousSectionsToRemove = previous;
        played = r.played;
        resumedTime = r.time;  // once this first frame is over
      }
    }
  }
  ResumePoint& p = atWarmup;
  p.seed = seed;
  p.played = played;
  p.coreRandom = core->random.SaveState();
  p.worldRandom = w.random().SaveState();
  p.levelIdx = core->CurrentLevelIdx;
  p.levelSeed = core->currentSeed;
  auto paths = [&w](const std::vector<Section*>& sections) {
    std::vector<std::string> out;
    for (Section* sec : sections) out.push_back(w.templates().PathOf(&sec->gameObject()));
    return out;
  };
  p.levelSections = paths(core->currentLevelTemplates);
  p.previousSections.reset();
  if (core->previousSectionsToRemove) p.previousSections = paths(*core->previousSectionsToRemove);
}

void Simulation::State::KeepResumePoint() {
  if (dataDir.empty()) return;
  atWarmup.played = played;
  atWarmup.time = world->time();
  atWarmup.savedLevel = app->GetPlayerLevel();
  atWarmup.savedCoins = app->GetCurrencies();
  std::string error;
  if (!engine::WriteFileAtomic(dataDir / kResumeFile, WriteResume(atWarmup), &error))
    engine::log::Warning("{0}: the point to resume from could not be kept ({1})", (dataDir / kResumeFile).string(),
                         error);
}

Simulation::Simulation(std::shared_ptr<engine::Content> content, const std::filesystem::path& dataDir, int32_t seed,
                       int job, bool trace, bool fakeAds)
    : s_(std::make_unique<State>()) {
  engine::HeadlessOptions opts;
  opts.dataFolder = dataDir;
  auto platform = std::make_unique<engine::HeadlessPlatform>(opts);
  s_->platform = platform.get();
  s_->job = job;
  s_->seed = seed;
  s_->dataDir = dataDir;
  s_->world = std::make_unique<engine::World>(std::move(platform), std::move(content), Mix(seed, 0x51u));
  engine::World& w = *s_->world;
  w.logger().consoleLevel = trace ? engine::LogLevel::Info : engine::LogLevel::Warning;
  // what the game would seed from the clock comes from the run's seed, so a run replays exactly
  w.Service<engine::ClockSeedSource>().Enable(Mix(seed, 0xC10Cu));
  engine::World::Scope scope(w);
  w.LoadScene("scenes/main.json");
  // nobody listens to a headless run: the sounds play through their clips without being rendered
  for (engine::AudioListener* l : w.FindAll<engine::AudioListener>()) l->SetEnabled(false);
  w.audio().render = false;  // not even a silent block
  s_->app = w.FindFirst<AppController>();
  if (!s_->app) throw engine::AuthoringError("scenes/main.json: the main scene has no AppController");
  s_->core = s_->app->coreGame.get();
  if (!s_->core) throw engine::AuthoringError("scenes/main.json: the AppController has no core game");
  State* st = s_.get();
  s_->core->onGameWon.AddListener([st] { st->outcome = State::Outcome::Won; });
  s_->core->onGameOver.AddListener([st] { st->outcome = State::Outcome::Lost; });
  s_->core->onDidGetClue.AddListener([st](GoodPickup*, bool) { ++st->cluesCollected; });
  s_->core->onGameStarted.AddListener([st] { st->started = true; });
  s_->core->onRevive.AddListener([st] { st->outcome = State::Outcome::None; });
  s_->app->onGameExited.AddListener([st] {
    st->exited = true;
    st->exitedFrame = st->world->time().frameCount;
  });
  // the last listener before the menu warms the next level up
  s_->resume = ReadResume(dataDir);
  s_->app->onGameExited.AddListener([st] { st->OnWarmup(); });
  s_->bot = std::make_unique<Bot>(w, s_->platform->finger());
  s_->screens = std::make_unique<ScreenFinger>(w, s_->platform->finger());
  if (fakeAds && !UseFakeAds(w)) throw engine::AuthoringError("scenes/main.json: there is no publisher bridge for the fake ads");
  s_->fakeAds = fakeAds;
  s_->bot->trace = trace;
  // the first frame brings the menu up and warms up the saved level behind it
  w.Step();
  // a resumed run's clock goes on where the run stood between its levels
  if (s_->resumedTime) {
    engine::Time& t = w.time();
    t.time = s_->resumedTime->time;
    t.unscaledTime = s_->resumedTime->unscaledTime;
    t.fixedTime = s_->resumedTime->fixedTime;
    t.fixedAccumulator = s_->resumedTime->fixedAccumulator;
    t.frameCount = s_->resumedTime->frameCount;
    s_->resumedTime.reset();
  }
}

Simulation::~Simulation() = default;

engine::World& Simulation::world() { return *s_->world; }
CoreController& Simulation::core() { return *s_->core; }
AppController& Simulation::app() { return *s_->app; }
Bot& Simulation::bot() { return *s_->bot; }
ScreenFinger& Simulation::screens() { return *s_->screens; }
engine::HeadlessPlatform& Simulation::platform() { return *s_->platform; }

namespace {
size_t CountObjects(const engine::Transform& t) {
  size_t n = 1;
  for (const engine::Transform* c : t.children()) n += CountObjects(*c);
  return n;
}
}  // namespace

size_t Simulation::levelObjectCount() {
  engine::Transform* cont = s_->core->dynamicCont.get();
  return cont ? CountObjects(*cont) : 0;
}

std::vector<std::string> Simulation::UnsavedFiles() {
  engine::World& w = *s_->world;
  engine::World::Scope scope(w);
  w.platform().Prefs().Save();
  std::vector<std::string> out;
  for (const auto& e : engine::UnsavedFiles::Of(w)) out.push_back(e.path + ": " + e.reason);
  return out;
}

namespace {
// Frames after which the fixed steps fall on the same frames again: 6 at 60 frames and 50 fixed
// steps a second.
int64_t FixedStepCycle(const engine::Time& t, float frame) {
  if (!(t.fixedDeltaTime > 0.f) || !(frame > 0.f)) return 1;
  for (int64_t p = 1; p <= 240; ++p) {
    const double steps = static_cast<double>(p) * frame / t.fixedDeltaTime;
    if (std::fabs(steps - std::round(steps)) < 1e-4) return p;
  }
  return 1;
}

// Frames an unscaled wait of `seconds` started in a frame takes to end, as the world's clock counts.
int64_t FramesOfWait(float seconds, float frame) {
  if (!(frame > 0.f)) return 0;
  int64_t k = 0;
  double elapsed = 0;
  do {
    ++k;
    elapsed += frame;
  } while (elapsed + 1e-9 < seconds && k < 1000000);
  return k;
}

// How long the bot looks at a result screen before it acts, in frames (half a second).
constexpr int64_t kReactionFrames = 30;
// The longest a screen may take to lead on before the run is a dead end, in frames.
constexpr int kMaxScreenFrames = 60 * 60;
}  // namespace

void Simulation::State::WaitForNextLevel(const char* control, bool byRoutine) {
  engine::World& w = *world;
  for (int i = 0; i < kMaxScreenFrames; ++i) {
    if (exited && w.time().frameCount >= exitedFrame + (byRoutine ? 1 : 0)) return;
    w.Step();
    WatchVideos();
  }
  throw engine::AuthoringError(std::string("scenes/main.json: the ") + control +
                               " control did not lead back to the main menu");
}

void Simulation::State::WatchVideos() {
  if (!fakeAds) return;
  for (const char* video : {"Ads/Interstitial", "Ads/Rewarded"}) {
    if (!screens->Find(video)) continue;
    const std::string close = std::string(video) + "/Safe/Close";
    for (int i = 0; i < kMaxScreenFrames && !screens->CanPress(close); ++i) world->Step();
    screens->Tap(close);
  }
}

// A level's play depends on which of its frames carry fixed steps. The screens between two levels
// take the bot some frames; it presses the control that leaves them on the frame that starts the
// next level a whole number of fixed-step cycles after the three frames its quickest taps need, so
// however long it looks at the screens, a seed's levels play the same.
void Simulation::State::LeaveWith(const char* control, int framesToNextPlay, int64_t endFrame, bool byRoutine) {
  engine::World& w = *world;
  const engine::Time& t = w.time();
  const int64_t cycle = FixedStepCycle(t, t.unscaledDeltaTime);
  int64_t press = t.frameCount + 1 + kReactionFrames;
  const int64_t want = ((endFrame + 3 - framesToNextPlay) % cycle + cycle) % cycle;
  while ((press % cycle + cycle) % cycle != want) ++press;
  while (w.time().frameCount + 1 < press) w.Step();
  if (!screens->Tap(control))
    throw engine::AuthoringError(std::string("scenes/main.json: the ") + control + " control cannot be pressed");
  WaitForNextLevel(control, byRoutine);
}

LevelReport Simulation::PlayLevel() {
  State& s = *s_;
  engine::World& w = *s.world;
  engine::World::Scope scope(w);
  double wall0 = WallNow();
  LevelReport r;
  r.job = s.job;
  r.levelIndex = s.core->CurrentLevelIdx;
  r.seed = s.core->currentSeed;
  r.sections = static_cast<int>(s.core->CurrentSections.size());
  r.cluesAvailable = engine::TruncToInt(s.core->maxScorePerfect);
  s.outcome = State::Outcome::None;
  s.cluesCollected = 0;
  s.started = false;
  int64_t coinsBefore = s.app->GetCurrencies();

  // the main menu's play control starts the game as the finger goes down, and the same finger runs
  engine::GameObject* play = s.screens->Find("MainMenu/Safe/Play");
  const auto& in = w.input();
  std::optional<engine::Vector2> at =
      play ? s.screens->PointOn(*play, engine::Vector2(in.screenWidth * 0.5f, in.screenHeight * 0.4f)) : std::nullopt;
  if (!at) throw engine::AuthoringError("scenes/main.json: the main menu shows no play control a finger can reach");
  s.bot->BeginLevel(*s.core, Mix(s.seed, 0xB07u + static_cast<uint32_t>(s.played)), *at);
  double t0 = w.time().unscaledTime;
  while (s.outcome == State::Outcome::None && w.time().unscaledTime - t0 < maxLevelSeconds) {
    s.bot->Tick();
    w.Step();
    if (!s.started) throw engine::AuthoringError("scenes/main.json: pressing the play control did not start the game");
    // a loss with a revive offer (fake ads): the bot takes it and runs on
    if (s.outcome == State::Outcome::Lost && s.fakeAds) {
      s.bot->EndLevel();
      s.WatchVideos();
      if (s.screens->Tap("GameOver/Safe/Revive/ReviveButton")) {
        s.WatchVideos();
        if (s.outcome == State::Outcome::None) s.bot->Resume();
      }
    }
  }
  r.simSeconds = w.time().unscaledTime - t0;
  const int64_t endFrame = w.time().frameCount;
  s.bot->EndLevel();

  r.cluesCollected = s.cluesCollected;
  r.hintsRevealed = s.core->hintCount;
  // the report, unlike the bot, may look at the culprit: how many hints the level had
  r.hintsTotal = s.core->GuiltyClueCount();
  r.score = s.core->scoreController ? s.core->scoreController->Score : 0;
  s.exited = false;
  switch (s.outcome) {
    case State::Outcome::Won: {
      r.outcome = "won";
      s.WatchVideos();
      // the victory's collect control pays the level's score in coins, then leaves after a pause
      if (s.screens->Find("Victory/Safe/Collect")) {
        const UIVictory* victory = w.FindFirst<UIVictory>();
        const float pause = victory ? victory->collectDuration : 0.f;
        s.LeaveWith("Victory/Safe/Collect", 3 + static_cast<int>(FramesOfWait(pause, w.time().unscaledDeltaTime)),
                    endFrame, true);
      } else {
        s.LeaveWith("Victory/Safe/Continue", 2, endFrame);
      }
      break;
    }
    case State::Outcome::Lost:
      r.outcome = "lost";
      s.WatchVideos();
      if (s.screens->Find("GameOver/Safe/Revive/NoThanks")) s.screens->Tap("GameOver/Safe/Revive/NoThanks");
      s.LeaveWith("GameOver/Safe/Retry/Menu", 2, endFrame);
      break;
    case State::Outcome::None:
      r.outcome = "stuck";
      // the in-game leave control freezes the game and asks; the popup's leave goes back to the menu
      w.Step();
      if (!s.screens->Tap("CoreGame/Safe/LeaveLevel"))
        throw engine::AuthoringError("scenes/main.json: the in-game leave control cannot be pressed");
      s.LeaveWith("QuitPopup/Safe/Card/ConfirmLeave", 2, endFrame);
      break;
  }
  r.coins = s.app->GetCurrencies();
  r.coinsWon = engine::WrapSub(r.coins, coinsBefore);  // the inventory's counts wrap
  r.bestScore = s.app->GetBestScore();
  // the headless platform records every device and SDK call; nobody reads them here
  s.platform->ClearCalls();
  ++s.played;
  s.KeepResumePoint();
  r.wallMs = (WallNow() - wall0) * 1000.0;
  return r;
}

// ---------------------------------------------------------------- many levels, many worlds

int JobCount(const SimulationOptions& options) {
  return std::min(std::max(1, options.jobs), std::max(1, std::max(0, options.levels)));
}

std::filesystem::path JobDataFolder(const SimulationOptions& options, int job) {
  if (options.dataDir.empty()) return {};
  return JobCount(options) == 1 ? options.dataDir : options.dataDir / ("job-" + std::to_string(job));
}

SimulationSummary RunSimulation(const SimulationOptions& options,
                                const std::function<void(const LevelReport&)>& onLevel) {
  int jobs = JobCount(options);
  int levels = std::max(0, options.levels);
  auto content = std::make_shared<engine::Content>(options.contentDir.empty() ? engine::Content::DefaultRoot()
                                                                               : options.contentDir);
  auto dataFor = [&](int job) { return JobDataFolder(options, job); };
  auto seedFor = [&](int job) {
    return static_cast<int32_t>(static_cast<uint32_t>(options.seed) + static_cast<uint32_t>(job) * 7919u);
  };

  SimulationSummary sum;
  auto count = [&sum](const LevelReport& r) {
    ++sum.levels;
    sum.highestLevel = std::max(sum.highestLevel, r.levelIndex);
    if (r.outcome == "won") ++sum.won;
    else if (r.outcome == "lost") ++sum.lost;
    else ++sum.stuck;
    sum.simSeconds += r.simSeconds;
  };
  double wall0 = WallNow();
  if (jobs == 1) {
    Simulation sim(content, dataFor(0), seedFor(0), 0, options.trace, options.fakeAds);
    for (int i = 0; i < levels; ++i) {
      LevelReport r = sim.PlayLevel();
      count(r);
      if (onLevel) onLevel(r);
    }
    sum.unsaved = sim.UnsavedFiles();
  } else {
    std::vector<std::vector<LevelReport>> results(static_cast<size_t>(jobs));
    std::vector<std::vector<std::string>> unsaved(static_cast<size_t>(jobs));
    std::vector<std::exception_ptr> errors(static_cast<size_t>(jobs));
    std::vector<std::thread> threads;
    for (int j = 0; j < jobs; ++j) {
      int share = levels / jobs + (j < levels % jobs ? 1 : 0);
      threads.emplace_back([&, j, share] {
        try {
          Simulation sim(content, dataFor(j), seedFor(j), j, options.trace, options.fakeAds);
          for (int i = 0; i < share; ++i) results[static_cast<size_t>(j)].push_back(sim.PlayLevel());
          unsaved[static_cast<size_t>(j)] = sim.UnsavedFiles();
        } catch (...) {
          errors[static_cast<size_t>(j)] = std::current_exception();
        }
      });
    }
    for (auto& t : threads) t.join();
    for (auto& e : errors)
      if (e) std::rethrow_exception(e);
    for (auto& rs : results)
      for (auto& r : rs) {
        count(r);
        if (onLevel) onLevel(r);
      }
    for (auto& u : unsaved) sum.unsaved.insert(sum.unsaved.end(), u.begin(), u.end());
  }
  sum.wallSeconds = WallNow() - wall0;
  return sum;
}

}  // namespace bot
