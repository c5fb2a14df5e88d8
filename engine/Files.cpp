// Atomic writes through a temporary file, fsync and rename; bounded reads of regular files.
#include "engine/Files.h"

#include "engine/World.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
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

std::optional<std::string> ReadFile(const std::filesystem::path& path, std::string* error, size_t maxBytes) {
  auto fail = [&](const std::string& why) -> std::optional<std::string> {
    if (error) *error = why;
    return std::nullopt;
  };
  // non-blocking, so that opening a pipe with no writer returns at once instead of waiting
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return fail("cannot open " + path.string() + ": " + std::strerror(errno));
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail("cannot read " + path.string() + ": " + std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return fail(path.string() + " is not a regular file");
  if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > maxBytes)
    return fail(path.string() + " is larger than " + std::to_string(maxBytes) + " bytes");
  std::string text;
  // with room for the byte beyond the end, so that a file of the size it had is read without the
  // buffer growing (a copy and a clearing of as much again)
  text.resize(static_cast<size_t>(st.st_size) + 1);
  size_t done = 0;
  for (;;) {
    // one byte beyond the end tells a file that grew while it was read
    if (done == text.size()) {
      if (text.size() > maxBytes) return fail(path.string() + " is larger than " + std::to_string(maxBytes) + " bytes");
      text.resize(std::min(maxBytes + 1, std::max<size_t>(text.size() * 2, 4096)));
    }
    ssize_t n = ::read(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("cannot read " + path.string() + ": " + std::strerror(errno));
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  if (done > maxBytes) return fail(path.string() + " is larger than " + std::to_string(maxBytes) + " bytes");
  text.resize(done);
  return text;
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

bool UnsavedFiles::Failed(const std::string& path, const std::string& reason) {
  for (Entry& e : entries)
    if (e.path == path) {
      e.reason = reason;
      return false;
    }
  entries.push_back({path, reason});
  return true;
}

bool UnsavedFiles::Saved(const std::string& path) {
  auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.path == path; });
  if (it == entries.end()) return false;
  entries.erase(it);
  return true;
}

std::vector<UnsavedFiles::Entry> UnsavedFiles::Of(World& world) {
  std::vector<Entry> out = world.Service<UnsavedFiles>().entries;
  const Preferences& prefs = world.platform().Prefs();
  if (!prefs.saveError().empty()) out.push_back({prefs.file().string(), prefs.saveError()});
  return out;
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
