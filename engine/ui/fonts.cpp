// UiFonts: finding the system font, the set of characters in use, building the atlas.
#include "engine/ui/fonts.h"

#include <imgui.h>

#include <filesystem>
#include <fstream>
#include <mutex>

#include "engine/core/load_timer.h"
#include "engine/core/log.h"
#include "engine/ui/painter.h"

namespace engine {

namespace {

std::mutex& fontMutex() {
    static std::mutex m;
    return m;
}

std::shared_ptr<std::vector<unsigned char>> readFont(const std::string& path) {
    // In one read: a font file is megabytes, and a character at a time is slow.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? std::streamoff(in.tellg()) : -1;
    if (size < 1024) return nullptr;
    std::vector<unsigned char> bytes(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return nullptr;
    return std::make_shared<std::vector<unsigned char>>(std::move(bytes));
}

// Found once per process. The bytes are shared while some atlas is being built and read again
// for a later build, so no world keeps the whole file once its atlas is made.
std::shared_ptr<std::vector<unsigned char>> fontBytes(std::string* pathOut = nullptr) {
    static std::string path;
    static std::weak_ptr<std::vector<unsigned char>> cached;
    static bool searched = false;
    std::lock_guard lock(fontMutex());
    if (!searched) {
        searched = true;
        for (auto& p : UiFonts::searchPaths()) {
            std::error_code ec;
            if (!std::filesystem::is_regular_file(p, ec)) continue;
            auto bytes = readFont(p);
            if (!bytes) continue;
            path = p;
            cached = bytes;
            logDebug("ui: font ", p);
            if (pathOut) *pathOut = path;
            return bytes;
        }
        std::string looked;
        for (auto& p : UiFonts::searchPaths()) looked += "\n  " + p;
        logWarn("ui: no font with Chinese characters found (install fonts-wqy-microhei or fonts-droid-fallback); "
                "texts show Latin letters only. Looked for:", looked);
    }
    if (pathOut) *pathOut = path;
    if (path.empty()) return nullptr;
    if (auto bytes = cached.lock()) return bytes;
    auto bytes = readFont(path);
    cached = bytes;
    return bytes;
}

void addRange(UiFonts& f, char32_t a, char32_t b) {
    for (char32_t c = a; c <= b; ++c) f.use(c);
}

}  // namespace

const std::vector<std::string>& UiFonts::searchPaths() {
    static const std::vector<std::string> paths{
        "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
        "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
        "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
        "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
        "/usr/share/fonts/noto-cjk/NotoSansCJK-Regular.ttc",
        "/usr/share/fonts/truetype/arphic/uming.ttc",
        "/system/fonts/NotoSansCJK-Regular.ttc",  // Android
        "/system/fonts/DroidSansFallback.ttf",
        "/System/Library/Fonts/PingFang.ttc",     // macOS
        "C:/Windows/Fonts/msyh.ttc",
    };
    return paths;
}

UiFonts::UiFonts() : wanted_(65536 / 64, 0) {
    fontBytes(&path_);
    resetToCommonSet();
}

UiFonts::~UiFonts() = default;

void UiFonts::resetToCommonSet() {
    std::fill(wanted_.begin(), wanted_.end(), 0);
    addRange(*this, 0x20, 0x7E);      // ASCII
    addRange(*this, 0xA0, 0xFF);      // Latin-1
    addRange(*this, 0x2010, 0x2027);  // dashes, quotes, ellipsis
    addRange(*this, 0x3000, 0x3011);  // CJK punctuation and brackets
    addRange(*this, 0xFF01, 0xFF5E);  // full-width forms
    use(char32_t(0xFFFD));
    dirty_ = true;
}

bool UiFonts::wanted(char32_t c) const { return c < 0x10000 && (wanted_[c >> 6] >> (c & 63) & 1); }

void UiFonts::use(char32_t c) {
    // The atlas holds the basic plane only (16-bit ImWchar); controls are never drawn.
    if (c < 0x20 || c >= 0x10000 || wanted(c)) return;
    wanted_[c >> 6] |= uint64_t(1) << (c & 63);
    dirty_ = true;
}

void UiFonts::use(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        size_t n;
        use(decodeUtf8(s, i, n));
        i += n;
    }
}

void UiFonts::build(ImFontAtlas& atlas) {
    LoadTimer timer("font atlas");
    ImFontGlyphRangesBuilder b;
    for (char32_t c = 0x20; c < 0x10000; ++c)
        if (wanted(c)) b.AddChar(ImWchar(c));
    ImVector<ImWchar> r;
    b.BuildRanges(&r);
    ranges_.assign(r.begin(), r.end());

    atlas.Clear();
    fonts_.clear();
    const auto data = path_.empty() ? nullptr : fontBytes();
    for (float px : kSizes) {
        ImFontConfig cfg;
        // CJK atlases are large: no oversampling, glyphs on whole pixels.
        cfg.OversampleH = cfg.OversampleV = 1;
        cfg.PixelSnapH = true;
        ImFont* f = nullptr;
        if (data) {
            // Every size reads the one copy of the file we hold: an atlas given data it does not
            // own copies it per font (three copies of a CJK font, 15 MB, at the load's peak).
            // Marked its own only while it is added, so that nothing is copied; never freed by it.
            cfg.FontDataOwnedByAtlas = true;
            f = atlas.AddFontFromMemoryTTF(data->data(), int(data->size()), px, &cfg, ranges_.data());
            atlas.ConfigData.back().FontDataOwnedByAtlas = false;
        } else {
            cfg.SizePixels = px;
            f = atlas.AddFontDefault(&cfg);
        }
        fonts_.push_back(f);
    }
    if (!atlas.Build()) {
        logError("ui: building the font atlas failed; falling back to the built-in Latin font");
        atlas.Clear();
        fonts_.clear();
        for (float px : kSizes) {
            ImFontConfig cfg;
            cfg.SizePixels = px;
            fonts_.push_back(atlas.AddFontDefault(&cfg));
        }
        atlas.Build();
    }
    // The glyphs are in the atlas now; its sources (which point into the file) are not needed.
    atlas.ClearInputData();
    dirty_ = false;
    ++builds_;
    logDebug("ui: font atlas ", atlas.TexWidth, "x", atlas.TexHeight, ", ", ranges_.size() / 2, " ranges");
}

ImFont* UiFonts::pick(float px) const {
    ensureBuilt();
    if (fonts_.empty()) return nullptr;
    for (size_t i = 0; i < kSizes.size(); ++i)
        if (px <= kSizes[i] * 1.1f) return fonts_[i];
    return fonts_.back();
}

bool UiFonts::hasGlyph(char32_t c) const {
    ensureBuilt();
    if (fonts_.empty() || c >= 0x10000) return false;
    for (ImFont* f : fonts_)
        if (!f->FindGlyphNoFallback(ImWchar(c))) return false;
    return true;
}

}  // namespace engine
