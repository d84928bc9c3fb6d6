/*
 * Sets up, on first use, the one engine that fuzz targets run against, with its assets and data
 * under a fresh temporary folder. Targets call FuzzHost::Get(), then PutAsset to turn input bytes
 * into a file they can load by the returned path. Fail ends the process when a check does not
 * hold.
 */
#include "support/FuzzHost.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "BuildPaths.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/resources/Resources.h"
#include "platform/storage/DataFolder.h"

namespace fs = std::filesystem;

namespace fuzzing {

namespace {

// Plain pointers, not objects with destructors. The engine stays to the end of the process: at
// exit the engine layer's own statics may already be gone.
engine::Engine* g_engine = nullptr;
fs::path* g_base = nullptr;

void RemoveFolders() {
    std::error_code ignored;
    if (g_base) fs::remove_all(*g_base, ignored);
}

}  // namespace

FuzzHost& FuzzHost::Get() {
    static FuzzHost host;
    return host;
}

FuzzHost::FuzzHost() {
    // mkdtemp overwrites the six X characters in place, so it needs this writable string.
    std::string pattern = (fs::temp_directory_path() / "ballbreak-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) Fail("cannot make a temporary folder");
    base_ = pattern;
    assets_ = base_ / "assets";
    data_ = base_ / "data";
    // The exit handler is registered before this constructor finishes, so it runs after the static
    // host is destroyed; it needs a copy of the path that is never freed.
    g_base = new fs::path(base_);
    std::atexit(RemoveFolders);
    fs::copy(GAME_SOURCE_ASSETS, assets_, fs::copy_options::recursive);
    fs::create_directories(data_);
    fs::create_directories(assets_ / "fuzz");

    engine::Log::SetConsoleEnabled(false);
    engine::EngineOptions options;
    options.assetsRoot = assets_;
    options.headless = true;
    g_engine = new engine::Engine(options);
    engine::DataFolder::SetOverride(data_);
}

std::string FuzzHost::PutAsset(std::string_view name, std::string_view bytes) {
    engine::Resources::UnloadUnusedAssets();
    std::error_code ignored;
    if (!lastInput_.empty()) fs::remove(lastInput_, ignored);
    // The first input gets a path such as fuzz/1-table.json.
    std::string assetPath = "fuzz/" + std::to_string(++inputs_) + "-" + std::string(name);
    lastInput_ = assets_ / assetPath;
    std::ofstream out(lastInput_, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) Fail("cannot write the input into the assets folder");
    return assetPath;
}

void Fail(std::string_view what) {
    // A string_view need not end in a null character, so its length is passed along.
    std::fprintf(stderr, "fuzz: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

}  // namespace fuzzing
