#include "analytics/AnalyticsTypes.h"

namespace Brisquel::HyperCasual {

namespace {

// Length in bytes of the UTF-8 sequence starting with `lead`; 1 for a stray byte.
size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC2) return 2;
    return 1;
}

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

}  // namespace

std::string AnalyticsParam::Normalise(NullableString value) {
    if (!value) return {};
    std::string& text = *value;
    // Walks code points counting UTF-16 units; a stray byte counts as one unit, as the
    // replacement character it would decode to.
    int units = 0;
    size_t at = 0;
    while (at < text.size()) {
        size_t length = SequenceLength(static_cast<unsigned char>(text[at]));
        bool whole = at + length <= text.size();
        for (size_t i = 1; whole && i < length; ++i) {
            whole = IsContinuation(static_cast<unsigned char>(text[at + i]));
        }
        if (!whole) length = 1;
        int width = length == 4 ? 2 : 1;
        if (units + width > kMaxTextUnits) break;
        units += width;
        at += length;
    }
    text.resize(at);
    return std::move(text);
}

}  // namespace Brisquel::HyperCasual
