// notBuilt(): the one line a declared behaviour logs (once per run) until it is written.
#pragma once
#include "engine/core/log.h"

namespace game {
inline void notBuilt(const char* what) { engine::logOnce(engine::LogLevel::Warn, what, ": not built yet"); }
}  // namespace game
