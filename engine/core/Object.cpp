#include "engine/core/Object.hpp"

namespace engine {

namespace {
std::uint64_t g_nextId = 1;
}

Object::Object() : block_(new detail::RefBlock), id_(g_nextId++) {}

Object::~Object() {
  block_->alive = false;
  detail::Release(block_);
}

}  // namespace engine
