/*
 * Turns asset paths into real files under one root folder and keeps loaded assets in a cache keyed
 * by type and path. Root, cache and keep list live in the engine's ResourceCache, so every method
 * here goes through State().
 */
#include "platform/resources/Resources.h"

#include <fstream>
#include <sstream>

#include "platform/core/EngineCore.h"
#include "platform/core/Log.h"
#include "platform/resources/ResourceCache.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

ResourceCache& State() {
    return EngineCore::Require("Resources").System<ResourceCache>();
}

// Compares whole path components, not characters, so "/data/assets2" is not inside "/data/assets".
// Both paths must already be canonical.
bool IsInside(const fs::path& inner, const fs::path& outer) {
    auto i = inner.begin();
    for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
        if (o->empty()) continue;  // trailing separator
        if (i == inner.end() || *i != *o) return false;
    }
    return true;
}

}  // namespace

void Resources::SetRoot(const fs::path& root) {
    State().root = root;
}

const fs::path& Resources::Root() {
    return State().root;
}

std::optional<fs::path> Resources::Resolve(std::string_view assetPath, bool logErrors) {
    auto refuse = [&](std::string_view why) -> std::optional<fs::path> {
        if (logErrors) Log::Error("asset path \"{}\" refused: {}", assetPath, why);
        return std::nullopt;
    };
    if (assetPath.empty()) return refuse("empty path");
    // A string_view can carry a NUL, but system calls stop at it and would open a different path
    // from the one checked.
    if (assetPath.find('\0') != std::string_view::npos) return refuse("contains a NUL character");
    fs::path relative(assetPath);
    if (relative.is_absolute() || relative.has_root_name() || assetPath.front() == '/')
        return refuse("absolute paths are not allowed");
    for (const fs::path& part : relative)
        if (part == "..") return refuse("\"..\" is not allowed");
    std::error_code ec;
    ResourceCache& state = State();
    // The resolved root is reused until SetRoot changes the folder. On an error canonicalRootOf
    // stays as it was, so the next call tries again.
    if (state.canonicalRootOf != state.root || state.canonicalRoot.empty()) {
        state.canonicalRoot = fs::weakly_canonical(state.root, ec);
        if (ec) return refuse(ec.message());
        state.canonicalRootOf = state.root;
    }
    const fs::path& root = state.canonicalRoot;
    fs::path full = fs::weakly_canonical(state.root / relative, ec);
    if (ec) return refuse(ec.message());
    // Links inside the folder may not lead out of it.
    if (!IsInside(full, root)) return refuse("leads outside the assets folder");
    if (!fs::exists(full, ec)) {
        if (logErrors)
            Log::Warning("asset \"{}\" does not exist (looked in {})", assetPath, root.string());
        return std::nullopt;
    }
    return full;
}

bool Resources::Exists(std::string_view assetPath) {
    return Resolve(assetPath, false).has_value();
}

// Gives null on a miss and loads nothing. The path is matched as written, so two spellings of one
// file are separate entries.
std::shared_ptr<Asset> Resources::Cached(std::type_index type, const std::string& path) {
    auto& assets = State().assets;
    auto it = assets.find({type, path});
    return it == assets.end() ? nullptr : it->second;
}

// Replaces an entry with the same key; holders of the earlier asset keep it alive.
void Resources::Store(std::type_index type, const std::string& path, std::shared_ptr<Asset> asset) {
    State().assets[{type, path}] = std::move(asset);
}

void Resources::Keep(std::type_index type, std::string path) {
    State().kept.insert({type, std::move(path)});
}

int Resources::UnloadUnusedAssets() {
    // Releasing one asset (a template) can free others it held: repeat until nothing changes.
    int released = 0;
    bool again = true;
    auto& assets = State().assets;
    const auto& kept = State().kept;
    while (again) {
        again = false;
        for (auto it = assets.begin(); it != assets.end();) {
            // A count of 1 means that only the cache still holds the asset.
            if (it->second.use_count() == 1 && !kept.contains(it->first)) {
                it = assets.erase(it);
                ++released;
                again = true;
            } else {
                ++it;
            }
        }
    }
    return released;
}

// Drops the keep list too, so an asset loaded again later needs a new Keep call. Assets still held
// elsewhere outlive this.
void Resources::UnloadAll() {
    State().assets.clear();
    State().kept.clear();
}

size_t Resources::CachedCount() {
    return State().assets.size();
}

// Binary mode leaves line endings untouched. An empty file gives an empty string; nullopt means
// that it could not be opened.
std::optional<std::string> ReadTextFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace engine
