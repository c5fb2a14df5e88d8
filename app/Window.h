// The game in a window (SDL2 + OpenGL).
#pragma once
#include <string>

namespace cd {

struct WindowOptions {
  std::string content;      // content folder; empty = the build's
  std::string dataDir;      // private data folder; empty = the user's preference folder
  std::string scene = "scenes/main.json";
  int frames = 0;           // stop after this many frames (0 = until the window closes)
  std::string screenshot;   // PNG written after the last frame
  int width = 540;
  int height = 960;
  bool fakeAds = false;     // development: fake video ads behind the publisher bridge
};

// Runs the game until the window closes; returns the process exit code.
int RunWindow(const WindowOptions& options);

}  // namespace cd
