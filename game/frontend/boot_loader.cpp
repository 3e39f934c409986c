// LoadSceneAfter: the boot screen's hand-over to the next scene after a wait in game time.
// It stands in for the boot component until the main menu exists, and goes to the house.
#include "engine/core/world.h"

namespace game {

using namespace engine;

class LoadSceneAfter : public Component {
public:
    std::string 场景 = "Scene";
    float 等待 = 3.5f;
    FIELDS(LoadSceneAfter, 场景, 等待)

    void start() override { startSequence(加载()); }

    Sequence 加载() {
        co_await seconds(等待);
        world().loadScene(场景);
    }
};
REGISTER_COMPONENT(LoadSceneAfter)

}  // namespace game
