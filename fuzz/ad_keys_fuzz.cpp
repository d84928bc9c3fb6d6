// The key-set settings file of ad and attribution tokens.
#include "analytics/AdKeySettings.h"
#include "support/FuzzHost.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::FuzzHost::Get();
    auto settings = Brisquel::AdKeySettings::FromText(fuzzing::Text(data, size), "fuzz");
    settings->Value("AdKeysNewGame", "AdjustAppToken");
    return 0;
}
