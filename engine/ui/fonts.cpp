// UiFonts: finding the system font, the set of characters in use, building the atlas.
#include "engine/ui/fonts.h"

#include <imgui.h>

#include <filesystem>
#include <fstream>
#include <mutex>

#include "engine/core/log.h"
#include "engine/ui/painter.h"

namespace engine {

namespace {

struct FontFile {
    std::string path;
    std::shared_ptr<std::vector<unsigned char>> data;
};

// Read once per process: the file is several megabytes and every world's atlas reads from it.
const FontFile& systemFont() {
    static FontFile font;
    static std::once_flag once;
    std::call_once(once, [] {
        for (auto& p : UiFonts::searchPaths()) {
            std::error_code ec;
            if (!std::filesystem::is_regular_file(p, ec)) continue;
            std::ifstream in(p, std::ios::binary);
            std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (bytes.size() < 1024) continue;
            font.path = p;
            font.data = std::make_shared<std::vector<unsigned char>>(std::move(bytes));
            logDebug("ui: font ", p);
            return;
        }
        std::string looked;
        for (auto& p : UiFonts::searchPaths()) looked += "\n  " + p;
        logWarn("ui: no font with Chinese characters found (install fonts-wqy-microhei or fonts-droid-fallback); "
                "texts show Latin letters only. Looked for:", looked);
    });
    return font;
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
    const FontFile& f = systemFont();
    data_ = f.data;
    path_ = f.path;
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
    ImFontGlyphRangesBuilder b;
    for (char32_t c = 0x20; c < 0x10000; ++c)
        if (wanted(c)) b.AddChar(ImWchar(c));
    ImVector<ImWchar> r;
    b.BuildRanges(&r);
    ranges_.assign(r.begin(), r.end());

    atlas.Clear();
    fonts_.clear();
    for (float px : kSizes) {
        ImFontConfig cfg;
        // CJK atlases are large: no oversampling, glyphs on whole pixels.
        cfg.OversampleH = cfg.OversampleV = 1;
        cfg.PixelSnapH = true;
        ImFont* f = nullptr;
        if (data_) {
            cfg.FontDataOwnedByAtlas = false;
            f = atlas.AddFontFromMemoryTTF(data_->data(), int(data_->size()), px, &cfg, ranges_.data());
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
    dirty_ = false;
    ++builds_;
    logDebug("ui: font atlas ", atlas.TexWidth, "x", atlas.TexHeight, ", ", ranges_.size() / 2, " ranges");
}

ImFont* UiFonts::pick(float px) const {
    if (fonts_.empty()) return nullptr;
    for (size_t i = 0; i < kSizes.size(); ++i)
        if (px <= kSizes[i] * 1.1f) return fonts_[i];
    return fonts_.back();
}

bool UiFonts::hasGlyph(char32_t c) const {
    if (fonts_.empty() || c >= 0x10000) return false;
    for (ImFont* f : fonts_)
        if (!f->FindGlyphNoFallback(ImWchar(c))) return false;
    return true;
}

}  // namespace engine
