// ZipArchive, parseProperties, freeLicence, Catalogues.
#include "engine/model/catalogue.h"

#include <zip.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace engine {

namespace {

// Reads furniture catalogues, which are zip files with a properties text inside, and looks up
// models in them by catalogue name and model id. A lookup goes from find to load, which on first
// use opens the archive, parses its properties, settles one licence for the whole catalogue and
// builds the model table. The result, even a failed one, stays in catalogues_, so each catalogue
// is tried once. The licence is checked in find, not in load, so the table also holds models that
// find refuses.
uint64_t fnv1a(uint64_t h, const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    // Passing the returned h in again carries one hash on over several pieces of data.
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
    return h;
}

// Three bytes are enough, as callers pass a Latin-1 byte or four hex digits. 0xE9 becomes C3 A9:
// 0xC0 | 3, then 0x80 | 0x29.
void appendUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string trim(std::string_view s) {
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\r' || s[a] == '\f')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
    return std::string(s.substr(a, b - a));
}

float toFloat(const std::map<std::string, std::string>& p, const std::string& key, float def = 0) {
    auto it = p.find(key);
    if (it == p.end()) return def;
    char* end = nullptr;
    const float v = std::strtof(it->second.c_str(), &end);
    // Text without a leading number, and infinite or NaN results, give the default. Text after a
    // number is ignored, so "80.5 cm" reads as 80.5.
    return end != it->second.c_str() && std::isfinite(v) ? v : def;
}

}  // namespace

// --- ZipArchive --------------------------------------------------------------------------------

ZipArchive::ZipArchive(zip* z) : zip_(z) {
    uint64_t h = 0xcbf29ce484222325ull;
    const zip_int64_t n = zip_get_num_entries(zip_, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        // An entry that cannot be queried is left out of the fingerprint.
        if (zip_stat_index(zip_, zip_uint64_t(i), 0, &st) != 0) continue;
        if (st.name) h = fnv1a(h, st.name, std::char_traits<char>::length(st.name));
        // Names, sizes and checksums stand for the contents, so nothing is unpacked here. The
        // order of the entries counts as well.
        h = fnv1a(h, &st.size, sizeof st.size);
        h = fnv1a(h, &st.crc, sizeof st.crc);
    }
    fingerprint_ = h;
}

// zip_discard closes the archive without writing anything back, which suits one opened read-only.
ZipArchive::~ZipArchive() { zip_discard(zip_); }

std::unique_ptr<ZipArchive> ZipArchive::open(const std::string& file, std::string& error) {
    int code = 0;
    zip* z = zip_open(file.c_str(), ZIP_RDONLY, &code);
    if (!z) {
        // zip_open reports only a code on failure; the error object exists just to turn it into
        // text and must be released after use.
        zip_error_t e;
        zip_error_init_with_code(&e, code);
        error = file + ": " + zip_error_strerror(&e);
        zip_error_fini(&e);
        return nullptr;
    }
    return std::unique_ptr<ZipArchive>(new ZipArchive(z));
}

// False if the entry is missing, has no known size, is too large or comes up short. After a short
// read out has already been resized, so its content counts only when the result is true.
bool ZipArchive::read(std::string_view entry, std::string& out) const {
    const std::string name(entry);
    zip_stat_t st;
    if (zip_stat(zip_, name.c_str(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return false;
    // The catalogues hold models of a few MB; anything far larger is not a model.
    if (st.size > (256u << 20)) return false;
    zip_file_t* f = zip_fopen(zip_, name.c_str(), 0);
    if (!f) return false;
    out.resize(size_t(st.size));
    zip_int64_t got = out.empty() ? 0 : zip_fread(f, out.data(), st.size);
    zip_fclose(f);
    return got == zip_int64_t(st.size);
}

// dir is compared as a plain prefix and needs its closing slash: for "a", the entry "a/b.png"
// leaves "/b.png", which the slash test drops. An empty dir lists the pictures at the top level.
std::vector<std::string> ZipArchive::picturesIn(std::string_view dir) const {
    std::vector<std::string> out;
    const zip_int64_t n = zip_get_num_entries(zip_, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* raw = zip_get_name(zip_, zip_uint64_t(i), 0);
        if (!raw) continue;
        const std::string_view name(raw);
        if (name.size() <= dir.size() || name.substr(0, dir.size()) != dir) continue;
        const std::string_view rest = name.substr(dir.size());
        if (rest.find('/') != std::string_view::npos) continue;
        std::string lower(rest);
        for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
        // The name must be longer than the ending, so a file called just ".png" does not count.
        auto ends = [&](std::string_view e) { return lower.size() > e.size() && lower.compare(lower.size() - e.size(), e.size(), e) == 0; };
        // The name goes out in full and in its own case, ready to be passed to read; only the
        // comparison uses lower case.
        if (ends(".png") || ends(".jpg") || ends(".jpeg")) out.emplace_back(name);
    }
    return out;
}

// --- Properties and licences -------------------------------------------------------------------

std::map<std::string, std::string> parseProperties(std::string_view text) {
    std::map<std::string, std::string> out;
    // Join continued lines first: a line ending in an odd number of backslashes goes on.
    std::vector<std::string> lines;
    std::string cur;
    bool continuing = false;
    size_t pos = 0;
    // The <= lets a last line without a newline through. Text that ends in a newline yields one
    // more empty line, which the second pass skips.
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        if (nl == std::string_view::npos) nl = text.size();
        // A continued line loses its leading blanks, so indentation does not end up in the value.
        std::string line = continuing ? trim(text.substr(pos, nl - pos)) : std::string(text.substr(pos, nl - pos));
        // Must come before the count, or the carriage return of a CRLF file would hide the closing
        // backslash.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t slashes = 0;
        while (slashes < line.size() && line[line.size() - 1 - slashes] == '\\') ++slashes;
        // Backslashes pair up as escaped ones: two at the end are one literal backslash and end
        // the line, three are a literal one and a continuation.
        if (slashes % 2 == 1) {
            line.pop_back();
            cur += line;
            continuing = true;
        } else {
            cur += line;
            lines.push_back(std::move(cur));
            cur.clear();
            continuing = false;
        }
        pos = nl + 1;
    }
    // Reached with text when the last line ended in a continuation that nothing followed.
    if (!cur.empty()) lines.push_back(cur);

    for (const std::string& raw : lines) {
        const std::string line = trim(raw);
        if (line.empty() || line[0] == '#' || line[0] == '!') continue;
        std::string key, value;
        bool inKey = true;
        for (size_t i = 0; i < line.size(); ++i) {
            char c = line[i];
            std::string& dst = inKey ? key : value;
            // Escapes are taken before the separator test, so "\=" or "\:" puts the character into
            // the key instead of ending it.
            if (c == '\\' && i + 1 < line.size()) {
                char e = line[++i];
                if (e == 'u') {
                    uint32_t cp = 0;
                    // i stands on the u here, so the last of the four digits is at i + 4.
                    bool ok = i + 4 < line.size();
                    for (int k = 1; ok && k <= 4; ++k) {
                        const int d = hexDigit(line[i + k]);
                        ok = d >= 0;
                        cp = cp * 16 + uint32_t(ok ? d : 0);
                    }
                    // With a bad or cut-off number the backslash and the u are dropped, and what
                    // follows is read as ordinary text.
                    if (ok) {
                        appendUtf8(dst, cp);
                        i += 4;
                    }
                } else if (e == 'n') {
                    dst += '\n';
                } else if (e == 't') {
                    dst += '\t';
                } else {
                    dst += e;
                }
                continue;
            }
            // Only the first separator splits the line: "a=b=c" gives key "a" and value "b=c".
            if (inKey && (c == '=' || c == ':')) {
                inKey = false;
                while (i + 1 < line.size() && (line[i + 1] == ' ' || line[i + 1] == '\t')) ++i;
                continue;
            }
            if (static_cast<unsigned char>(c) >= 0x80) {
                appendUtf8(dst, static_cast<unsigned char>(c));  // the files are Latin-1
                continue;
            }
            dst += c;
        }
        // A repeated key keeps its last value, and a line without a separator gets an empty one.
        // Trimming the key removes the blanks before the separator.
        out[trim(key)] = value;
    }
    return out;
}

// Returns the licence's short name, or an empty string for anything the game may not use. The text
// is searched for words in lower case, so both short forms and full titles match.
std::string freeLicence(std::string_view s) {
    std::string l(s);
    for (char& c : l) c = char(std::tolower(static_cast<unsigned char>(c)));
    auto has = [&](const char* w) { return l.find(w) != std::string::npos; };
    if (has("cc0") || has("cc-0") || has("public domain")) return "CC0-1.0";
    const bool by = has("cc-by") || has("attribution");
    const bool restricted = has("noncommercial") || has("non-commercial") || has("-nc") || has("noderiv") ||
                            has("no deriv") || has("-nd") || has("sharealike") || has("share alike") || has("-sa");
    // Attribution alone is not enough: "CC-BY-NC" names it, but "-nc" rules it out.
    if (!by || restricted) return {};
    const bool us = has("usa") || has("united states") || has("-us");
    return us ? "CC-BY-3.0-US" : "CC-BY-3.0";
}

// --- Catalogues --------------------------------------------------------------------------------

struct Catalogues::Catalogue {
    std::unique_ptr<ZipArchive> zip;
    std::map<std::string, ModelInfo, std::less<>> models;
};

Catalogues::Catalogues(std::string dir, std::string copyright) : dir_(std::move(dir)), copyright_(std::move(copyright)) {}
Catalogues::~Catalogues() = default;

std::string Catalogues::defaultDir() {
    // A variable that is set but empty counts as not set.
    if (const char* e = std::getenv("FIVE_MORNINGS_FURNITURE"); e && *e) return e;
    return "/usr/share/sweethome3d/furniture";
}

std::string Catalogues::defaultCopyright() { return "/usr/share/doc/sweethome3d-furniture/copyright"; }

// The returned pointer belongs to catalogues_. The first failure gives the exact reason in error;
// later calls for the same name find the empty slot and give the general message.
Catalogues::Catalogue* Catalogues::load(std::string_view name, std::string& error) {
    if (auto it = catalogues_.find(name); it != catalogues_.end()) {
        if (it->second) return it->second.get();
        error = "furniture catalogue " + std::string(name) + " could not be read";
        return nullptr;
    }
    // The slot is made before any check and filled only at the very end, so each early return
    // below leaves it null, which marks the name as failed.
    auto& slot = catalogues_[std::string(name)];
    // Only a plain catalogue name: a scene's text never walks out of the catalogue folder.
    if (name.empty() || name.find_first_of("/\\") != std::string_view::npos || name == "." || name == "..") {
        error = "\"" + std::string(name) + "\" is not a furniture catalogue name";
        return nullptr;
    }
    const std::string file = dir_ + "/" + std::string(name) + ".sh3f";
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        error = "furniture catalogue " + file + " is missing (install the Debian package " + kFurniturePackage + ")";
        return nullptr;
    }
    auto cat = std::make_unique<Catalogue>();
    cat->zip = ZipArchive::open(file, error);
    if (!cat->zip) return nullptr;
    std::string text;
    if (!cat->zip->read("PluginFurnitureCatalog.properties", text)) {
        error = file + ": no PluginFurnitureCatalog.properties";
        return nullptr;
    }
    const auto props = parseProperties(text);

    if (!copyrightRead_) {
        copyrightRead_ = true;
        std::ifstream in(copyright_);
        std::string line, files;
        while (std::getline(in, line)) {
            if (line.rfind("Files:", 0) == 0) {
                files = trim(line.substr(6));
                if (auto slash = files.find('/'); slash != std::string::npos) files = files.substr(0, slash);
            } else if (line.rfind("License:", 0) == 0 && !files.empty()) {
                copyrightLicences_[files] = trim(line.substr(8));
                // Cleared so that a later License paragraph with no Files line of its own is not
                // taken for this catalogue.
                files.clear();
            }
        }
    }
    std::string licence;
    if (auto it = copyrightLicences_.find(name); it != copyrightLicences_.end()) licence = freeLicence(it->second);
    else if (auto p = props.find("license"); p != props.end()) licence = freeLicence(p->second);

    // Models are numbered from 1 without gaps; the first number lacking an id or a model path ends
    // the list.
    for (int i = 1;; ++i) {
        const std::string n = "#" + std::to_string(i);
        auto idIt = props.find("id" + n);
        auto modelIt = props.find("model" + n);
        if (idIt == props.end() || modelIt == props.end()) break;
        ModelInfo m;
        m.catalogue = std::string(name);
        const std::string& id = idIt->second;
        // Drops everything up to the first '#', so "maker#bed" becomes "bed", while an id without
        // one is kept whole.
        m.id = id.substr(id.find('#') == std::string::npos ? 0 : id.find('#') + 1);
        // Leading slashes go, as the entries in the archive are named without them.
        m.path = modelIt->second;
        while (!m.path.empty() && m.path.front() == '/') m.path.erase(0, 1);
        if (auto it = props.find("name" + n); it != props.end()) m.name = it->second;
        if (auto it = props.find("category" + n); it != props.end()) m.category = it->second;
        if (auto it = props.find("creator" + n); it != props.end()) m.creator = it->second;
        m.sizeCm = {toFloat(props, "width" + n), toFloat(props, "height" + n), toFloat(props, "depth" + n)};
        m.elevationCm = toFloat(props, "elevation" + n);
        if (auto it = props.find("modelRotation" + n); it != props.end()) {
            std::istringstream in(it->second);
            float v[9];
            int got = 0;
            while (got < 9 && in >> v[got]) ++got;
            // A rotation with fewer than nine readable numbers is ignored as a whole.
            if (got == 9) {
                m.hasRotation = true;
                // Row-major in the file; glm's matrices are indexed by column.
                for (int r = 0; r < 3; ++r)
                    for (int c = 0; c < 3; ++c) m.rotation[c][r] = v[r * 3 + c];
            }
        }
        m.licence = licence;  // empty: not a licence the game may use, and find() says so
        // emplace does not replace, so of two models with the same id the first stays.
        cat->models.emplace(m.id, std::move(m));
    }
    slot = std::move(cat);
    return slot.get();
}

// The name splits at its first slash, so the id may hold more of them. The result points into the
// catalogue's table and is not the caller's to free.
const ModelInfo* Catalogues::find(std::string_view fullName, std::string& error) {
    const size_t slash = fullName.find('/');
    if (slash == std::string_view::npos || slash == 0 || slash + 1 == fullName.size()) {
        error = "model \"" + std::string(fullName) + "\" is not named <catalogue>/<model id>";
        return nullptr;
    }
    Catalogue* cat = load(fullName.substr(0, slash), error);
    if (!cat) {
        // Puts the model's name before the reason load gave.
        error = "model " + std::string(fullName) + ": " + error;
        return nullptr;
    }
    auto it = cat->models.find(fullName.substr(slash + 1));
    if (it == cat->models.end()) {
        error = "model " + std::string(fullName) + " is not in its catalogue (" + dir_ + "/" +
                std::string(fullName.substr(0, slash)) + ".sh3f, package " + kFurniturePackage + ")";
        return nullptr;
    }
    if (it->second.licence.empty()) {
        error = "model " + std::string(fullName) + " is under a licence other than CC0 or CC-BY and is not used";
        return nullptr;
    }
    return &it->second;
}

// The archive stays owned by its catalogue. No licence check happens here; that is left to find.
const ZipArchive* Catalogues::archive(std::string_view catalogue, std::string& error) {
    Catalogue* c = load(catalogue, error);
    return c ? c->zip.get() : nullptr;
}

}  // namespace engine
