// The analytics kit's record kept in the settings: read, and survives write, read, write.
#include "analytics/CpiTestKitSaveData.h"
#include "support/FuzzHost.h"

using Brisquel::HyperCasual::CpiTestKitSaveData;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto record = CpiTestKitSaveData::FromJson(fuzzing::Text(data, size), error);
    if (!record) {
        if (error.empty()) fuzzing::Fail("a record was refused without a reason");
        return 0;
    }
    std::string first = record->ToJson();
    auto again = CpiTestKitSaveData::FromJson(first, error);
    if (!again || again->ToJson() != first) fuzzing::Fail("a kit record changed on a second write");
    return 0;
}
