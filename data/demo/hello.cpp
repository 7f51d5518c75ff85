// HELLO.EXE of the demo drive: prints a greeting, then each of its arguments on a line.
#include <cstdio>

int main(int argc, char** argv) {
    std::printf("Hello from the Volpane PC!\n");
    for (int i = 1; i < argc; ++i) std::printf("argument %d: %s\n", i, argv[i]);
    return 0;
}
