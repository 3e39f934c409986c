// UiFonts: the system font with Chinese glyphs and the atlas built from the characters in use.
// The full CJK range would make an atlas of tens of megabytes, so the atlas holds a common set
// (ASCII, Latin-1, punctuation, full-width forms) plus every character the UI has been asked to
// show; a new character marks it dirty and the UI rebuilds it before the next frame. Each scene
// load starts again from the common set plus the scene's texts, so the atlas does not grow
// across scenes. The font file (many megabytes) is only held while an atlas is being built.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct ImFont;
struct ImFontAtlas;

namespace engine {

class UiFonts {
public:
    // The pixel sizes rasterised; other sizes scale the nearest.
    static constexpr std::array<float, 3> kSizes{16, 28, 48};

    // Looks for the font once per process; logs once when there is none.
    UiFonts();
    ~UiFonts();

    bool hasChineseFont() const { return !path_.empty(); }
    const std::string& fontPath() const { return path_; }
    static const std::vector<std::string>& searchPaths();

    // Characters to hold in the atlas.
    void use(std::string_view utf8);
    void use(char32_t c);
    void resetToCommonSet();
    bool dirty() const { return dirty_; }
    bool wanted(char32_t c) const;
    // Rebuilds `atlas` with every wanted character at every size.
    void build(ImFontAtlas& atlas);
    // The atlas built when a font is first asked for, if no build came before (the first frame
    // builds it anyway, with the scene's characters: building it earlier is work thrown away).
    void buildWhenAsked(ImFontAtlas* atlas) { lazyAtlas_ = atlas; }

    // The font to draw at a pixel size (null before the first build).
    ImFont* pick(float pixelSize) const;
    ImFont* overlayFont() const {
        ensureBuilt();
        return fonts_.empty() ? nullptr : fonts_[0];
    }
    // The built atlas holds this character (at every size).
    bool hasGlyph(char32_t c) const;
    int buildCount() const { return builds_; }

private:
    void ensureBuilt() const {
        if (fonts_.empty() && lazyAtlas_ && builds_ == 0) const_cast<UiFonts*>(this)->build(*lazyAtlas_);
    }
    ImFontAtlas* lazyAtlas_ = nullptr;
    std::string path_;  // the font file; read for each build only, then let go
    std::vector<uint64_t> wanted_;  // one bit per code point of the basic plane
    std::vector<unsigned short> ranges_;
    std::vector<ImFont*> fonts_;
    bool dirty_ = true;
    int builds_ = 0;
};

}  // namespace engine
