#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/storage/DataFolder.h"
#include "platform/storage/FileWriter.h"

namespace app {

/// A progress folder of its own for a computer player, so that it starts from a fresh save and
/// never touches the player's; removed when the run ends.
class FreshDataFolder {
public:
    FreshDataFolder() {
        namespace fs = std::filesystem;
        std::string pattern = (fs::temp_directory_path() / "ballbreak-autoplay-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
        if (made()) engine::DataFolder::SetOverride(path_);
    }
    bool made() const { return !path_.empty(); }
    ~FreshDataFolder() {
        // Saves still being written go first: they would land in the folder as it goes.
        if (engine::FileWriter* writer = engine::FileWriter::Current()) writer->Wait();
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    FreshDataFolder(const FreshDataFolder&) = delete;
    FreshDataFolder& operator=(const FreshDataFolder&) = delete;

private:
    std::filesystem::path path_;
};

}  // namespace app
