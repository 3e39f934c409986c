// UiDrawBackend: the one installed renderer half of the UI.
#include "engine/ui/draw_backend.h"

namespace engine {

namespace {
UiDrawBackend* g_backend = nullptr;
}

void UiDrawBackend::install(UiDrawBackend* backend) { g_backend = backend; }
UiDrawBackend* UiDrawBackend::current() { return g_backend; }

}  // namespace engine
