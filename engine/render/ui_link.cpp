// offerUiDrawBackend: where the renderer hands its canvas and overlay drawing to the UI.
#include "engine/render/renderer.h"
#include "engine/ui/draw_backend.h"

namespace engine {

// Called once the renderer exists (null: the run draws nothing, or it is shutting down).
void offerUiDrawBackend(UiDrawBackend* backend) {
    UiDrawBackend::install(backend);
}

}  // namespace engine
