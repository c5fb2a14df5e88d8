// The save file against what a phone does to a game: the process killed in the middle of saves,
// a disk that is full, a folder that refuses the write. The game runs as its own program
// (culprit-dash simulate), so every kill is a real SIGKILL of a real process.
#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <thread>
#include <chrono>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "e2e/Program.h"

namespace {

namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

using e2e::Program;

struct TempDir {
  fs::path path;
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "cd-durability-XXXXXX").string();
    path = ::mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// A running `culprit-dash simulate`, its output read through pipes. `fileSizeLimit` (bytes)
// stands for a full disk: every write beyond it fails with EFBIG, as on a disk with no room
// left, with nothing to mount and no privilege needed.
struct Child {
  pid_t pid = -1;
  int out = -1, err = -1;
  std::string outText, errText;

  Child(const std::vector<std::string>& args, std::optional<rlim_t> fileSizeLimit = std::nullopt) {
    int o[2], e[2];
    if (::pipe(o) != 0 || ::pipe(e) != 0) return;
    pid = ::fork();
    if (pid == 0) {
      ::dup2(o[1], 1);
      ::dup2(e[1], 2);
      ::close(o[0]);
      ::close(e[0]);
      if (fileSizeLimit) {
        rlimit lim{*fileSizeLimit, *fileSizeLimit};
        ::setrlimit(RLIMIT_FSIZE, &lim);
        std::signal(SIGXFSZ, SIG_IGN);  // the write fails instead of the process being stopped
      }
      std::vector<std::string> all{Program().string()};
      all.insert(all.end(), args.begin(), args.end());
      std::vector<char*> argv;
      for (auto& a : all) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(o[1]);
    ::close(e[1]);
    out = o[0];
    err = e[0];
  }
  ~Child() {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    if (out >= 0) ::close(out);
    if (err >= 0) ::close(err);
  }
  static void Drain(int fd, std::string& into) {
    std::array<char, 4096> buf;
    ssize_t n;
    while ((n = ::read(fd, buf.data(), buf.size())) > 0) into.append(buf.data(), static_cast<size_t>(n));
  }
  // Runs to the end; the exit code (-1 when killed by a signal).
  int Wait() {
    Drain(out, outText);
    Drain(err, errText);
    int status = 0;
    ::waitpid(pid, &status, 0);
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  void Kill() {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
    ::fcntl(out, F_SETFL, O_NONBLOCK);
    Drain(out, outText);
  }
};

struct Progress {
  int64_t level = 0, coins = 0, best = 0;
};

// The save file read as the game wrote it; none when it is not whole.
std::optional<Progress> ReadSave(const fs::path& file) {
  std::ifstream in(file);
  if (!in) return std::nullopt;
  try {
    auto j = nlohmann::json::parse(in);
    Progress p;
    auto& keys = j.at("inventory").at("keys");
    auto& values = j.at("inventory").at("values");
    if (keys.size() != values.size()) return std::nullopt;
    for (size_t i = 0; i < keys.size(); ++i) {
      int type = keys[i].at("type").get<int>();
      int64_t v = values[i].get<int64_t>();
      if (type == 11) p.level = v;
      if (type == 0) p.coins = v;
      if (type == 10) p.best = v;
    }
    if (!j.at("vibrationEnabled").is_boolean() || !j.at("audioEnabled").is_boolean()) return std::nullopt;
    return p;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::vector<fs::path> AsideFiles(const fs::path& dir) {
  std::vector<fs::path> out;
  for (auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().find(".unreadable-") != std::string::npos) out.push_back(e.path());
  return out;
}

class SaveDurability : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(Program())) GTEST_SKIP() << "culprit-dash is not built beside the tests";
  }
};

// Dozens of kills, each landing while a save is being written: the folder is watched, and the
// kill follows a chosen step of a chosen save (the temporary file created, written, closed, or
// renamed over the save) after a random pause. After every kill the save file is whole, and
// the progress the program had reported as saved is there; the next run goes on from it.
TEST_F(SaveDurability, KillsDuringSavesLeaveAWholeFileAndLoseNoProgress) {
  TempDir dir;
  const fs::path save = dir.path / "save.json";
  std::mt19937 rng(20240611);
  // A sanitized build plays a level in seconds rather than milliseconds, so it kills fewer
  // times; the release build's run is the full loop.
  constexpr int kKills = kSanitized ? 8 : 36;
  Progress before;
  int midSave = 0;  // kills that left the temporary file behind: they came before its rename
  for (int k = 0; k < kKills; ++k) {
    SCOPED_TRACE("kill " + std::to_string(k));
    int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, dir.path.c_str(), IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO), 0);
    const uint32_t steps[] = {IN_CREATE, IN_MODIFY, IN_CLOSE_WRITE, IN_MOVED_TO};
    const uint32_t step = steps[rng() % 4];
    const int saveToHit = static_cast<int>(rng() % 3);  // saves to let through first
    const auto pause = std::chrono::microseconds(rng() % 300);
    Child c({"simulate", "--levels", "100000", "--seed", std::to_string(k + 1), "--data-dir", dir.path.string(),
             "--json", "--no-wall"});
    ASSERT_GT(c.pid, 0);
    int saves = 0;
    bool killed = false;
    // only a guard against a run that never saves: a loaded machine under the sanitizers may take a minute
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kSanitized ? 180 : 60);
    while (!killed && std::chrono::steady_clock::now() < deadline) {
      pollfd fds[2] = {{watch, POLLIN, 0}, {c.out, POLLIN, 0}};
      ::poll(fds, 2, 100);
      if (fds[1].revents & POLLIN) {
        std::array<char, 4096> buf;
        ssize_t n = ::read(c.out, buf.data(), buf.size());
        if (n > 0) c.outText.append(buf.data(), static_cast<size_t>(n));
      }
      if (!(fds[0].revents & POLLIN)) continue;
      alignas(inotify_event) char events[4096];
      ssize_t n = ::read(watch, events, sizeof events);
      for (ssize_t at = 0; n > 0 && at < n && !killed;) {
        auto* ev = reinterpret_cast<const inotify_event*>(events + at);
        at += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
        std::string name = ev->len ? ev->name : "";
        bool onSave = name == "save.json.tmp" || (name == "save.json" && (ev->mask & IN_MOVED_TO));
        if (!onSave) continue;
        if (name == "save.json.tmp" && (ev->mask & IN_CREATE)) ++saves;  // a save begins
        if (!(ev->mask & step) || saves <= saveToHit) continue;
        std::this_thread::sleep_for(pause);
        c.Kill();
        killed = true;
      }
    }
    ::close(watch);
    ASSERT_TRUE(killed) << "no save to kill within the time limit";
    if (fs::exists(dir.path / "save.json.tmp")) ++midSave;

    std::optional<Progress> now = ReadSave(save);
    ASSERT_TRUE(now) << "the save file is torn: " << std::ifstream(save).rdbuf();
    EXPECT_GE(now->level, before.level) << "progress went back";
    EXPECT_GE(now->best, before.best);
    // every level reported was saved before its line was printed
    std::istringstream lines(c.outText);
    for (std::string line; std::getline(lines, line);) {
      auto r = nlohmann::json::parse(line, nullptr, false);
      if (r.is_discarded() || !r.contains("level")) continue;  // a line cut by the kill
      int64_t saved = r["level"].get<int64_t>() + (r["outcome"] == "won" ? 1 : 0);
      EXPECT_GE(now->level, saved) << line;
      EXPECT_GE(now->coins, r["coins"].get<int64_t>()) << line;
    }
    before = *now;
  }
  // the next start reads the file as it is: nothing was unreadable
  Child last({"simulate", "--levels", "1", "--data-dir", dir.path.string(), "--json", "--no-wall"});
  EXPECT_EQ(last.Wait(), 0) << last.errText;
  auto first = nlohmann::json::parse(last.outText.substr(0, last.outText.find('\n')));
  EXPECT_EQ(first["level"].get<int64_t>(), before.level);
  EXPECT_TRUE(AsideFiles(dir.path).empty());
  RecordProperty("killsBeforeTheRename", midSave);
  std::printf("%d of %d kills came before the save's rename\n", midSave, kKills);
}

// When the save cannot be written, the last good save stays as it was, byte for byte, and the
// run ends with exit code 3 and one message naming where it tried to write.
TEST_F(SaveDurability, AFullDiskOrAFolderThatRefusesTheWriteKeepsTheOldSave) {
  struct Case {
    const char* what;
    bool fullDisk;  // else: the folder refuses the save (a folder stands where its temporary file goes)
  };
  for (const Case& k : {Case{"a full disk", true}, Case{"a folder that refuses the save", false}}) {
    SCOPED_TRACE(k.what);
    TempDir dir;
    const fs::path save = dir.path / "save.json";
    Child first({"simulate", "--levels", "4", "--seed", "5", "--data-dir", dir.path.string(), "--no-wall"});
    ASSERT_EQ(first.Wait(), 0) << first.errText;
    std::string good;
    {
      std::ifstream in(save);
      good.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_TRUE(ReadSave(save)) << good;
    if (!k.fullDisk) fs::create_directory(dir.path / "save.json.tmp");
    Child c({"simulate", "--levels", "3", "--seed", "6", "--data-dir", dir.path.string(), "--no-wall"},
            k.fullDisk ? std::optional<rlim_t>(16) : std::nullopt);
    EXPECT_EQ(c.Wait(), 3) << c.errText;
    std::ifstream in(save);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), good);
    EXPECT_TRUE(AsideFiles(dir.path).empty());
    if (k.fullDisk) {
      EXPECT_FALSE(fs::exists(dir.path / "save.json.tmp")) << "no partial file is left";
    }
    const std::string message = "error: could not save the game's data to " + save.string() + ": ";
    EXPECT_NE(c.errText.find(message), std::string::npos) << c.errText;
    EXPECT_EQ(c.errText.find(message), c.errText.rfind(message)) << "one message, not one per save:\n" << c.errText;
  }
}

}  // namespace
