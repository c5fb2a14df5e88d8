// Atomic writes through a temporary file, fsync and rename.
#include "engine/Files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#if defined(__EMSCRIPTEN__)
// The browser build's files live in memory; the page keeps the data folder in IndexedDB and is
// told after every change, which it stores as one transaction (engine/web/WebPlatform.js).
EM_JS(void, cd_files_changed, (const char* path), {
  if (Module.cdPersist) Module.cdPersist(UTF8ToString(path));
});
#endif

namespace engine {

namespace {
void Persist(const std::filesystem::path& path) {
#if defined(__EMSCRIPTEN__)
  cd_files_changed(path.c_str());
#else
  (void)path;
#endif
}
}  // namespace

bool WriteFileAtomic(const std::filesystem::path& path, const std::string& text, std::string* error) {
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  std::filesystem::path tmp = path;
  tmp += ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (error) *error = std::string("cannot create ") + tmp.string() + ": " + std::strerror(errno);
    return false;
  }
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (error) *error = std::string("cannot write ") + tmp.string() + ": " + std::strerror(errno);
      ::close(fd);
      ::unlink(tmp.c_str());
      return false;
    }
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    if (error) *error = std::string("cannot flush ") + tmp.string() + ": " + std::strerror(errno);
    ::unlink(tmp.c_str());
    return false;
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    if (error) *error = std::string("cannot replace ") + path.string() + ": " + std::strerror(errno);
    ::unlink(tmp.c_str());
    return false;
  }
  // make the rename itself durable
  if (path.has_parent_path()) {
    int dfd = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
      ::fsync(dfd);
      ::close(dfd);
    }
  }
  Persist(path);
  return true;
}

std::optional<std::string> ReadFile(const std::filesystem::path& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = std::string("cannot open ") + path.string();
    return std::nullopt;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  if (in.bad()) {
    if (error) *error = std::string("cannot read ") + path.string();
    return std::nullopt;
  }
  return ss.str();
}

std::filesystem::path KeepAside(const std::filesystem::path& path) {
  std::error_code ec;
  for (int n = 1; n < 10000; ++n) {
    std::filesystem::path dest = path;
    dest += ".unreadable-" + std::to_string(n);
    if (std::filesystem::exists(dest, ec)) continue;
    std::filesystem::rename(path, dest, ec);
    if (ec) return {};
    Persist(dest);
    return dest;
  }
  return {};
}

bool RemoveFile(const std::filesystem::path& path, std::string* error) {
  std::error_code ec;
  if (!std::filesystem::remove(path, ec) && ec) {
    if (error) *error = path.string() + " cannot be removed: " + ec.message();
    return false;
  }
  Persist(path);
  return true;
}

}  // namespace engine
