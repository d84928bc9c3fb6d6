#include "platform/runtime/Screen.h"

namespace engine {

namespace {
struct ScreenState {
    int width = 720;
    int height = 1280;
    float dpi = 326;
};
ScreenState g_screen;
}  // namespace

int Screen::width() {
    return g_screen.width;
}
int Screen::height() {
    return g_screen.height;
}
float Screen::dpi() {
    return g_screen.dpi;
}
void Screen::SetSize(int width, int height) {
    if (width > 0) g_screen.width = width;
    if (height > 0) g_screen.height = height;
}
void Screen::SetDpi(float dpi) {
    if (dpi > 0) g_screen.dpi = dpi;
}

}  // namespace engine
