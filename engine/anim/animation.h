// Animation: the animation player of one object: named clips, a default clip, play, cross-fade,
// per-clip speed, is-playing and stop.
//
// Scene file: {"type": "Animation", "clips": ["SmallDoorOpen", "SmallDoorClose"],
//              "defaultClip": "SmallDoorOpen", "playAutomatically": true,
//              "speeds": [{"clip": "SmallDoorOpen", "speed": 2}]}
//
// Rules the game relies on:
// - play / crossFade of the clip already playing (or fading out) does not rewind it; the last
//   request in a frame wins (each request replaces what the previous one asked for).
// - A clip is reported playing from the call that starts it until the animation step in which it
//   ends (wrap once); fading-out clips report playing until their weight reaches zero. A clamp
//   clip holds its last pose and keeps reporting playing until stopped or replaced.
// - The frame a clip starts it shows its first pose (and fires events at time 0); it advances
//   from the next frame on, by game time × its speed. Speed 0 holds it where it is.
// - Events of a clip fading out do not fire.
// - Deactivating the object stops its clips (the pose stays); activating it plays the default
//   clip from the start when playAutomatically is set.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_system.h"
#include "engine/anim/clip.h"

namespace engine {

struct ClipSpeed {
    std::string clip;
    float speed = 1;
    STRUCT_FIELDS(clip, speed)
};

class Animation : public Animated {
public:
    std::vector<AssetRef<AnimationClip>> clips;
    std::string defaultClip;  // empty: the first clip
    bool playAutomatically = true;
    std::vector<ClipSpeed> speeds;
    FIELDS(Animation, clips, defaultClip, playAutomatically, speeds)
    OPERATIONS(play, stop)

    // False (and one log line) when the object has no such clip.
    bool play();
    bool play(std::string_view clip);
    bool crossFade(std::string_view clip, float fadeTime = 0.3f);
    void setSpeed(std::string_view clip, float speed);
    float speed(std::string_view clip) const;
    bool isPlaying(std::string_view clip) const;
    bool isPlaying() const;
    void stop();
    void stop(std::string_view clip);
    // Length in seconds of a clip (0 for an unknown one).
    float clipLength(std::string_view clip) const;
    // Clip-local time of a playing clip (0 when it is not playing).
    float clipTime(std::string_view clip) const;
    bool hasClip(std::string_view clip) const;
    const std::string& defaultClipName() const;

    void onEnable() override;
    void onDisable() override;
    void afterClone(const Component& original) override;
    void dumpState(nlohmann::json& out) const override;
    Pass pass() const override { return Pass::Clips; }
    void animate(float dt) override;

private:
    struct State {
        std::string name;
        ClipInstance inst;
        float speed = 1;
        float weight = 0;
        float fadeRate = 0;  // weight per second: > 0 fading in, < 0 fading out
        bool playing = false;
    };
    State* state(std::string_view clip, bool report);
    const State* findState(std::string_view clip) const;
    void syncStates() const;

    mutable std::vector<State> states_;
    mutable size_t builtFrom_ = size_t(-1);
    PoseBlender blender_;
    std::vector<FiredEvent> events_;
};

}  // namespace engine
