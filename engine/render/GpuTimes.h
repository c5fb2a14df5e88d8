// Developer measurement: how long the graphics device spends on each part of a frame, through
// timer queries (EXT_disjoint_timer_query on WebGL 2, core on desktop GL). A part runs from one
// Mark to the next; results arrive a few frames late and are summed per part name.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine {

class GpuTimes {
 public:
  GpuTimes() = default;
  ~GpuTimes();
  GpuTimes(const GpuTimes&) = delete;
  GpuTimes& operator=(const GpuTimes&) = delete;

  // Ends the part being timed and starts `name`.
  void Mark(const std::string& name);
  // Ends the frame's last part and collects the frames whose results are in.
  void EndFrame();
  // Milliseconds per part name over the frames collected so far.
  const std::map<std::string, double>& sumsMs() const { return sumsMs_; }
  int frames() const { return frames_; }

 private:
  struct Pending {
    uint32_t query;  // 0: the end of a frame
    std::string name;
  };
  std::vector<Pending> pending_;
  std::vector<uint32_t> free_;
  bool open_ = false;
  std::map<std::string, double> sumsMs_;
  int frames_ = 0;
};

}  // namespace engine
