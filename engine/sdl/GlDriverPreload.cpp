#include "engine/sdl/GlDriverPreload.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace engine {

namespace {

// The folder the GL vendor library looks for its hardware or software driver in: the one its
// users may name, else "dri" beside the vendor library itself.
std::string DriverFolder(void* vendor) {
  if (const char* named = std::getenv("LIBGL_DRIVERS_PATH"); named && *named) {
    std::string first(named);
    return first.substr(0, first.find(':'));
  }
  link_map* map = nullptr;
  if (!vendor || dlinfo(vendor, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name || !*map->l_name) return {};
  // by its real path, the one the vendor library names it by: an alias (a linked folder) would be
  // opened and compared before the loader saw it is the same file
  std::error_code ec;
  std::filesystem::path real = std::filesystem::canonical(map->l_name, ec);
  return ((ec ? std::filesystem::path(map->l_name) : real).parent_path() / "dri").string();
}

// The same files, with the same flags, that creating the window's GL context opens (through GLX,
// SDL's way on X11): opening them again later only counts a reference. The driver named is the
// software one; the hardware drivers of one release are usually the same file under other names,
// which the loader recognises as loaded. Nothing here is ever closed: the GL libraries stay loaded
// for the life of the program anyway. A file that is missing costs one failed look.
void LoadDriverLibraries() {
  void* vendor = dlopen("libGLX_mesa.so.0", RTLD_LAZY | RTLD_LOCAL);
  const std::string folder = DriverFolder(vendor);
  if (!folder.empty()) dlopen((folder + "/swrast_dri.so").c_str(), RTLD_NOW | RTLD_GLOBAL);
}

}  // namespace

GlDriverPreload::GlDriverPreload() {
  try {
    thread_ = std::thread(LoadDriverLibraries);
  } catch (const std::system_error&) {
    // no thread to spare: the context creation loads the driver itself, only later
  }
}

GlDriverPreload::~GlDriverPreload() { Wait(); }

void GlDriverPreload::Wait() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace engine
