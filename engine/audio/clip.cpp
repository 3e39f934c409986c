// AudioClip: WAV reading and writing, the sound library and the "sound" asset kind.
#include "engine/audio/clip.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <set>
#include <stdexcept>
#include <thread>

#include "engine/audio/synth.h"
#include "engine/core/assets.h"
#include "engine/core/json_text.h"
#include "engine/core/load_timer.h"
#include "engine/core/log.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace engine {

namespace {

// Builds the value from single bytes, so host byte order and alignment do not matter: 44 AC 00 00
// gives 44100. Each byte is widened to unsigned first because shifting a high byte by 24 as an int
// would reach the sign bit.
uint32_t le32(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t le16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }

}  // namespace

// Walks the file's chunks, averages the channels into one and resamples to kSampleRate by linear
// interpolation. Every failure is thrown with the path in the text; find() turns it into a log
// line and a null clip.
std::shared_ptr<AudioClip> loadWav(const std::string& path, const std::string& name) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::vector<unsigned char> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The size test comes first, so the two comparisons never read past a short file.
    if (d.size() < 12 || std::memcmp(d.data(), "RIFF", 4) != 0 || std::memcmp(d.data() + 8, "WAVE", 4) != 0)
        throw std::runtime_error(path + " is not a WAV file");
    int channels = 0, rate = 0, bits = 0, format = 0;
    const unsigned char* pcm = nullptr;
    size_t pcmBytes = 0;
    // The condition guarantees a whole 8-byte chunk header; fewer bytes left over at the end are
    // ignored.
    for (size_t at = 12; at + 8 <= d.size();) {
        const uint32_t size = le32(&d[at + 4]);
        const size_t body = at + 8;
        // This check is what keeps the reads of the format fields and the samples below inside the
        // buffer.
        if (body + size > d.size()) throw std::runtime_error(path + ": chunk runs past the end of the file");
        if (std::memcmp(&d[at], "fmt ", 4) == 0 && size >= 16) {
            format = le16(&d[body]);
            channels = le16(&d[body + 2]);
            rate = int(le32(&d[body + 4]));
            bits = le16(&d[body + 14]);
        } else if (std::memcmp(&d[at], "data", 4) == 0) {
            pcm = &d[body];
            pcmBytes = size;
        }
        // Chunks are padded to an even length and the pad byte is not counted in their size: a
        // 5-byte body moves on by 8 + 5 + 1 = 14.
        at = body + size + (size & 1);
    }
    // Without a format chunk `format` is still 0, so such a file is turned down here too.
    if (format != 1 || bits != 16) throw std::runtime_error(path + ": only 16-bit PCM WAV files are read");
    if (channels < 1 || rate <= 0 || !pcm) throw std::runtime_error(path + ": no sound data");
    // The division drops an incomplete last frame: 10 bytes of stereo make 2 frames and 2 bytes go
    // unused.
    const size_t frames = pcmBytes / (2 * size_t(channels));
    std::vector<float> mono(frames);
    for (size_t i = 0; i < frames; ++i) {
        float s = 0;
        // The cast to int16_t restores the sign. Dividing by 32768 maps -32768 to exactly -1 and
        // 32767 to just under 1.
        for (int c = 0; c < channels; ++c) s += float(int16_t(le16(pcm + (i * size_t(channels) + size_t(c)) * 2))) / 32768.f;
        mono[i] = s / float(channels);
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    if (rate == AudioClip::kSampleRate) clip->samples = std::move(mono);
    else {
        // Source frames per output sample. At half of kSampleRate it is 0.5, so 100 frames become
        // 200 samples, and sample 3 reads position 1.5, midway between frames 1 and 2.
        const double ratio = double(rate) / AudioClip::kSampleRate;
        const size_t n = size_t(double(frames) / ratio);
        clip->samples.resize(n);
        for (size_t i = 0; i < n; ++i) {
            const double x = double(i) * ratio;
            const size_t k = size_t(x);
            const float f = float(x - double(k));
            // The last samples can fall beyond the final frame (sample 199 above sits at 99.5 and
            // wants frame 100), so the index is held at the end and that frame repeats. With no
            // frames n is 0 and `frames - 1` is never evaluated.
            const float a = mono[std::min(k, frames - 1)], b = mono[std::min(k + 1, frames - 1)];
            clip->samples[i] = a + (b - a) * f;
        }
    }
    return clip;
}

// Writes 16-bit mono PCM at kSampleRate, a form loadWav() reads back without resampling. False
// means that the file could not be opened or a write had failed by the end.
bool writeWav(const AudioClip& clip, const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.put(char((v >> (8 * i)) & 0xFF)); };
    auto u16 = [&](uint16_t v) { out.put(char(v & 0xFF)); out.put(char(v >> 8)); };
    const uint32_t bytes = uint32_t(clip.samples.size() * 2);
    // The RIFF size leaves out its own 8 bytes: 4 for "WAVE", 24 for the format chunk and 8 for
    // the data header make the 36.
    out.write("RIFF", 4); u32(36 + bytes); out.write("WAVE", 4);
    // In order: PCM, one channel, sample rate, bytes per second, bytes per frame, bits per sample.
    // The three sizes must agree, so a change of sample width touches all of them.
    out.write("fmt ", 4); u32(16); u16(1); u16(1); u32(AudioClip::kSampleRate); u32(AudioClip::kSampleRate * 2); u16(2); u16(16);
    out.write("data", 4); u32(bytes);
    // Clamping comes before the conversion, since a louder sample would not fit 16 bits. 0.5
    // becomes 16383.5 and rounds to 16384.
    for (float s : clip.samples) u16(uint16_t(int16_t(std::lround(std::clamp(s, -1.f, 1.f) * 32767.f))));
    return bool(out);
}

// --- Library --------------------------------------------------------------------------------

namespace {

// State behind lib(): an index of the folder, filled when first needed, and the results of asking
// for names in it. No lock guards the maps, so calls that reach them must not overlap.
struct Library {
    std::string dir;
    bool indexed = false;
    std::map<std::string, json> recipes;       // name -> definition
    std::map<std::string, std::string> wavs;   // name -> file path
    std::map<std::string, std::shared_ptr<AudioClip>> made;
    std::map<std::string, std::string> origin;  // name -> the recipe file that defines it
    std::map<std::string, std::string> failed;  // name -> why it could not be made

    Library() {
        // A variable that is set but empty counts as not set.
        const char* env = std::getenv("FIVE_MORNINGS_ASSETS");
        dir = env && *env ? std::string(env) + "/sounds" : std::string(FM_SOURCE_DIR) + "/assets/sounds";
    }
    void index() {
        if (indexed) return;
        // Set before the scan, so a missing folder is not looked for again until setDirectory()
        // replaces the whole Library.
        indexed = true;
        std::error_code ec;
        if (!fs::is_directory(dir, ec)) {
            logOnce(LogLevel::Warn, "sound library folder ", dir, " does not exist; only scene-defined sounds are known");
            return;
        }
        std::vector<fs::path> files;
        for (auto& e : fs::directory_iterator(dir, ec))
            if (e.is_regular_file()) files.push_back(e.path());
        std::sort(files.begin(), files.end());  // a name defined twice: the first file wins, on every machine
        for (auto& p : files) {
            if (p.extension() == ".wav") {
                wavs.emplace(p.stem().string(), p.string());
            } else if (p.extension() == ".json") {
                std::string text, error;
                try {
                    json j;
                    // Either failure goes to the catch below, which logs it and lets the remaining
                    // files load.
                    if (!readTextFile(p.string(), text, error) || !parseJsonText(text, j, error)) throw std::runtime_error(error);
                    if (!j.is_object()) throw std::runtime_error("expected an object of named recipes");
                    for (auto& [k, v] : j.items()) {
                        // `origin` is written only for the definition that was kept, so an error
                        // in find() names the file really in use.
                        if (!recipes.emplace(k, v).second) logWarn("sound \"", k, "\" is defined again in ", p.string(), "; the first stays");
                        else origin.emplace(k, p.string());
                    }
                } catch (const std::exception& e) {
                    logError("sound library ", p.string(), ": ", e.what());
                }
            }
        }
    }
};

Library& lib() {
    static Library l;
    return l;
}

// A file named inside a recipe stays inside the library folder.
std::string libraryFile(const std::string& rel) {
    const fs::path p(rel);
    bool bad = rel.empty() || p.is_absolute();
    // Compares whole path components: "a/../b.wav" is refused while "a..b.wav" is allowed.
    for (auto& part : p)
        if (part == "..") bad = true;
    if (bad) throw std::runtime_error("\"" + rel + "\" must be a file inside the sound library folder");
    return (fs::path(lib().dir) / p).string();
}

// Empty until setCacheDir() is called, and while it is empty cacheFile() names no file and nothing
// is cached.
std::string& soundCacheDir() {
    static std::string dir;
    return dir;
}

// This build of the program: its file's size and time. Empty when it cannot be told, and then
// nothing is cached.
const std::string& buildStamp() {
    // Worked out once per run. Where /proc/self/exe cannot be read, the stamp is empty and caching
    // stays off.
    static const std::string stamp = [] {
        std::error_code ec;
        const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
        if (ec) return std::string();
        const auto size = fs::file_size(exe, ec);
        if (ec) return std::string();
        const auto time = fs::last_write_time(exe, ec);
        if (ec) return std::string();
        return exe.string() + ":" + std::to_string(size) + ":" + std::to_string(time.time_since_epoch().count());
    }();
    return stamp;
}

// The 64-bit FNV-1a hash. Cache file names must come out the same in every run, which std::hash
// does not promise.
uint64_t fnv1a(std::string_view s, uint64_t h = 1469598103934665603ull) {
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

// The first 8 bytes of a cache file. A change to the file layout needs a new value here, so that
// files in the old layout are refused.
constexpr char kCacheMagic[8] = {'F', 'M', 'P', 'C', 'M', '1', 0, 0};

// Names the file by build and recipe, so a rebuilt program or an edited recipe misses the old
// entry. dump() writes object keys in sorted order, so reordering keys in a recipe does not change
// its name.
std::string cacheFile(const json& recipe) {
    const std::string& dir = soundCacheDir();
    if (dir.empty() || buildStamp().empty()) return {};
    // The build's part first, so files of earlier builds can be told and cleared away.
    char name[40];
    // Keeping the low 32 bits makes the build part exactly 8 digits. With the dash, 16 digits and
    // ".pcm" that is 29 characters, which fits `name`.
    std::snprintf(name, sizeof name, "%08llx-%016llx.pcm", static_cast<unsigned long long>(fnv1a(buildStamp()) & 0xffffffffull),
                  static_cast<unsigned long long>(fnv1a(recipe.dump())));
    return dir + "/" + name;
}

// Shared by all threads that write to the cache, hence the mutex.
struct ClearedFolders {
    std::mutex m;
    std::set<std::string> done;
};
ClearedFolders& clearedFolders() {
    static ClearedFolders c;
    return c;
}

// Once per folder and run: files another build made are never read again.
void clearOtherBuilds(const fs::path& dir, const std::string& ownPrefix) {
    ClearedFolders& cleared = clearedFolders();
    std::lock_guard lock(cleared.m);
    if (!cleared.done.insert(dir.string()).second) return;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(dir, ec)) {
        const std::string f = e.path().filename().string();
        // Only names ending in ".pcm" that do not begin with this build's prefix are removed;
        // temporary files end differently and are left alone.
        if (f.size() > 4 && f.compare(f.size() - 4, 4, ".pcm") == 0 && f.rfind(ownPrefix, 0) != 0) fs::remove(e.path(), ec);
    }
}

// A damaged or short file is not an answer: the recipe is made again (and the file replaced).
bool readCached(const std::string& file, std::vector<float>& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    char magic[8];
    uint64_t count = 0;
    if (!in.read(magic, 8) || std::memcmp(magic, kCacheMagic, 8) != 0) return false;
    if (!in.read(reinterpret_cast<char*>(&count), sizeof count)) return false;
    std::error_code ec;
    // 8 bytes of magic and 8 of count precede the floats, so 1000 samples need exactly 4016 bytes.
    // Tested before the resize, so a file cut short is refused without allocating for the count it
    // claims.
    if (fs::file_size(file, ec) != 16 + count * sizeof(float) || ec) return false;
    out.resize(size_t(count));
    if (!in.read(reinterpret_cast<char*>(out.data()), std::streamsize(count * sizeof(float)))) {
        out.clear();
        return false;
    }
    return true;
}

// Writes under a temporary name and renames at the end, so a reader never meets a half-written
// file under the final name. A failure costs only the cache entry; the caller already has its
// samples.
void writeCached(const std::string& file, const std::vector<float>& samples) {
    std::error_code ec;
    const fs::path dir = fs::path(file).parent_path();
    fs::create_directories(dir, ec);
    // The first 9 characters are the 8 build digits and the dash from cacheFile(); the two must
    // change together.
    clearOtherBuilds(dir, fs::path(file).filename().string().substr(0, 9));
    // The address of the live vector keeps two threads that are writing the same recipe on
    // different temporary files.
    const std::string tmp = file + ".tmp" + std::to_string(reinterpret_cast<uintptr_t>(&samples));
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        const uint64_t count = samples.size();
        out.write(kCacheMagic, 8);
        out.write(reinterpret_cast<const char*>(&count), sizeof count);
        out.write(reinterpret_cast<const char*>(samples.data()), std::streamsize(count * sizeof(float)));
        if (!out) {
            out.close();
            fs::remove(tmp, ec);
            logOnce(LogLevel::Warn, "sound cache: could not write in ", fs::path(file).parent_path().string());
            return;
        }
    }
    fs::rename(tmp, file, ec);
    if (ec) fs::remove(tmp, ec);
}

// A recipe's samples: from the cache when it holds them, else made and kept there. `cached` is the
// cache file named when the clip was defined (the folder may change later in a test).
std::vector<float> makeSamples(const json& recipe, const std::string& cached) {
    std::vector<float> samples;
    // An empty `cached` means that caching was off when the clip was defined.
    if (!cached.empty() && readCached(cached, samples)) return samples;
    samples = synthesize(recipe);
    if (!cached.empty()) writeCached(cached, samples);
    return samples;
}

// Workers that make recipes ahead of their first play. Built before its first job, after the
// statics the jobs use, so it is torn down (joining its threads) before they are.
class MakeAhead {
public:
    MakeAhead() {
        (void)buildStamp();
        (void)clearedFolders();
        // Half the hardware threads, held between 1 and 4: 6 gives 3, 16 gives 4, and 0 (count
        // unknown) gives 1.
        const unsigned n = std::clamp(std::thread::hardware_concurrency() / 2, 1u, 4u);
        for (unsigned i = 0; i < n; ++i) threads_.emplace_back([this] { work(); });
    }
    ~MakeAhead() {
        {
            std::lock_guard lock(m_);
            // Changed under the lock, so a worker that has just tested its condition cannot go to
            // sleep and miss the wake-up.
            stop_ = true;
            // Jobs not yet started are dropped; one already running is finished before join()
            // returns.
            queue_.clear();
        }
        cv_.notify_all();
        for (auto& t : threads_) t.join();
    }
    void push(std::shared_ptr<ClipSamples::Pending> p) {
        {
            std::lock_guard lock(m_);
            queue_.push_back(std::move(p));
        }
        cv_.notify_one();
    }

private:
    void work();
    std::mutex m_;
    std::condition_variable cv_;
    std::deque<std::shared_ptr<ClipSamples::Pending>> queue_;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

bool& makeAheadOn() {
    static bool on = false;
    return on;
}

// The threads start at the first call, so a program that never turns making ahead on has none.
MakeAhead& makeAhead() {
    static MakeAhead pool;
    return pool;
}

}  // namespace

// One job shared by a clip, its copies and the worker queue. Whichever calls run() first does the
// work; the others wait inside it and then read `result`.
struct ClipSamples::Pending {
    std::once_flag once;
    Maker make;
    std::vector<float> result;
    void run() {
        std::call_once(once, [this] {
            try {
                result = make();
            } catch (const std::exception& e) {
                // Checked when defined, so only a full disk or the like gets here: silence, said once.
                logOnce(LogLevel::Error, "sound: could not be made: ", e.what());
                // Left empty, so fill() sees the wrong size and puts silence of the promised
                // length in its place.
                result.clear();
            }
            // Frees what the maker captured, since the job itself may live on in copies or in the
            // queue.
            make = nullptr;
        });
    }
};

namespace {
void MakeAhead::work() {
    for (;;) {
        std::shared_ptr<ClipSamples::Pending> p;
        {
            std::unique_lock lock(m_);
            cv_.wait(lock, [this] { return stop_ || !queue_.empty(); });
            // Tested before the queue, so stopping wins over work that is left.
            if (stop_) return;
            p = std::move(queue_.front());
            queue_.pop_front();
        }
        // Runs after the lock is released; otherwise push() and the other workers would wait for a
        // whole synthesis.
        p->run();
    }
}
}  // namespace

// Takes the sample count ahead of the samples, so it is known before anything is made. A new
// Pending is created each time because copies of the clip may still hold the old one.
void ClipSamples::setPending(size_t count, Maker make) {
    v_.clear();
    count_ = count;
    pending_ = std::make_shared<Pending>();
    pending_->make = std::move(make);
}

// Does nothing once the samples are filled in. The queue shares ownership of the job, so the clip
// may be destroyed before a worker reaches it.
void ClipSamples::prepareSoon() const {
    if (pending_ && makeAheadOn()) makeAhead().push(pending_);
}

void ClipSamples::fill() const {
    // Needs `pending_` to be set. Moving it out leaves it null, which marks this clip as filled.
    const std::shared_ptr<Pending> p = std::move(pending_);
    // If the job is still queued it is done here, and the worker that takes it later finds it
    // finished and returns at once.
    p->run();  // or waits for the worker that has it
    // A copy of this clip (or a worker done with it) may share the result: take it only when alone.
    if (p.use_count() == 1) v_ = std::move(p->result);
    else v_ = p->result;
    // The count was promised when the clip was defined; a sound that failed is that long a silence.
    if (v_.size() != count_) v_.assign(count_, 0.f);
}

// Starts the pool now instead of at the first sound. Turning it off only stops new jobs from being
// queued; the threads remain and finish those already there.
void SoundLibrary::setMakeAhead(bool on) {
    makeAheadOn() = on;
    if (on) (void)makeAhead();
}

void SoundLibrary::setDirectory(const std::string& dir) {
    Library& l = lib();
    if (l.dir == dir) return;
    // Drops the index, the made clips and the recorded failures together, as they all belong to
    // the old folder. The constructor picks a default folder, so `dir` is set afterwards. Clips
    // already handed out live on through their own pointers.
    l = Library();
    l.dir = dir;
}

const std::string& SoundLibrary::directory() { return lib().dir; }

// Knows only the failures that find() has recorded, so find() has to be called first. Empty means
// none is recorded for the name.
std::string SoundLibrary::problem(const std::string& name) {
    auto it = lib().failed.find(name);
    return it == lib().failed.end() ? std::string() : it->second;
}

std::vector<std::string> SoundLibrary::names() {
    Library& l = lib();
    l.index();
    std::vector<std::string> out;
    for (auto& [k, v] : l.recipes) out.push_back(k);
    for (auto& [k, v] : l.wavs)
        if (!l.recipes.count(k)) out.push_back(k);
    return out;
}

// Looks among the clips already made, then the recipes, then the WAV files. Null means either
// unknown or broken, and problem() tells which. A made clip is kept, so later calls return the
// same object.
std::shared_ptr<AudioClip> SoundLibrary::find(const std::string& name) {
    Library& l = lib();
    if (auto it = l.made.find(name); it != l.made.end()) return it->second;
    l.index();
    std::shared_ptr<AudioClip> clip;
    try {
        if (auto r = l.recipes.find(name); r != l.recipes.end()) {
            if (r->second.is_string() && r->second.get<std::string>() == name) throw std::runtime_error("names itself");
            clip = make(r->second, name);
        } else if (auto w = l.wavs.find(name); w != l.wavs.end()) {
            clip = loadWav(w->second, name);
        }
    } catch (const std::exception& e) {
        auto f = l.origin.find(name);
        const std::string why = "sound \"" + name + "\" in " + (f != l.origin.end() ? f->second : std::string("the library")) + ": " + e.what();
        // A broken sound is tried again at each call, but only the first failure is recorded and
        // logged.
        if (l.failed.emplace(name, why).second) logError(why);
        clip = nullptr;
    }
    if (clip) l.made[name] = clip;
    return clip;
}

namespace {
Caption captionOf(const json& c) {
    static constexpr size_t kMaxCaption = 200;
    if (!c.is_object()) throw std::runtime_error("caption: expected {\"en\": ..., \"zh\": ...}");
    Caption out;
    for (auto& [k, v] : c.items()) {
        if (k != "en" && k != "zh") throw std::runtime_error("caption: unknown key \"" + k + "\"");
        // The limit counts bytes, not characters: at 3 UTF-8 bytes for a common Chinese character,
        // 200 bytes hold 66.
        if (!v.is_string() || v.get<std::string>().size() > kMaxCaption)
            throw std::runtime_error("caption." + k + ": expected a text of at most 200 bytes");
        (k == "en" ? out.english : out.chinese) = v.get<std::string>();
    }
    if (out.english.empty()) throw std::runtime_error("caption.en: missing");
    if (out.chinese.empty()) out.chinese = out.english;
    return out;
}
}  // namespace

// Takes a string (another sound's name), a {"wav": ...} object or a recipe, and throws on failure
// instead of returning null. A WAV is read at once; a recipe is only checked here, and its samples
// are made later.
std::shared_ptr<AudioClip> SoundLibrary::make(const json& def, const std::string& name) {
    if (def.is_string()) {
        // The clip returned is the named sound's own, not a copy, so it keeps that sound's name
        // and caption.
        auto c = find(def.get<std::string>());
        if (!c) throw std::runtime_error("no sound named \"" + def.get<std::string>() + "\" in the library");
        return c;
    }
    if (def.is_object() && def.contains("wav")) {
        // The object may hold nothing besides "wav", so a caption next to it is an error.
        if (def.size() != 1 || !def["wav"].is_string()) throw std::runtime_error("a WAV sound is {\"wav\": \"file.wav\"}");
        return loadWav(libraryFile(def["wav"].get<std::string>()), name);
    }
    LoadTimer timer("sounds");
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    // The caption is the recipe's words, not its sound: it is neither synthesised nor cached.
    json recipe = def;
    if (def.is_object() && def.contains("caption")) {
        clip->caption = captionOf(def["caption"]);
        recipe.erase("caption");
    }
    // Checked now, as every definition is; made when first heard.
    const size_t count = checkRecipe(recipe);
    // Computed after the caption is removed, so rewording a caption keeps the cached samples.
    const std::string cached = cacheFile(recipe);
    // The maker owns everything it needs, so it can run on a worker after `def` is gone.
    clip->samples.setPending(count, [made = std::make_shared<const json>(std::move(recipe)), cached] {
        return makeSamples(*made, cached);
    });
    // Has to follow setPending(), which creates the job that is queued here.
    clip->samples.prepareSoon();
    return clip;
}

// Affects only sounds defined afterwards, as each recipe clip keeps the cache path it was given in
// make().
void SoundLibrary::setCacheDir(const std::string& dir) { soundCacheDir() = dir; }
const std::string& SoundLibrary::cacheDir() { return soundCacheDir(); }

namespace {
// The initialiser runs during static initialisation and registers the "sound" kind with two
// functions: one builds a clip from a definition, the other looks one up by name.
const bool kSoundKind = [] {
    Assets::registerKind(
        "sound", typeid(AudioClip),
        [](const json& def, const std::string& name) { return std::static_pointer_cast<void>(SoundLibrary::make(def, name)); },
        [](const std::string& name) {
            auto clip = SoundLibrary::find(name);
            // A recipe that is there but broken is a content error, not a missing sound.
            if (!clip)
                if (auto why = SoundLibrary::problem(name); !why.empty()) throw std::runtime_error(why);
            return std::static_pointer_cast<void>(clip);
        });
    return true;
}();
}  // namespace

}  // namespace engine
