// The game in a window (SDL2 + OpenGL).
#pragma once
#include <string>

namespace cd {

struct WindowOptions {
  std::string content;      // content folder; empty = the build's
  std::string dataDir;      // private data folder; empty = the user's preference folder
  std::string scene = "scenes/main.json";  // in the content folder, or anywhere (see SceneFile.h)
  int frames = -1;          // frames to run, as in run-scene (-1: until the window closes)
  std::string screenshot;   // PNG of the last frame drawn (one is drawn for it even with 0 frames)
  int width = 540;
  int height = 960;
};

// Runs the game until the window closes; returns the process exit code.
int RunWindow(const WindowOptions& options);

}  // namespace cd
