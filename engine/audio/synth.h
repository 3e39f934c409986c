// synthesize(): sound recipes to samples. Deterministic for a recipe (its own seeded noise).
//
// Recipe:
//   {"length": 1.2,                       // seconds (required, up to 120)
//    "seed": 7,                           // noise seed (default 1)
//    "gain": 1, "normalize": 0.9,         // master gain; "normalize" scales the peak to that level
//                                         // (default: only peaks above 0.98 are brought down)
//    "lowpass": 6000, "highpass": 40,     // master filters (Hz)
//    "echo": {"delay": 0.3, "feedback": 0.4, "mix": 0.3},
//    "layers": [layer, ...]}
// Layer (every key optional but "type"):
//   "type": "noise" | "tone" | "drone" | "clicks"
//   "start": 0, "length": rest of the sound, "gain": 1
//   noise:  "color": "white" | "pink" | "brown"
//   tone:   "wave": "sine" | "square" | "saw" | "triangle", "freq": 220, "freqEnd": 110,
//           "sweep": "linear" | "exp", "vibrato": {"rate": 5, "depth": 0.02} (fraction of freq),
//           "jitter": {"rate": 30, "depth": 0.1} (random pitch wander: creaks, groans)
//   drone:  tone keys, with "freqs": [55, 82.5, 110] and "detune": 0.4 (Hz of a second voice each)
//   clicks: "density": 20 (per second), "clickLength": 0.004, "color" of the click's noise
//   "envelope": {"attack": 0.005, "decay": 0, "sustain": 1, "release": 0.01}  (release ends the layer)
//   "lowpass", "lowpassEnd", "highpass", "highpassEnd", "bandpass", "bandpassEnd" (Hz), "q": 0.7
//   "tremolo": {"rate": 4, "depth": 0.5}
//   "repeat": {"count": 4, "every": 0.5, "decay": 1, "spread": 0}  (copies of the layer; "decay"
//             multiplies each copy's gain, "spread" shifts each copy by up to that many seconds)
//   "echo": as above, on this layer only
#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// Throws std::runtime_error naming the bad key.
std::vector<float> synthesize(const nlohmann::json& recipe);
// The same checks without making a sound: the number of samples synthesize() would return.
size_t checkRecipe(const nlohmann::json& recipe);

}  // namespace engine
