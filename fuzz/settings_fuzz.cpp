// The settings file in the data folder: read, and what was read survives write, read, write.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/storage/SettingsStore.h"
#include "support/FuzzHost.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kProbe = "fuzz.probe";

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Saves everything the store holds, whether or not it changed.
std::string SaveAll(engine::SettingsStore& store) {
    // The probe is changed and then put back, so there is a write to make although the contents
    // end as they began. HasKey tells a missing key from an empty text, which decides between
    // restoring and deleting.
    std::string kept = store.GetString(kProbe);
    bool had = store.HasKey(kProbe);
    store.SetString(kProbe, kept + "-");
    if (had) {
        store.SetString(kProbe, kept);
    } else {
        store.DeleteKey(kProbe);
    }
    if (!store.Save()) fuzzing::Fail("settings could not be saved");
    return ReadAll(store.FilePath());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::FuzzHost& host = fuzzing::FuzzHost::Get();
    fs::path folder = host.data() / "settings";
    // Nothing written for an earlier input may be left to affect this one.
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::path file = folder / "settings.json";
    {
        // The inner block closes the stream, so the bytes are in the file before the store opens
        // it.
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    engine::SettingsStore store(file);
    // The results are ignored: these calls only make the store read whatever the input holds under
    // these keys as numbers.
    store.GetInt("NewGame.PlayData.Key");
    store.GetFloat("Brisquel.HyperCasual.CpiTestKit.SaveData");
    if (!fs::exists(file)) return 0;  // set aside as unusable
    std::string first = SaveAll(store);
    engine::SettingsStore again(file);
    if (SaveAll(again) != first) fuzzing::Fail("settings changed on a second write");
    return 0;
}
