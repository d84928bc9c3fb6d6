// The source folders depend on each other one way: math, then core, then the rest of the engine,
// then the game, then the app; and only the engine sees the physics, window and GL libraries.
// The build's include roots enforce the layers; these tests also keep the folders inside a layer
// free of circles and find library headers that reach game code through engine headers.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "BuildPaths.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSource = fs::path(GAME_SOURCE_DIR) / "src";

struct SourceFile {
    std::string folder;                  // "platform/core", "game"
    std::vector<std::string> quoted;     // "platform/core/Object.h"
    std::vector<std::string> libraries;  // <box2d/box2d.h>
};

// Layer of a folder below src/: 0 math, 1 core, 2 the engine, 3 the game, 4 the app.
int LayerOf(const std::string& folder) {
    if (folder == "math") return 0;
    if (folder == "platform/core" || folder.starts_with("platform/core/")) return 1;
    if (folder.starts_with("platform/")) return 2;
    if (folder == "app" || folder.starts_with("app/")) return 4;
    return 3;
}

bool IsLibraryHeader(const std::string& header) {
    static const std::regex libraries(R"(^(SDL|box2d/|bt|Bullet|LinearMath/|epoxy/|EGL/|GL/|stb))");
    return std::regex_search(header, libraries);
}

std::map<std::string, SourceFile> ReadSources() {
    static const std::regex quoted(R"(^\s*#\s*include\s*"([^"]+)\")");
    static const std::regex angled(R"(^\s*#\s*include\s*<([^>]+)>)");
    std::map<std::string, SourceFile> files;
    for (const auto& entry : fs::recursive_directory_iterator(kSource)) {
        std::string ext = entry.path().extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        SourceFile file;
        file.folder = fs::relative(entry.path().parent_path(), kSource).generic_string();
        std::ifstream in(entry.path());
        std::string line;
        std::smatch m;
        while (std::getline(in, line)) {
            if (std::regex_search(line, m, quoted)) file.quoted.push_back(m[1]);
            if (std::regex_search(line, m, angled)) file.libraries.push_back(m[1]);
        }
        files[fs::relative(entry.path(), kSource).generic_string()] = std::move(file);
    }
    return files;
}

std::string FolderOf(const std::string& include) {
    return fs::path(include).parent_path().generic_string();
}

TEST(Layers, NoFolderIncludesAHigherLayer) {
    auto files = ReadSources();
    ASSERT_GT(files.size(), 100u) << "sources not found under " << kSource;
    for (const auto& [path, file] : files)
        for (const std::string& include : file.quoted) {
            if (!files.count(include)) continue;  // generated headers
            EXPECT_LE(LayerOf(FolderOf(include)), LayerOf(file.folder))
                << path << " includes " << include;
        }
}

TEST(Layers, FoldersIncludeEachOtherOneWay) {
    std::map<std::string, std::set<std::string>> uses;
    for (const auto& [path, file] : ReadSources())
        for (const std::string& include : file.quoted)
            if (FolderOf(include) != file.folder && !FolderOf(include).empty())
                uses[file.folder].insert(FolderOf(include));
    // Depth-first search; a folder met again while it is still open closes a circle.
    std::map<std::string, int> state;  // 1 open, 2 done
    std::vector<std::string> path;
    std::function<void(const std::string&)> visit = [&](const std::string& folder) {
        state[folder] = 1;
        path.push_back(folder);
        for (const std::string& next : uses[folder]) {
            if (state[next] == 1) {
                std::string circle;
                for (auto it = std::find(path.begin(), path.end(), next); it != path.end(); ++it)
                    circle += *it + " -> ";
                ADD_FAILURE() << "folders include each other: " << circle << next;
            } else if (state[next] == 0) {
                visit(next);
            }
        }
        path.pop_back();
        state[folder] = 2;
    };
    for (const auto& [folder, _] : uses)
        if (state[folder] == 0) visit(folder);
}

TEST(Layers, OnlyTheEngineSeesTheLibraries) {
    auto files = ReadSources();
    // Every header a file reaches through quoted includes, itself first.
    auto reached = [&](const std::string& start) {
        std::set<std::string> seen{start};
        std::vector<std::string> todo{start};
        while (!todo.empty()) {
            std::string next = todo.back();
            todo.pop_back();
            for (const std::string& include : files[next].quoted)
                if (files.count(include) && seen.insert(include).second) todo.push_back(include);
        }
        return seen;
    };
    for (const auto& [path, file] : files) {
        if (LayerOf(file.folder) == 2) continue;
        for (const std::string& header : reached(path))
            for (const std::string& library : files[header].libraries)
                EXPECT_FALSE(IsLibraryHeader(library))
                    << path << " sees <" << library << "> through " << header;
    }
}

}  // namespace
