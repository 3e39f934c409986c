// NavDebugView: draws the navigation mesh's edges and each agent's path over the frame, seen from
// the showing camera, for the developer overlay. Put it on any object and enable it to look.
#include <imgui.h>

#include "engine/core/world.h"
#include "engine/nav/navigation.h"
#include "engine/render/components.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_system.h"

namespace engine {

class NavDebugView : public Component {
public:
    bool showMesh = true, showPaths = true;
    float maxDistance = 25;  // edges farther than this from the camera are left out
    FIELDS(NavDebugView, showMesh, showPaths, maxDistance)

    void onGUI() override {
        auto* nav = world().subsystem<Navigation>();
        auto* renderer = world().subsystem<Renderer>();
        Camera* cam = renderer ? renderer->showingCamera() : nullptr;
        if (!nav || !cam) return;
        ImDrawList* dl = ImGui::GetForegroundDrawList();
        const float h = ImGui::GetIO().DisplaySize.y;
        const vec3 eye = cam->object()->position();
        // Screen points are bottom-left; ImGui's top-left.
        auto line = [&](vec3 a, vec3 b, ImU32 colour, float width) {
            const vec3 sa = cam->worldToScreenPoint(a), sb = cam->worldToScreenPoint(b);
            if (sa.z <= cam->nearClip || sb.z <= cam->nearClip) return;
            dl->AddLine(ImVec2(sa.x, h - sa.y), ImVec2(sb.x, h - sb.y), colour, width);
        };
        const NavDebug& d = nav->debug();
        if (showMesh)
            for (size_t i = 0; i + 1 < d.meshEdges.size(); i += 2)
                if (glm::distance(d.meshEdges[i], eye) < maxDistance) line(d.meshEdges[i], d.meshEdges[i + 1], IM_COL32(40, 160, 255, 110), 1.0f);
        if (showPaths)
            for (const auto& a : d.agents)
                for (size_t i = 0; i + 1 < a.corners.size(); ++i) line(a.corners[i], a.corners[i + 1], IM_COL32(255, 200, 40, 220), 2.5f);
    }
};
REGISTER_COMPONENT(NavDebugView)

}  // namespace engine
