/*
 * Turns problems met while reading JSON into log lines that say where they arose, and holds
 * references back until the whole tree exists. A deferred reference carries the object path and
 * field it was read under, and these are put back while it is resolved, so a late error still
 * names its origin.
 */
#include "platform/serialize/Reflection.h"

#include "platform/core/Log.h"

namespace engine {

void ReadContext::Error(std::string_view problem) {
    ++errors;
    std::string where = field.empty() ? std::string() : fmt::format(" field \"{}\"", field);
    Log::Error("{}: object \"{}\"{}: {}", file, objectPath.empty() ? "/" : objectPath, where,
               problem);
}

void ReadContext::DeferReference(std::string path, std::function<bool(GameObject*)> apply) {
    deferred_.push_back({std::move(path), objectPath, field, std::move(apply)});
}

void ReadContext::ResolveReferences(const std::function<GameObject*(std::string_view)>& resolve) {
    std::string savedObject = objectPath, savedField = field;
    for (Deferred& d : deferred_) {
        objectPath = d.objectPath;
        field = d.field;
        GameObject* target = resolve(d.path);
        if (!target) {
            Error(fmt::format("reference \"{}\" names no object", d.path));
            continue;
        }
        if (!d.apply(target))
            Error(fmt::format("object \"{}\" has no component of the referenced type", d.path));
    }
    // Cleared before `kept_`, whose values may contain the slots that the `apply` calls above
    // write to.
    deferred_.clear();
    kept_.clear();
    objectPath = savedObject;
    field = savedField;
}

}  // namespace engine
