// ModelInfo, Catalogues: the free furniture catalogues of Debian's sweethome3d-furniture (zip files of
// OBJ/MTL models with a properties file each), what they hold and under which licence.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

struct zip;

namespace engine {

inline constexpr const char* kFurniturePackage = "sweethome3d-furniture";

struct ModelInfo {
    std::string catalogue;  // the catalogue's file name without ".sh3f"
    std::string id;         // the model's id in it, after the catalogue's "Name#" prefix
    std::string name, category, creator;
    std::string path;       // the OBJ inside the archive, without the leading '/'
    vec3 sizeCm{0};
    float elevationCm = 0;
    bool hasRotation = false;
    glm::mat3 rotation{1.0f};    // applied to the model's own axes before it is fitted to its box
    std::string licence;    // "CC0-1.0", "CC-BY-3.0", "CC-BY-3.0-US", or what the catalogue says
    std::string fullName() const { return catalogue + "/" + id; }
    bool attributionRequired() const { return licence.rfind("CC-BY", 0) == 0; }
};

// One open archive; entries are read whole.
class ZipArchive {
public:
    static std::unique_ptr<ZipArchive> open(const std::string& file, std::string& error);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;
    bool read(std::string_view entry, std::string& out) const;
    // The pictures (PNG or JPEG) lying directly in folder `dir` ("a/b/"), by entry name.
    std::vector<std::string> picturesIn(std::string_view dir) const;
    // Changes when any entry changes: a hash of the entries' names, sizes and CRCs.
    uint64_t fingerprint() const { return fingerprint_; }

private:
    explicit ZipArchive(zip* z);
    zip* zip_;
    uint64_t fingerprint_ = 0;
};

// Java properties as the catalogues write them: comments, continued lines, \uXXXX escapes, Latin-1.
std::map<std::string, std::string> parseProperties(std::string_view text);

// A licence statement as a short identifier ("CC0-1.0", "CC-BY-3.0", "CC-BY-3.0-US"), empty when
// it is none of the free ones the game may use.
std::string freeLicence(std::string_view statement);

class Catalogues {
public:
    // `dir` holds the *.sh3f files; `copyright` is the package's copyright file, which names each
    // catalogue's licence (a catalogue it does not name is judged by its own "license" line).
    explicit Catalogues(std::string dir = defaultDir(), std::string copyright = defaultCopyright());
    ~Catalogues();
    static std::string defaultDir();        // $FIVE_MORNINGS_FURNITURE, else the package's folder
    static std::string defaultCopyright();

    // "<catalogue>/<id>"; null with `error` naming the model and what to do when it cannot be used.
    const ModelInfo* find(std::string_view name, std::string& error);
    const ZipArchive* archive(std::string_view catalogue, std::string& error);
    const std::string& dir() const { return dir_; }

private:
    struct Catalogue;
    Catalogue* load(std::string_view catalogue, std::string& error);
    std::string dir_, copyright_;
    std::map<std::string, std::string, std::less<>> copyrightLicences_;
    bool copyrightRead_ = false;
    std::map<std::string, std::unique_ptr<Catalogue>, std::less<>> catalogues_;
};

}  // namespace engine
