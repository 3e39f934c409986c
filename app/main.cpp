// five-mornings: the game program.
#include "engine/app/app.h"
#include "game/register.h"

int main(int argc, char** argv) {
    game::install();
    return engine::runApp(argc, argv);
}
