// 双管猎枪子弹存储: only data.
#include "game/combat/shell_store.h"

REGISTER_COMPONENT(双管猎枪子弹存储)
