#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/serialize/JsonFwd.h"

namespace engine {

class Object;
class GameObject;

/// Where a value is being read from, for error messages, and the references to resolve once the
/// whole tree exists.
class ReadContext {
public:
    std::string file;        // asset path of the template or scene
    std::string objectPath;  // slash path of the object inside it
    std::string field;       // "Component.field[2].member"
    int errors = 0;

    /// Logs one error naming the file, the object and the field.
    void Error(std::string_view problem);

    /// Resolves "A/B" to an object once loading is complete; `apply` gets null if it names nothing.
    void DeferReference(std::string path, std::function<bool(GameObject*)> apply);
    /// Runs the deferred references against `resolve`, reporting those that name nothing.
    void ResolveReferences(const std::function<GameObject*(std::string_view)>& resolve);
    /// Keeps values replaced during the read alive until the references are resolved: a field
    /// read twice (two entries for one component) must not free the slots that references
    /// deferred by the first read will write to.
    void KeepUntilResolved(std::shared_ptr<void> replaced) { kept_.push_back(std::move(replaced)); }

private:
    struct Deferred {
        std::string path, objectPath, field;
        std::function<bool(GameObject*)> apply;
    };
    std::vector<Deferred> deferred_;
    std::vector<std::shared_ptr<void>> kept_;
};

/// Original-to-copy map of a copied tree; references into the tree are redirected through it.
class CopyContext {
public:
    void Map(const Object* original, Object* copy) { map_[original] = copy; }
    /// Room for `count` mappings, so that a large tree is copied without rehashing.
    void Reserve(size_t count) { map_.reserve(count); }
    /// The copy of `original`, or `original` itself when it lies outside the copied tree.
    Object* Remap(const Object* original) const {
        auto it = map_.find(original);
        return it == map_.end() ? const_cast<Object*>(original) : it->second;
    }

private:
    std::unordered_map<const Object*, Object*> map_;
};

/// Writing values back out: references become paths relative to `root`.
struct WriteContext {
    const GameObject* root = nullptr;
};

/// One configurable field of a component or record: the single list that loading, copying and
/// inspection all use.
struct FieldInfo {
    std::string name;
    std::function<void(void* owner, const Json& value, ReadContext& ctx)> read;
    std::function<Json(const void* owner, const WriteContext& ctx)> write;
    std::function<void(const void* from, void* to, const CopyContext& ctx)> copy;
};

}  // namespace engine
