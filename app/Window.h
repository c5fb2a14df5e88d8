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
  bool antiAliasing = true;
  bool showTextures = false;  // the render textures in a corner (F2)
  bool reportFps = false;
  bool reportStartup = false;  // print how long the program took to show its first frame
  bool autoplay = false;     // the bot plays level after level
  int level = 0;             // levels skipped before the first one (the saved level index rises)
  bool measureLineup = false;  // frame times only from the line-up's entry to two seconds after its outcome
  std::string screenshotAt;  // "lineup", "won", "lost": the screenshot is taken at that moment instead
  float screenshotDelay = 0.f;  // seconds after that moment
  bool fakeAds = false;     // development: fake video ads behind the publisher bridge
};

// Runs the game until the window closes; returns the process exit code.
int RunWindow(const WindowOptions& options);

}  // namespace cd
