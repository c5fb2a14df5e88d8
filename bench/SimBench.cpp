// The simulator's speed and footprint: one whole level played by the bot headless (simulated time
// over wall time), the scaling of independent worlds over the cores, and the resident memory and
// live objects of a long run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <vector>
#include <filesystem>
#include <fstream>
#include <string>
#include <sstream>
#include <thread>
#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/Content.h"
#include "engine/World.h"
#include "game/bot/Simulation.h"

namespace {

namespace fs = std::filesystem;

fs::path ContentDir() { return fs::path(CD_SOURCE_DIR) / "content"; }

// Save files go to memory when the machine has it mounted, so disk flushes are not what is measured.
fs::path FreshDir(const std::string& name) {
  std::error_code ec;
  fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
  fs::path p = base / ("cd-bench-" + std::to_string(::getpid()) + "-" + name);
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

// Resident set size now and at its peak, in MB (Linux /proc).
double ProcStatusMB(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::stod(line.substr(std::string(key).size())) / 1024.0;
  return 0;
}

// A long run in one world: live objects and resident memory after level 10, 100 and the last. The
// objects counted are those outside the level being built (whose size depends on the level drawn):
// the pools, the scene, the sketch. It runs in a process of its own (this program started again
// with --long-run-footprint N), so its peak is its own and not that of benchmarks run before it.
}  // namespace

int RunLongRunFootprint(int levels) {
  auto dir = FreshDir("long");
  auto content = std::make_shared<engine::Content>(ContentDir());
  bot::Simulation sim(content, dir, 9);
  size_t objects10 = 0, objects100 = 0;
  double rss10 = 0, rss100 = 0;
  for (int i = 1; i <= levels; ++i) {
    sim.PlayLevel();
    if (i == 10) {
      objects10 = sim.world().liveObjectCount() - sim.levelObjectCount();
      rss10 = ProcStatusMB("VmRSS:");
    }
    if (i == 100) {
      objects100 = sim.world().liveObjectCount() - sim.levelObjectCount();
      rss100 = ProcStatusMB("VmRSS:");
    }
  }
  std::printf("live_objects_at_10 %zu\nlive_objects_at_100 %zu\nlive_objects_at_end %zu\n", objects10, objects100,
              sim.world().liveObjectCount() - sim.levelObjectCount());
  std::printf("rss_mb_at_10 %.3f\nrss_mb_at_100 %.3f\nrss_mb_at_end %.3f\npeak_rss_mb %.3f\n", rss10, rss100,
              ProcStatusMB("VmRSS:"), ProcStatusMB("VmHWM:"));
  fs::remove_all(dir);
  return 0;
}

namespace {

void BM_LongRunFootprint(benchmark::State& state) {
  std::string levels = std::to_string(state.range(0));
  for (auto _ : state) {
    int out[2];
    if (::pipe(out) != 0) {
      state.SkipWithError("no pipe for the measuring process");
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char self[] = "/proc/self/exe";
    char flag[] = "--long-run-footprint";
    char* argv[] = {self, flag, levels.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawn(&pid, self, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string text;
    char buf[512];
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
    ::close(out[0]);
    int status = 0;
    if (rc == 0) ::waitpid(pid, &status, 0);
    if (rc != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the measuring process failed");
      return;
    }
    std::istringstream lines(text);
    std::string name;
    double value;
    while (lines >> name >> value) state.counters[name] = value;
  }
}
BENCHMARK(BM_LongRunFootprint)->Arg(1000)->Unit(benchmark::kSecond)->Iterations(1);

// One level per iteration, on one world that keeps its save (the bot wins and loses as it goes).
void BM_BotPlaysOneLevel(benchmark::State& state) {
  auto dir = FreshDir("one");
  auto content = std::make_shared<engine::Content>(ContentDir());
  bot::Simulation sim(content, dir, 3);
  double sim_s = 0, wall_ms = 0;
  for (auto _ : state) {
    auto r = sim.PlayLevel();
    sim_s += r.simSeconds;
    wall_ms += r.wallMs;
  }
  state.counters["sim_s_per_level"] = benchmark::Counter(sim_s / state.iterations());
  state.counters["times_real_time"] = benchmark::Counter(wall_ms > 0 ? sim_s / (wall_ms / 1000.0) : 0);
  fs::remove_all(dir);
}
BENCHMARK(BM_BotPlaysOneLevel)->Unit(benchmark::kMillisecond)->Iterations(40)->Repetitions(5)->ReportAggregatesOnly(true);

// Levels per second with J independent worlds on J threads, each playing level after level for
// the same stretch of wall time (so worlds whose levels happen to be longer do not leave the
// others idle at the end). Compare levels_per_s with one world to get the scaling.
void BM_Jobs(benchmark::State& state) {
  int jobs = static_cast<int>(state.range(0));
  auto content = std::make_shared<engine::Content>(ContentDir());
  double levelsPerSecond = 0;
  for (auto _ : state) {
    auto dir = FreshDir("jobs" + std::to_string(jobs));
    std::vector<std::unique_ptr<bot::Simulation>> sims;
    for (int j = 0; j < jobs; ++j)
      sims.push_back(std::make_unique<bot::Simulation>(content, dir / std::to_string(j), 5 + j * 7919, j));
    std::atomic<bool> stop{false};
    std::atomic<int> levels{0};
    std::vector<std::thread> threads;
    auto t0 = std::chrono::steady_clock::now();
    for (int j = 0; j < jobs; ++j)
      threads.emplace_back([&, j] {
        while (!stop.load(std::memory_order_relaxed)) {
          sims[static_cast<size_t>(j)]->PlayLevel();
          levels.fetch_add(1, std::memory_order_relaxed);
        }
      });
    std::this_thread::sleep_for(std::chrono::seconds(3));
    stop = true;
    for (auto& t : threads) t.join();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    levelsPerSecond = levels.load() / seconds;
    sims.clear();
    fs::remove_all(dir);
  }
  state.counters["levels_per_s"] = levelsPerSecond;
  state.counters["cores"] = std::thread::hardware_concurrency();
}
BENCHMARK(BM_Jobs)->Arg(1)->Arg(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())))
    ->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();


}  // namespace
