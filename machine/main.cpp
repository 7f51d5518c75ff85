// vpc, the virtual PC: placeholder until the boot is written.
#include <cstdio>

int main() {
    std::fprintf(stderr, "vpc: not built yet\n");
    return 1;
}
