// Field visitors that read and write reflected fields as JSON: used by the scene loader, the
// cloner and the dump. Reference and asset handling is supplied by the caller.
#pragma once
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/json_text.h"
#include "engine/core/reflect.h"

namespace engine {

// JsonWriter and JsonReader answer the same reflection calls in opposite directions. Each keeps a
// stack whose top is the JSON object that field names currently belong to; structs and list
// elements push onto it and pop when done. A RefCodec decides how references look, so the cloner
// can use pointers where the dump uses paths. Bad values leave the reader as a FieldError with the
// path of the field, and readFieldsStrict first collects names with FieldNames to refuse keys that
// reflection does not list.
class Assets;

// A field value that could not be used; `field` is the path inside the component ("a", "list[2].b").
struct FieldError : std::runtime_error {
    std::string field;
    FieldError(std::string f, const std::string& msg) : std::runtime_error(msg), field(std::move(f)) {}
};

// JsonWriter calls write and JsonReader calls read. Both hold the codec by reference, so it must
// outlive them.
struct RefCodec {
    virtual ~RefCodec() = default;
    virtual nlohmann::json write(const RefSlot& slot) = 0;
    // Throws std::runtime_error with a message when the value names nothing.
    virtual void read(const nlohmann::json& value, RefSlot& slot) = 0;
};

class JsonWriter final : public FieldVisitor {
public:
    // out is filled in place through a pointer and must outlive the writer. A null value turns
    // into an object when the first field is put.
    JsonWriter(nlohmann::json& out, RefCodec& refs, bool assetPrefix) : refs_(refs), assetPrefix_(assetPrefix) { stack_.push_back(&out); }
    void field(const char* n, bool& v) override { put(n, v); }
    void field(const char* n, int& v) override { put(n, v); }
    void field(const char* n, float& v) override { put(n, v); }
    void field(const char* n, double& v) override { put(n, v); }
    void field(const char* n, std::string& v) override { put(n, v); }
    void field(const char* n, vec2& v) override { put(n, nlohmann::json::array({v.x, v.y})); }
    void field(const char* n, vec3& v) override { put(n, nlohmann::json::array({v.x, v.y, v.z})); }
    void field(const char* n, vec4& v) override { put(n, nlohmann::json::array({v.x, v.y, v.z, v.w})); }
    void field(const char* n, quat& v) override { put(n, nlohmann::json::array({v.x, v.y, v.z, v.w})); }
    void field(const char* n, RefSlot& v) override { put(n, refs_.write(v)); }
    void field(const char* n, AssetSlot& v) override {
        if (v.empty()) put(n, nullptr);
        else put(n, assetPrefix_ ? "asset:" + v.name() : v.name());
    }
    void field(const char* n, ListSlot& v) override {
        nlohmann::json arr = nlohmann::json::array();
        for (size_t i = 0; i < v.size(); ++i) {
            // Each element is written as if it were a field of this temporary object, so
            // visitElement needs no special case for lists.
            nlohmann::json holder = nlohmann::json::object();
            stack_.push_back(&holder);
            v.visitElement(i, *this);
            stack_.pop_back();
            // An element that wrote itself under the empty name is unwrapped, so {"": 5} adds 5 to
            // the list. Otherwise the fields were written straight into holder, and holder is the
            // element.
            arr.push_back(holder.contains("") ? holder[""] : holder);
        }
        put(n, std::move(arr));
    }
    void field(const char* n, EnumSlot& v) override {
        // If two names share a value, the first one listed is written; a value with no name falls
        // through to its number.
        for (auto& [val, name] : v.names())
            if (val == v.get()) { put(n, name); return; }
        put(n, v.get());
    }
    void beginStruct(const char* n) override {
        auto& parent = *stack_.back();
        parent[n] = nlohmann::json::object();
        // The pointer stays good while the struct is open, because fields go to the top of the
        // stack and parent is not touched again until endStruct.
        stack_.push_back(&parent[n]);
    }
    void endStruct() override { stack_.pop_back(); }

private:
    template <class T> void put(const char* n, T&& v) { (*stack_.back())[n] = std::forward<T>(v); }
    RefCodec& refs_;
    bool assetPrefix_;
    std::vector<nlohmann::json*> stack_;
};

// Reads the fields present in a JSON object; absent fields keep their values. With `strict`,
// keys that name no field are reported.
class JsonReader final : public FieldVisitor {
public:
    // in, refs and assets are kept by pointer or reference and must outlive the reader. An error
    // leaves the open frames on the stack, so a reader is finished after its first throw.
    JsonReader(const nlohmann::json& in, RefCodec& refs, Assets* assets) : refs_(refs), assets_(assets) { frames_.push_back({&in, ""}); }
    // Whole numbers count too: 0 is false and anything else true. expect throws on a wrong type,
    // so the last branch, which keeps v, only completes the expression.
    void field(const char* n, bool& v) override { if (auto* j = get(n)) v = expect(j, n, j->is_boolean() || j->is_number_integer(), "true or false") ? (j->is_boolean() ? j->get<bool>() : *j != 0) : v; }
    void field(const char* n, int& v) override {
        if (auto* j = get(n)) {
            // The stored JSON type decides, not the value: 3 is accepted and 3.0 is refused. true
            // and false read as 1 and 0.
            expect(j, n, j->is_number_integer() || j->is_boolean(), "an integer");
            v = j->is_boolean() ? int(j->get<bool>()) : intOf(j, n);
        }
    }
    void field(const char* n, float& v) override { if (auto* j = get(n)) v = floatOf(j, n); }
    void field(const char* n, double& v) override { if (auto* j = get(n)) { expect(j, n, j->is_number(), "a number"); v = j->get<double>(); } }
    // null empties the string, whereas an absent key leaves it as it was.
    void field(const char* n, std::string& v) override { if (auto* j = get(n)) { expect(j, n, j->is_string() || j->is_null(), "a string"); v = j->is_null() ? "" : j->get<std::string>(); } }
    void field(const char* n, vec2& v) override { if (auto* j = get(n)) { auto a = nums(j, n, 2); v = {a[0], a[1]}; } }
    void field(const char* n, vec3& v) override { if (auto* j = get(n)) { auto a = nums(j, n, 3); v = {a[0], a[1], a[2]}; } }
    void field(const char* n, vec4& v) override {
        if (auto* j = get(n)) {
            // Colours may leave out alpha.
            if (j->is_array() && j->size() == 3) { auto a = nums(j, n, 3); v = {a[0], a[1], a[2], 1}; }
            else { auto a = nums(j, n, 4); v = {a[0], a[1], a[2], a[3]}; }
        }
    }
    void field(const char* n, quat& v) override;
    void field(const char* n, RefSlot& v) override {
        if (auto* j = get(n)) {
            // FieldError has to be caught first, as it is a std::exception too: it already carries
            // its path and passes through unchanged. Other errors from the codec get the path of
            // this field.
            try { refs_.read(*j, v); } catch (const FieldError&) { throw; } catch (const std::exception& e) { fail(n, plainMessage(e)); }
        }
    }
    void field(const char* n, AssetSlot& v) override;  // a failing asset (a bad sound recipe) names it
    void field(const char* n, ListSlot& v) override {
        auto* j = get(n);
        if (!j) return;
        // null empties the list, while an absent key returned above and left it alone.
        if (j->is_null()) { v.resize(0); return; }
        expect(j, n, j->is_array(), "a list");
        // The size is set first so that visitElement has an element to read into at each index.
        v.resize(j->size());
        for (size_t i = 0; i < j->size(); ++i) {
            // The element is copied under the empty name, where its visit looks it up. The frame's
            // path holds the index, so a bad field b in the second element of "list" is reported
            // as "list[1].b".
            nlohmann::json holder{{"", (*j)[i]}};
            frames_.push_back({&holder, pathOf(n) + "[" + std::to_string(i) + "]"});
            v.visitElement(i, *this);
            frames_.pop_back();
        }
    }
    void field(const char* n, EnumSlot& v) override {
        auto* j = get(n);
        if (!j) return;
        if (j->is_number_integer()) {
            // A number must be one of the enum's values: anything else is no value of the type.
            const int64_t x = j->is_number_unsigned() && j->get<uint64_t>() > uint64_t(INT64_MAX) ? INT64_MAX : j->get<int64_t>();
            for (auto& [val, name] : v.names())
                if (val == x) { v.set(val); return; }
            std::string options;
            for (auto& [val, name] : v.names()) options += std::string(options.empty() ? "" : ", ") + std::to_string(val);
            fail(n, j->dump() + " is not one of " + options);
        }
        expect(j, n, j->is_string(), "a name");
        // The match is exact, including case; a miss reports the names that would have been
        // accepted.
        for (auto& [val, name] : v.names())
            if (j->get<std::string>() == name) { v.set(val); return; }
        std::string options;
        for (auto& [val, name] : v.names()) options += std::string(options.empty() ? "" : ", ") + name;
        fail(n, "\"" + j->get<std::string>() + "\" is not one of " + options);
    }
    void beginStruct(const char* n) override {
        auto* j = get(n);
        // Stands in for an absent struct: every lookup in it misses, so the nested fields keep
        // their values, and endStruct still has a frame to pop. It is static because the frame
        // stores only its address.
        static const nlohmann::json empty = nlohmann::json::object();
        if (j && !j->is_object()) fail(n, "expected an object");
        frames_.push_back({j ? j : &empty, pathOf(n)});
    }
    void endStruct() override { frames_.pop_back(); }

private:
    struct Frame {
        const nlohmann::json* obj;
        std::string path;
    };
    // Null means the key is absent, which is what makes the field methods keep the old value. A
    // key that is present with a JSON null gives a valid pointer, and each field type decides what
    // that means.
    const nlohmann::json* get(const char* n) {
        auto& f = frames_.back();
        auto it = f.obj->find(n);
        return it == f.obj->end() ? nullptr : &*it;
    }
    std::string pathOf(const char* n) const {
        const std::string& p = frames_.back().path;
        // The empty name belongs to a list element, whose index is already in the path. Otherwise,
        // inside "a" the name "b" gives "a.b", and at the top level just "b".
        if (!*n) return p;
        return p.empty() ? std::string(n) : p + "." + n;
    }
    [[noreturn]] void fail(const char* n, const std::string& msg) const { throw FieldError(pathOf(n), msg); }
    // Returns true or throws, so it can stand as a statement or inside a condition.
    bool expect(const nlohmann::json* j, const char* n, bool ok, const char* what) const {
        if (!ok) fail(n, std::string("expected ") + what + ", got " + j->dump());
        return true;
    }
    std::vector<float> nums(const nlohmann::json* j, const char* n, size_t count) const {
        // The length must match exactly, so callers can index the result up to count without a
        // check.
        if (!j->is_array() || j->size() != count) fail(n, "expected a list of " + std::to_string(count) + " numbers, got " + j->dump());
        std::vector<float> out;
        for (auto& e : *j) {
            if (!e.is_number()) fail(n, "expected numbers, got " + j->dump());
            out.push_back(floatOf(&e, n));
        }
        return out;
    }
    // No silent narrowing: a value outside the field's type is an error, not a wrapped number.
    int intOf(const nlohmann::json* j, const char* n) const {
        // Unsigned values are compared as unsigned, since a huge one read as int64_t could wrap
        // into range: 18446744073709551615 would pass as -1. 2147483647 fits and 2147483648 does
        // not.
        const bool fits = j->is_number_unsigned() ? j->get<uint64_t>() <= uint64_t(INT32_MAX)
                                                  : j->get<int64_t>() >= INT32_MIN && j->get<int64_t>() <= INT32_MAX;
        if (!fits) fail(n, j->dump() + " is out of range for a whole number (" + std::to_string(INT32_MIN) + " to " + std::to_string(INT32_MAX) + ")");
        return int(j->get<int64_t>());
    }
    float floatOf(const nlohmann::json* j, const char* n) const {
        expect(j, n, j->is_number(), "a number");
        const double d = j->get<double>();
        // Written as a negated <= so that NaN, which fails every comparison, is refused as well.
        // 1e39 is refused because the largest float is about 3.4e38; 0.1 passes and is rounded to
        // the nearest float.
        if (!(std::abs(d) <= double(std::numeric_limits<float>::max()))) fail(n, j->dump() + " is out of range for a number");
        return float(d);
    }
    RefCodec& refs_;
    Assets* assets_;
    std::vector<Frame> frames_;
};

// The names a reflected thing lists at its top level (nested struct fields are not top-level names).
struct FieldNames final : FieldVisitor {
    std::set<std::string> names;
    void add(const char* n) { names.insert(n); }
    void field(const char* n, bool&) override { add(n); }
    void field(const char* n, int&) override { add(n); }
    void field(const char* n, float&) override { add(n); }
    void field(const char* n, double&) override { add(n); }
    void field(const char* n, std::string&) override { add(n); }
    void field(const char* n, vec2&) override { add(n); }
    void field(const char* n, vec3&) override { add(n); }
    void field(const char* n, vec4&) override { add(n); }
    void field(const char* n, quat&) override { add(n); }
    void field(const char* n, RefSlot&) override { add(n); }
    void field(const char* n, AssetSlot&) override { add(n); }
    void field(const char* n, ListSlot&) override { add(n); }
    void field(const char* n, EnumSlot&) override { add(n); }
    int depth = 0;
    void beginStruct(const char* n) override { if (depth++ == 0) add(n); }
    void endStruct() override { --depth; }
};

// For plain settings structs, which hold no references.
struct NoRefs final : RefCodec {
    nlohmann::json write(const RefSlot&) override { return nullptr; }
    // JsonReader catches this and throws it on as a FieldError with the path of the reference
    // field.
    void read(const nlohmann::json&, RefSlot&) override { throw std::runtime_error("no references here"); }
};

// Reads a struct's reflected fields (STRUCT_FIELDS) from a JSON object that holds nothing else
// but a "comment". Throws FieldError naming the key at fault.
template <class T> void readFieldsStrict(const nlohmann::json& j, T& out) {
    // The path is empty because the value as a whole is at fault, not one of its keys.
    if (!j.is_object()) throw FieldError("", "expected an object, got " + j.dump());
    FieldNames names;
    // This pass collects names and changes nothing in out. As the keys are checked before reading
    // starts, an unknown key leaves out untouched, whereas a bad value met later can leave the
    // fields before it already set.
    out.reflect(names);
    for (auto& [k, v] : j.items())
        if (k != "comment" && !names.names.count(k)) throw FieldError(k, "unknown key");
    NoRefs refs;
    // There is no asset store here, so the reader gets a null one.
    JsonReader reader(j, refs, nullptr);
    out.reflect(reader);
}

}  // namespace engine
