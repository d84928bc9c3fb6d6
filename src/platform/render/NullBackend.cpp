/*
 * Records a frame's calls, starting afresh at each BeginFrame() and summing overlay counts over
 * its DrawOverlay() calls.
 */
#include "platform/render/NullBackend.h"

namespace engine {

void NullBackend::BeginFrame(const FrameInfo& f) {
    frame = f;
    views.clear();
    draws.clear();
    overlayBatches = 0;
    overlayQuads = 0;
    overlay.Clear();
}

void NullBackend::DrawOverlay(const OverlayList& list) {
    overlayBatches += list.batches.size();
    // Six indices make a quad.
    overlayQuads += list.indices.size() / 6;
    if (keepOverlay) overlay = list;
}

}  // namespace engine
