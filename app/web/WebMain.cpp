// culprit-dash in the browser: the main scene on the page's canvas, one world step per frame the
// browser draws. The content is packed at /content; the data folder /data is kept in IndexedDB.
// cd_web_status reports the game's state as JSON for the page's tests and measurements.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Content.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/ScriptedFinger.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/GpuTimes.h"
#include "engine/web/WebPlatform.h"
#include "game/bot/Autoplay.h"
#include "game/bot/ScreenFinger.h"
#include "game/core/AppController.h"
#include "game/core/CoreController.h"
#include "game/player/Player.h"
#include "game/suspects/ArrestTrigger.h"
#include "game/suspects/EndGame.h"
#include "game/suspects/ReleaseTrigger.h"
#include "game/suspects/ScoreController.h"
#include "game/ui/UICoreGame.h"
#include "game/ui/UIGameOver.h"
#include "game/ui/UIMainMenu.h"
#include "game/ui/UIRootController.h"
#include "game/ui/UIVictory.h"

namespace {

struct Game {
  std::unique_ptr<engine::World> world;
  engine::WebPlatform* web = nullptr;
  double mainMs = 0;        // page times at which main started and the first frame was drawn
  double firstFrameMs = 0;
  // Time the page's thread spends in a frame (game and draw calls; not the GPU's own work),
  // average and longest over the last whole second.
  struct {
    double windowStart = 0, sum = 0, longest = 0;
    int count = 0;
    double average = 0, peak = 0;
  } frameTime;
  // The page's autoplay (index.html?autoplay&level=N): the bot plays level after level, and the
  // frames of each line-up, from its entry to two seconds after the outcome, are timed.
  std::unique_ptr<bot::Autoplay> autoplay;
  struct {
    double lastFrameStart = 0;
    bool measuring = false;  // in a line-up's timed frames
    // per line-up: the time between frames as the browser showed them, and the page's own time
    struct Lineup {
      std::vector<double> intervalMs, pageMs;
      bool won = false;
      int outcomeFrame = -1;  // the timed frame in which the outcome came
    };
    std::vector<Lineup> lineups;
  } lineupTimes;
};
// The page runs one game; the browser's frame callback and the status hook reach it here.
Game* game = nullptr;

// The page's loading screen (index.html): an error in place of the progress, or gone at the first frame.
EM_JS(void, cd_page_error, (const char* message), {
  if (window.cdPage) window.cdPage.error(UTF8ToString(message));
});
EM_JS(void, cd_page_ready, (), {
  if (window.cdPage) window.cdPage.ready();
});
// A milestone of the start-up on the page's timeline, for the start-up bench (tests/web/start.js).
EM_JS(void, cd_page_mark, (const char* name), {
  performance.mark(UTF8ToString(name));
});

void ShowError(const std::string& message) { cd_page_error(message.c_str()); }

// The text of the page address's query parameter `name` ("" for a bare ?name), or nullopt.
EM_JS(int, cd_page_query, (const char* name, char* out, int size), {
  var v = new URLSearchParams(location.search).get(UTF8ToString(name));
  if (v === null) return -1;
  stringToUTF8(v, out, size);
  return lengthBytesUTF8(v);
});
std::optional<std::string> PageQuery(const char* name) {
  char buf[256];
  int n = cd_page_query(name, buf, sizeof buf);
  if (n < 0) return std::nullopt;
  return std::string(buf, static_cast<size_t>(std::min<int>(n, sizeof buf - 1)));
}

void StartAutoplay(Game& g, int level) {
  engine::World& w = *g.world;
  AppController* app = bot::StartAtLevel(w, level);
  if (!app) return;
  g.autoplay = std::make_unique<bot::Autoplay>(w, g.web->finger(), *app->coreGame.get());
  auto& times = g.lineupTimes;
  g.autoplay->onLineup = [&times] { times.lineups.emplace_back(); };
  // a level lost before its line-up has no line-up to mark
  g.autoplay->onOutcome = [&g](bool won) {
    if (g.autoplay->InLineup()) {
      auto& l = g.lineupTimes.lineups.back();
      l.won = won;
      l.outcomeFrame = static_cast<int>(l.intervalMs.size());
    }
  };
}

// After the frame's step: the line-up's frames, timed by the page's clock.
void TimeLineup(Game& g, double start, double spent) {
  auto& t = g.lineupTimes;
  t.measuring = g.autoplay->InLineup();
  if (t.measuring && t.lastFrameStart > 0) {
    t.lineups.back().intervalMs.push_back(start - t.lastFrameStart);
    t.lineups.back().pageMs.push_back(spent);
  }
  t.lastFrameStart = start;
}

void Frame() {
  Game& g = *game;
  const double start = emscripten_get_now();
  if (g.autoplay) g.autoplay->BeforeStep();
  g.world->Step();
  auto& t = g.frameTime;
  const double spent = emscripten_get_now() - start;
  if (g.autoplay) TimeLineup(g, start, spent);
  t.sum += spent;
  t.longest = std::max(t.longest, spent);
  ++t.count;
  if (start - t.windowStart >= 1000.0) {
    t.average = t.sum / t.count;
    t.peak = t.longest;
    t.windowStart = start;
    t.sum = t.longest = 0;
    t.count = 0;
  }
  if (g.firstFrameMs == 0) {
    g.firstFrameMs = emscripten_get_now();
    cd_page_ready();
  }
  if (g.web->quitRequested) emscripten_cancel_main_loop();
}

const char* StateName(const CoreController& core) {
  const GameStateType* s = core.GameStateMachine.CurrentState();
  if (s == &core.GS_WARMUP) return "warmup";
  if (s == &core.GS_STARTED) return "started";
  if (s == &core.GS_SECTION_ENDING) return "sectionEnding";
  if (s == &core.GS_SECTION_TRANSTION) return "sectionTransition";
  if (s == &core.GS_WON) return "won";
  if (s == &core.GS_GAME_OVER) return "gameOver";
  return "none";
}

// A world point where the page shows it: CSS pixels from the canvas's top-left corner.
nlohmann::json OnPage(const engine::World& w, const Game& g, const engine::Vector3& p) {
  engine::Camera* cam = w.mainCamera();
  if (!cam) return nullptr;
  engine::Vector3 s = cam->WorldToScreenPoint(p);
  double ratio = g.web->pixelRatio();
  return {{"x", s.x / ratio}, {"y", (g.web->canvasHeight() - s.y) / ratio}, {"depth", s.z}};
}

nlohmann::json Status(Game& g) {
  engine::World& w = *g.world;
  engine::World::Scope scope(w);
  const auto& c = g.web->counters();
  const engine::Input& in = w.input();
  nlohmann::json j = {
      {"frame", c.frames},
      {"mainMs", g.mainMs},
      {"firstFrameMs", g.firstFrameMs},
      {"warmingUp", g.web->warmUp},
      {"frameMs", {{"average", g.frameTime.average}, {"longest", g.frameTime.peak}}},
      {"canvas", {{"width", g.web->canvasWidth()}, {"height", g.web->canvasHeight()}, {"pixelRatio", g.web->pixelRatio()}}},
      {"safeArea", {in.safeArea.x, in.safeArea.y, in.safeArea.z, in.safeArea.w}},
      {"touches", in.touches.size()},
      {"maxTouches", c.maxTouches},
      {"backKeys", c.backKeys},
      {"hidden", g.web->pageHidden()},
      {"mobile", g.web->isMobile()},
      {"language", g.web->DeviceLanguage()},
      {"storage", g.web->storageAvailable()},
      {"audioFramesFed", c.audioFramesFed},
      {"vibrations", c.vibrations},
      {"lastVibrationMs", c.lastVibrationMs},
  };
  if (AppController* app = w.FindFirst<AppController>()) {
    j["level"] = app->GetPlayerLevel();
    j["coins"] = app->GetCurrencies();
    j["bestScore"] = app->GetBestScore();
  }
  if (CoreController* core = w.FindFirst<CoreController>()) {
    j["state"] = StateName(*core);
    // a level has begun since the page loaded (the menu's play control was pressed)
    j["started"] = j["state"] != "warmup" && j["state"] != "none";
    if (ScoreController* score = core->scoreController.get()) j["score"] = score->Score;
    if (Player* player = core->CurrentPlayer.get()) {
      engine::Transform* body = player->toSwerve.get();
      engine::Vector3 at = (body ? *body : player->transform()).position();
      j["player"] = {{"lateral", body ? body->localPosition().x : 0.f},
                     {"position", {at.x, at.y, at.z}},
                     {"page", OnPage(w, g, at)}};
    }
    // where the culprit's arrest gate shows, for a test that plays the level to a win
    if (EndGame* end = w.FindFirst<EndGame>())
      if (end->guiltyIndex >= 0 && static_cast<size_t>(end->guiltyIndex) < end->suspectChecks.size())
        if (SuspectCheck* place = end->suspectChecks[static_cast<size_t>(end->guiltyIndex)].get())
          if (ArrestTrigger* gate = place->gameObject().GetComponentInChildren<ArrestTrigger>())
            j["culpritGate"] = OnPage(w, g, gate->transform().position());
  }
  // the screen shown (the root's full screens), and where a tap reaches the menu's play control
  if (UIRootController* root = w.FindFirst<UIRootController>()) {
    auto shown = [](const auto& menu) { return menu && menu->gameObject().activeInHierarchy(); };
    j["screen"] = shown(root->victory) ? "victory" : shown(root->gameOver) ? "gameOver"
                  : shown(root->coreGame) ? "coreGame" : shown(root->mainMenu) ? "mainMenu" : "none";
  }
  {
    engine::ScriptedFinger none;  // only looks: never pressed
    bot::ScreenFinger screens(w, none);
    engine::GameObject* play = screens.Find("MainMenu/Safe/Play");
    if (auto at = play ? screens.PointOn(*play) : std::nullopt) {
      double ratio = g.web->pixelRatio();
      j["playControl"] = {{"x", at->x / ratio}, {"y", (g.web->canvasHeight() - at->y) / ratio}};
    }
  }
  nlohmann::json files = nlohmann::json::object();
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(g.web->DataFolder(), ec))
    if (entry.is_regular_file(ec))
      files[entry.path().filename().string()] = engine::ReadFile(entry.path()).value_or("");
  j["files"] = files;
  {
    const engine::RenderStats& rs = g.web->renderer().stats();
    j["render"] = {{"drawCalls", rs.drawCalls}, {"instances", rs.instances}, {"triangles", rs.triangles}, {"particles", rs.particles}};
  }
  if (const engine::GpuTimes* gpu = g.web->renderer().gpuTimes())
    j["gpu"] = {{"frames", gpu->frames()}, {"sumsMs", gpu->sumsMs()}};
  if (g.autoplay) {
    nlohmann::json lineups = nlohmann::json::array();
    for (const auto& l : g.lineupTimes.lineups)
      lineups.push_back({{"intervalMs", l.intervalMs}, {"pageMs", l.pageMs}, {"won", l.won}, {"outcomeFrame", l.outcomeFrame}});
    j["autoplay"] = {{"played", g.autoplay->played()}, {"measuring", g.lineupTimes.measuring}, {"lineups", lineups}};
  }
  return j;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* cd_web_status() {
  static std::string text;
  text = game ? Status(*game).dump() : "null";
  return text.c_str();
}

// The page's tests open addresses as the game does (the rating page): true when it was opened.
extern "C" EMSCRIPTEN_KEEPALIVE int cd_web_open(const char* url) {
  if (!game) return 0;
  engine::World::Scope scope(*game->world);
  return game->web->OpenURL(url ? url : "") ? 1 : 0;
}

int main() {
  auto g = std::make_unique<Game>();
  g->mainMs = emscripten_get_now();
  cd_page_mark("main");
  auto platform = std::make_unique<engine::WebPlatform>();
  g->web = platform.get();
  auto content = std::make_shared<engine::Content>("/content");
  g->world = std::make_unique<engine::World>(std::move(platform), content);
  try {
    g->world->LoadScene("scenes/main.json");
    cd_page_mark("scene");
  } catch (const engine::AuthoringError& e) {
    ShowError(std::string("The game's content is broken: ") + e.what());
    return 1;
  }
  try {
    g->web->Attach(*g->world);
    cd_page_mark("renderer");
  } catch (const std::exception& e) {
    ShowError(std::string("The game cannot start: ") + e.what() + ".");
    return 1;
  }
  // index.html?profile: the device time of each part of a frame, in the status (for the bench)
  if (PageQuery("profile") &&
      emscripten_webgl_enable_extension(emscripten_webgl_get_current_context(), "EXT_disjoint_timer_query_webgl2"))
    g->web->renderer().TimeGpu();
  // index.html?warmup=0: no warm-up of later frames' draw states (to measure what it changes)
  if (PageQuery("warmup") == "0") g->web->warmUp = false;
  game = g.release();
  if (PageQuery("autoplay")) {
    int level = 0;
    if (auto l = PageQuery("level")) level = std::clamp(std::atoi(l->c_str()), 0, 1000);
    StartAutoplay(*game, level);
  }
  emscripten_set_main_loop(Frame, 0, false);
  return 0;
}
