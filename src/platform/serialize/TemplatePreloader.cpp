#include "platform/serialize/TemplatePreloader.h"

#include <nlohmann/json.hpp>

#include "platform/resources/Resources.h"
#include "platform/serialize/JsonRead.h"
#include "platform/serialize/ObjectTemplate.h"

namespace engine {

namespace {

// Deeper than any template is written; a file nested deeper is left for its load to judge.
constexpr int kMaxDepth = 64;

// Every "template" reference in `json` (instances, overrides, children), to kMaxDepth.
void CollectReferences(const nlohmann::json& json, std::vector<std::string>& out, int depth = 0) {
    if (depth > kMaxDepth) return;
    if (json.is_object()) {
        for (auto it = json.begin(); it != json.end(); ++it) {
            if (it.key() == "template" && it->is_string())
                out.push_back(it->get<std::string>());
            else
                CollectReferences(*it, out, depth + 1);
        }
    } else if (json.is_array()) {
        for (const auto& item : json) CollectReferences(item, out, depth + 1);
    }
}

}  // namespace

void TemplatePreloader::Start(const std::string& assetPath) {
    Release();
    pending_.push_back({assetPath});
    seen_.insert(assetPath);
}

void TemplatePreloader::Release() {
    pending_.clear();
    seen_.clear();
    held_.clear();
}

bool TemplatePreloader::Step() {
    if (pending_.empty()) return false;
    Pending& top = pending_.back();
    if (!top.read) {
        Read(top);
        return true;
    }
    // Everything it is built from is loaded: building it reads only its own file. A file
    // that cannot be loaded says so when it is loaded for use.
    std::string path = std::move(top.path);
    pending_.pop_back();
    if (Resources::Exists(path)) {
        if (auto loaded = Resources::Load<ObjectTemplate>(path)) held_.push_back(loaded);
    }
    return true;
}

void TemplatePreloader::Read(Pending& entry) {
    entry.read = true;
    // Only paths inside the assets folder are read, as for any load.
    auto file = Resources::Resolve(entry.path, /*logErrors=*/false);
    if (!file) return;
    auto text = ReadTextFile(*file);
    if (!text) return;
    // Bounded like every read, so the walk below stays inside its stack; the build that follows
    // reports whatever is wrong with the file.
    nlohmann::json json;
    std::string error;
    if (!ParseJson(*text, json, error)) return;
    std::vector<std::string> references;
    CollectReferences(json, references);
    // `entry` may move as the stack grows: nothing of it is used below.
    for (std::string& reference : references) {
        if (seen_.insert(reference).second) pending_.push_back({std::move(reference)});
    }
}

}  // namespace engine
