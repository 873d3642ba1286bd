// A program on the terminal for the tests of the ways a program stops: it
// opens the terminal, starts replacing the file named by its argument (if
// any), shows "READY" and then waits for a key: q finishes the save and
// ends normally, a aborts, b reads past the end of a heap block (which a
// sanitizer build reports and stops on).
#include <cstdlib>
#include <memory>
#include <string_view>

#include "platform/files.h"
#include "terminal/keyboard.h"
#include "terminal/screen.h"
#include "terminal/terminal.h"

namespace {

volatile char g_sink;
volatile size_t g_past_the_end = 8;  // not known to the compiler

}  // namespace

int main(int argc, char** argv) {
    using namespace tolmar::platform;
    if (argc > 2 || !terminal_open()) return 2;
    AtomicFile file;
    if (argc == 2 && (!file.open(argv[1]) || !file.write("the new contents"))) return 3;
    screen_reset();
    constexpr std::string_view kShown = "READY";
    for (size_t i = 0; i < kShown.size(); ++i)
        screen_set_cell(0, int(i), Cell{uint8_t(kShown[i]), kAttrNormal});
    for (;;) {
        const int key = keyboard_read();
        if (key == 'q') return argc == 1 || file.commit() ? 0 : 4;
        if (key == 'a') std::abort();
        if (key == 'b') {
            const auto block = std::make_unique<char[]>(8);
            g_sink = block[g_past_the_end];
        }
    }
}
