// Creating, attaching and closing the board, and its process-shared lock.
#include "pc/board.h"
#include "pc/dos_internal.h"
#include "pc/internal.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pc {

namespace detail {
Board* g_board = nullptr;
} // namespace detail

namespace {

using detail::g_board;

bool g_created = false;   // this process made it (and removes its name on close)
int g_private_serial = 0; // tells apart the private boards one process makes

constexpr const char* kBoardEnv = "VPC_BOARD";
constexpr int kPrivateNameTries = 1000; // private names tried before board_create gives up

Board* map_board(int fd) {
    void* p = mmap(nullptr, sizeof(Board), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    return p == MAP_FAILED ? nullptr : static_cast<Board*>(p);
}

void init_lock(pthread_mutex_t* m) {
    pthread_mutexattr_t a;
    pthread_mutexattr_init(&a);
    pthread_mutexattr_setpshared(&a, PTHREAD_PROCESS_SHARED);
    pthread_mutexattr_setrobust(&a, PTHREAD_MUTEX_ROBUST);
    pthread_mutex_init(m, &a);
    pthread_mutexattr_destroy(&a);
}

void init_board(Board* b, const BoardOptions& opt, const char* name) {
    std::memset(static_cast<void*>(b), 0, sizeof(Board));
    b->magic = kBoardMagic;
    b->version = kBoardVersion;
    b->size = sizeof(Board);
    std::snprintf(b->name, sizeof b->name, "%s", name);
    b->creator_pid = getpid();
    init_lock(&b->lock);
    b->video.mode = kModeText;
    b->video.cursor_shown = 1;
    for (int i = 0; i < kTextScreenBytes; i += 2) {
        b->video.text[i] = ' ';
        b->video.text[i + 1] = 0x07;
    }
    b->mouse.installed = opt.mouse_driver ? 1 : 0;
    b->mouse.hide = -1;
    detail::mouse_fit_range(*b);
    b->mouse.x = static_cast<int16_t>((b->mouse.min_x + b->mouse.max_x + 1) / 2);
    b->mouse.y = static_cast<int16_t>((b->mouse.min_y + b->mouse.max_y + 1) / 2);
    b->clock.is_virtual = opt.virtual_clock ? 1 : 0;
    b->clock.boot_wall_ns = detail::wall_ns();
    b->clock.last_move_wall_ns = b->clock.boot_wall_ns;
    if (opt.virtual_clock) {
        b->clock.tod_boot_cs = opt.tod_boot_cs % (24u * 3600u * 100u);
    } else {
        std::time_t t = std::time(nullptr);
        std::tm lt{};
        localtime_r(&t, &lt);
        b->clock.tod_boot_cs =
            static_cast<uint32_t>((lt.tm_hour * 3600 + lt.tm_min * 60 + lt.tm_sec) * 100);
    }
    b->arena.budget = opt.mem_budget_bytes;
    detail::drives_init(*b);
}

} // namespace

namespace detail {

BoardLock::BoardLock(Board& board) : b(board) {
    if (pthread_mutex_lock(&b.lock) == EOWNERDEAD) pthread_mutex_consistent(&b.lock);
}

BoardLock::~BoardLock() {
    pthread_mutex_unlock(&b.lock);
}

uint64_t wall_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
}

} // namespace detail

bool board_create(const BoardOptions& opt) {
    board_close();
    char name[kBoardNameBytes];
    int fd = -1;
    if (opt.name) {
        std::snprintf(name, sizeof name, "%s", opt.name);
        fd = shm_open(name, O_RDWR | O_CREAT | O_EXCL, 0600);
    } else {
        // A private name may still be taken by a board that a process of the same number left
        // behind (one that was killed): the next number of the series is tried then.
        for (int tries = 0; fd < 0 && tries < kPrivateNameTries; ++tries) {
            std::snprintf(name, sizeof name, "/vpc-%d-%d", static_cast<int>(getpid()),
                          ++g_private_serial);
            fd = shm_open(name, O_RDWR | O_CREAT | O_EXCL, 0600);
            if (fd < 0 && errno != EEXIST) break;
        }
    }
    if (fd < 0) return false;
    Board* b = nullptr;
    if (ftruncate(fd, sizeof(Board)) == 0) b = map_board(fd);
    int saved = errno;
    close(fd);
    if (!b) {
        shm_unlink(name);
        errno = saved;
        return false;
    }
    init_board(b, opt, name);
    g_board = b;
    g_created = true;
    setenv(kBoardEnv, name, 1);
    return true;
}

bool board_attach(const char* name) {
    board_close();
    if (!name || !*name) {
        errno = EINVAL;
        return false;
    }
    int fd = shm_open(name, O_RDWR, 0);
    if (fd < 0) return false;
    Board* b = nullptr;
    struct stat st {};
    if (fstat(fd, &st) == 0 && static_cast<size_t>(st.st_size) >= sizeof(Board)) b = map_board(fd);
    close(fd);
    if (!b) {
        errno = EINVAL;
        return false;
    }
    if (b->magic != kBoardMagic || b->version != kBoardVersion || b->size != sizeof(Board)) {
        munmap(b, sizeof(Board));
        errno = EINVAL;
        return false;
    }
    g_board = b;
    g_created = false;
    return true;
}

void board_close() {
    if (!g_board) return;
    // What this thread holds back belongs to this board: it goes out before the board does.
    detail::bracket_hand_over();
    detail::bracket_reset();
    // A forked child inherits the creator's flag; only the creator itself removes the name.
    if (g_created && g_board->creator_pid == getpid()) {
        shm_unlink(g_board->name);
        if (const char* env = getenv(kBoardEnv); env && std::strcmp(env, g_board->name) == 0)
            unsetenv(kBoardEnv);
    }
    munmap(g_board, sizeof(Board));
    g_board = nullptr;
    g_created = false;
}

Board& detail::board_first_use() {
    if (const char* env = getenv(kBoardEnv); env && *env) {
        if (board_attach(env)) return *g_board;
        std::fprintf(stderr, "vpc: cannot attach to the board %s; using a private one\n", env);
    }
    BoardOptions opt;
    opt.mouse_driver = false;
    opt.virtual_clock = false;
    if (!board_create(opt)) {
        std::perror("vpc: cannot create a board");
        std::abort();
    }
    // A private board made on first use lives as long as the process.
    static bool exit_hook = false;
    if (!exit_hook) exit_hook = std::atexit(board_close) == 0;
    return *g_board;
}

} // namespace pc
