#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include "platform/resources/Asset.h"

namespace engine {

template <class A>
concept LoadableAsset = std::is_base_of_v<Asset, A> &&
    requires(const std::filesystem::path& file, const std::string& assetPath) {
    { A::LoadFromFile(file, assetPath) } -> std::convertible_to<std::shared_ptr<A>>;
};

/// Loads assets by path from the assets folder, once each, and releases those nothing uses.
/// Paths are relative to the assets folder; absolute paths, ".." and links that lead out of it
/// are refused.
class Resources {
public:
    static void SetRoot(const std::filesystem::path& root);
    static const std::filesystem::path& Root();
    /// The file behind an asset path, or nothing (with a logged reason) when it is refused.
    static std::optional<std::filesystem::path> Resolve(std::string_view assetPath,
                                                        bool logErrors = true);
    static bool Exists(std::string_view assetPath);

    /// The asset at `path` (cached), or null with a warning when it is missing or refused.
    template <LoadableAsset A>
    static std::shared_ptr<A> Load(std::string_view path) {
        std::string key(path);
        if (auto cached = Cached(typeid(A), key)) return std::static_pointer_cast<A>(cached);
        auto file = Resolve(path);
        if (!file) return nullptr;
        std::shared_ptr<A> loaded = A::LoadFromFile(*file, key);
        if (!loaded) return nullptr;
        loaded->SetAssetPath(key);
        Store(typeid(A), key, loaded);
        return loaded;
    }

    /// Releases every cached asset that nothing else holds any more, but those kept with
    /// KeepLoaded; returns how many.
    static int UnloadUnusedAssets();
    /// Keeps the cached asset of type A at `path` through UnloadUnusedAssets (UnloadAll still
    /// releases it): templates that other templates are built from, so that each level built
    /// after another does not read and build them again.
    template <LoadableAsset A>
    static void KeepLoaded(std::string_view path) {
        Keep(typeid(A), std::string(path));
    }
    static void UnloadAll();
    static size_t CachedCount();

private:
    static std::shared_ptr<Asset> Cached(std::type_index type, const std::string& path);
    static void Store(std::type_index type, const std::string& path, std::shared_ptr<Asset> asset);
    static void Keep(std::type_index type, std::string path);
};

/// Reads a whole text file; nothing on failure.
std::optional<std::string> ReadTextFile(const std::filesystem::path& file);

}  // namespace engine
