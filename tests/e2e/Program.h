// The culprit-dash program beside the test programs in the build folder, and a way to run it.
#pragma once
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace e2e {

inline std::filesystem::path Program() {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return self.parent_path() / "culprit-dash";
}

struct Result {
  int code = -1;
  std::string out;
};

// The program with these arguments (already quoted), stdout and stderr together; `env` is put
// before it ("env -u DISPLAY HOME=/tmp/x").
inline Result RunProgram(const std::string& args, const std::string& env = "") {
  std::string cmd = (env.empty() ? "" : env + " ") + "'" + Program().string() + "' " + args + " 2>&1";
  Result r;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  int status = ::pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

}  // namespace e2e
