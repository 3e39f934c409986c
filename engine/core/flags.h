// Game-state flags: process-wide statics owned by game classes, registered once so the dump can
// list them as "Owner.flag".
#pragma once
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct FlagEntry {
    std::string name;  // "Owner.flag"
    std::variant<bool*, int*, float*, vec2*> value;
    std::variant<bool, int, float, vec2> initial;  // the value at program start
};

class FlagRegistry {
public:
    static FlagRegistry& instance();
    void add(std::string owner, std::string flag, bool* v) { entries_.push_back({owner + "." + flag, v, *v}); }
    void add(std::string owner, std::string flag, int* v) { entries_.push_back({owner + "." + flag, v, *v}); }
    void add(std::string owner, std::string flag, float* v) { entries_.push_back({owner + "." + flag, v, *v}); }
    void add(std::string owner, std::string flag, vec2* v) { entries_.push_back({owner + "." + flag, v, *v}); }
    const std::vector<FlagEntry>& entries() const { return entries_; }
    // Every flag back to its program-start value: what a new game starts from.
    void resetAll() {
        for (auto& e : entries_)
            std::visit([&](auto* p) { *p = std::get<std::remove_pointer_t<decltype(p)>>(e.initial); }, e.value);
    }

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
