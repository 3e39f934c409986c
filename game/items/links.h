// What the hand slot and the doors read and write on the other controllers of the house (the day
// controller, the player, the hunters, the guns, the window and the main door), in one place.
#pragma once

namespace engine {
class Component;
class Object;
class World;
}  // namespace engine
class 玩家开枪;

namespace links {

bool paused();                 // the game is paused
bool touchMode();              // on-screen controls are in use
int dayRandom();               // the visit's draw, 1 or 2
bool doorsClosing();           // a new morning is putting the doors back

// The shotgun component on `o`, or null.
玩家开枪* shotgun(engine::Object* o);
bool loaded(const 玩家开枪* gun);           // the single-barrelled gun holds a shell
void setLoaded(玩家开枪* gun, bool on);
int doubleShells(const 玩家开枪* gun);
void setDoubleShells(玩家开枪* gun, int n);
// Shells kept by a double-barrelled gun lying in the world (on it or a parent); 0 without one.
int storedShells(engine::Object* worldGun);
void storeShells(engine::Object* worldGun, int n);

// Anger on every enabled hunter kind that the teddy upsets.
void setAnger(engine::World& w, bool angry);
// A noise alert on every grandmother (when she is in play).
void alertGrandmother(engine::World& w);

bool crouching(engine::Object* player);
bool canClimbWindow();
void climbWindow(engine::Object* window);
void breakerOn();
// The main door's lock flags that the hand slot undoes.
void cutCable(int which);   // 1: the cellar cable, 2: the other
void padlockOff();
void plankOff();
void codeLockOff();
void batteryIn();
// Tries the main door with the house key (the escape decides).
void tryMainDoor(engine::Object* gameControl);
// The picture is whole: the day controller on `gameControl` grants the bonus day.
void paintingDone(engine::Object* gameControl);
// Starts the player's hurt sequence of the death handler on `gameControl`, hosted by `host`.
void hurtPlayer(engine::Component& host, engine::Object* gameControl);

}  // namespace links
