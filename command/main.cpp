// COMMAND.COM: placeholder until the interpreter is written.
#include <cstdio>

int main() {
    std::fprintf(stderr, "command: not built yet\n");
    return 1;
}
