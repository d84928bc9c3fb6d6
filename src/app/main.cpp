#include <cstdio>

int main() {
    std::puts("game: the engine is being assembled");
    return 0;
}
