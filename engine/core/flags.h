// Game-state flags: process-wide statics owned by game classes, registered once so the dump can
// list them as "Owner.flag".
#pragma once
#include <string>
#include <variant>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct FlagEntry {
    std::string name;  // "Owner.flag"
    std::variant<bool*, int*, float*, vec2*> value;
};

class FlagRegistry {
public:
    static FlagRegistry& instance();
    void add(std::string owner, std::string flag, bool* v) { entries_.push_back({owner + "." + flag, v}); }
    void add(std::string owner, std::string flag, int* v) { entries_.push_back({owner + "." + flag, v}); }
    void add(std::string owner, std::string flag, float* v) { entries_.push_back({owner + "." + flag, v}); }
    void add(std::string owner, std::string flag, vec2* v) { entries_.push_back({owner + "." + flag, v}); }
    const std::vector<FlagEntry>& entries() const { return entries_; }

private:
    std::vector<FlagEntry> entries_;
};

struct FlagRegistrar {
    template <class F> explicit FlagRegistrar(F&& f) { f(FlagRegistry::instance()); }
};

}  // namespace engine

#define FM_REGISTER_FLAG(f) r__.add(owner__, #f, &Owner__::f);
// Registers the static flags of a class for the dump: REGISTER_FLAGS(开始新一天, 暂停游戏, 关门).
#define REGISTER_FLAGS(Class, ...)                                               \
    static ::engine::FlagRegistrar FM_CAT(fm_flags_, __COUNTER__)([](::engine::FlagRegistry& r__) { \
        using Owner__ = Class;                                                   \
        const char* owner__ = #Class;                                            \
        FM_FOR_EACH(FM_REGISTER_FLAG, __VA_ARGS__)                               \
    });
