// Loads the system's GL driver libraries on a thread of their own while the program does other
// start-up work, so that creating the window's GL context later finds them in memory. The software
// and most hardware drivers pull in a compiler library of tens of megabytes whose loading and
// relocation is the largest single cost of opening the window.
#pragma once
#include <thread>

namespace engine {

class GlDriverPreload {
 public:
  GlDriverPreload();
  ~GlDriverPreload();  // waits for the loading to end
  GlDriverPreload(const GlDriverPreload&) = delete;
  GlDriverPreload& operator=(const GlDriverPreload&) = delete;
  void Wait();

 private:
  std::thread thread_;
};

}  // namespace engine
