// Conventional memory: far allocations against the board's budget, shared by its processes.
#include "pc/arena.h"
#include "pc/board.h"
#include "tests/support/board_fixture.h"

#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Every test here runs on a board with 64 KiB of far memory, small enough to fill in a few calls;
// 65536 bytes are 4096 paragraphs of 16.
class ArenaTest : public testsupport::BoardTest {
    pc::BoardOptions options() const override {
        pc::BoardOptions o;
        o.mem_budget_bytes = 64 * 1024;
        return o;
    }
};

TEST_F(ArenaTest, AllocationsCountInParagraphsAgainstTheBudget) {
    EXPECT_EQ(65536u, pc::farcoreleft());
    struct Case {
        // The charge is the size rounded up to the next multiple of 16: 28675 bytes need 1793
        // paragraphs, so 28688. 1152 is exactly 72 paragraphs and costs no more, so no block
        // header is counted.
        uint32_t bytes, charged;
    } cases[] = {{1, 16}, {16, 16}, {17, 32}, {28675, 28688}, {1152, 1152}};
    for (const Case& c : cases) {
        uint32_t before = pc::farcoreleft();
        void* p = pc::farmalloc(c.bytes);
        ASSERT_NE(p, nullptr);
        std::memset(p, 0xAA, c.bytes); // the whole block is usable
        EXPECT_EQ(before - c.charged, pc::farcoreleft());
        pc::farfree(p);
        EXPECT_EQ(before, pc::farcoreleft());
    }
}

TEST_F(ArenaTest, NotEnoughMemoryIsANullBlock) {
    void* a = pc::farmalloc(40 * 1024);
    ASSERT_NE(a, nullptr);
    // With 40 KiB taken only 24 KiB are left. A refused request must charge nothing, or the 24 KiB
    // block below would not fit.
    EXPECT_EQ(nullptr, pc::farmalloc(30 * 1024));
    EXPECT_EQ(nullptr, pc::farmalloc(0));
    // Rounding this size up to a paragraph in 32 bits would wrap round to 0, so it has to be
    // refused, not taken for a tiny block.
    EXPECT_EQ(nullptr, pc::farmalloc(UINT32_MAX));
    void* b = pc::farmalloc(24 * 1024);
    EXPECT_NE(b, nullptr) << "exactly what is left still fits";
    EXPECT_EQ(0u, pc::farcoreleft());
    pc::farfree(a);
    pc::farfree(b);
    pc::farfree(nullptr);
    EXPECT_EQ(65536u, pc::farcoreleft());
}

TEST_F(ArenaTest, TheBudgetIsSharedWithChildrenAndReturnedWhenTheyEnd) {
    int ready[2], go[2];
    ASSERT_EQ(0, pipe(ready));
    ASSERT_EQ(0, pipe(go));
    pid_t pid = fork();
    if (pid == 0) {
        // The child reports over one pipe and then blocks on the other, so the parent takes its
        // readings while the block is surely still held.
        void* p = pc::farmalloc(50 * 1024);
        char c = p ? 'y' : 'n';
        (void)!write(ready[1], &c, 1);
        (void)!read(go[0], &c, 1);
        _exit(0); // ends holding the block, as a program that never frees
    }
    char c = 0;
    ASSERT_EQ(1, read(ready[0], &c, 1));
    EXPECT_EQ('y', c);
    // 64 KiB less the child's 50 leaves 14, which is why the parent's 20 KiB request fails.
    EXPECT_EQ(14u * 1024, pc::farcoreleft());
    EXPECT_EQ(nullptr, pc::farmalloc(20 * 1024));
    (void)!write(go[1], &c, 1);
    int status;
    waitpid(pid, &status, 0);
    EXPECT_EQ(65536u, pc::farcoreleft()) << "an ended process holds no memory";
    pc::arena_release(pid); // what the program runner does: harmless when already reclaimed
    EXPECT_EQ(65536u, pc::farcoreleft());
    for (int fd : {ready[0], ready[1], go[0], go[1]}) close(fd);
}

TEST_F(ArenaTest, AChildFreeingItsCopyOfAParentsBlockFreesNothing) {
    void* p = pc::farmalloc(1000);
    // 1000 bytes are charged as 1008, so 64528 are left.
    uint32_t left = pc::farcoreleft();
    pid_t pid = fork();
    if (pid == 0) {
        // After fork() the child has the same pointer value, but the charge is the parent's:
        // freeing it here must not give the budget back while the parent still uses the block.
        pc::farfree(p);
        _exit(0);
    }
    int status;
    waitpid(pid, &status, 0);
    EXPECT_EQ(left, pc::farcoreleft());
    pc::farfree(p);
}

} // namespace
