/*
 * Times named parts of a frame with GPU timer queries and adds the results up per name. Mark
 * closes the running query before opening the next, since only one elapsed-time query can be
 * active at once, and EndFrame queues an entry with query 0 as the frame's end. Results are read
 * only when a whole frame has them, so reading does not stall, and used queries go to a free list
 * for Mark to take again.
 */
#include "engine/render/GpuTimes.h"

#include "engine/render/Gl.h"

#ifndef GL_TIME_ELAPSED_EXT
#define GL_TIME_ELAPSED_EXT 0x88BF
#endif

namespace engine {

GpuTimes::~GpuTimes() {
  for (const Pending& p : pending_)
    if (p.query) free_.push_back(p.query);
  if (!free_.empty()) glDeleteQueries(static_cast<GLsizei>(free_.size()), free_.data());
}

void GpuTimes::Mark(const std::string& name) {
  if (open_) glEndQuery(GL_TIME_ELAPSED_EXT);
  GLuint q = 0;
  if (free_.empty()) {
    glGenQueries(1, &q);
  } else {
    q = free_.back();
    free_.pop_back();
  }
  glBeginQuery(GL_TIME_ELAPSED_EXT, q);
  open_ = true;
  pending_.push_back({q, name});
}

void GpuTimes::EndFrame() {
  if (open_) glEndQuery(GL_TIME_ELAPSED_EXT);
  open_ = false;
  pending_.push_back({0, {}});
  // whole frames, oldest first, once every query of the frame has its result
  for (;;) {
    size_t end = 0;
    while (end < pending_.size() && pending_[end].query != 0) ++end;
    // No end marker is left, so the queue holds no finished frame.
    if (end == pending_.size()) return;
    for (size_t i = 0; i < end; ++i) {
      GLuint available = 0;
      glGetQueryObjectuiv(pending_[i].query, GL_QUERY_RESULT_AVAILABLE, &available);
      if (!available) return;
    }
    for (size_t i = 0; i < end; ++i) {
      GLuint ns = 0;
      glGetQueryObjectuiv(pending_[i].query, GL_QUERY_RESULT, &ns);
      sumsMs_[pending_[i].name] += ns / 1e6;
      free_.push_back(pending_[i].query);
    }
    ++frames_;
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(end) + 1);
  }
}

}  // namespace engine
