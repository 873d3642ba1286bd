// A program that holds a save open on the terminal, for the tests of the
// signals that end the program while a file is being written: it opens the
// terminal, starts replacing the file named by its argument, shows "SAVING"
// and finishes the save only when the key q comes.
#include <string_view>

#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/terminal.h"

int main(int argc, char** argv) {
    using namespace tolmar::platform;
    if (argc != 2 || !terminal_open()) return 2;
    AtomicFile file;
    if (!file.open(argv[1]) || !file.write("the new contents")) return 3;
    screen_reset();
    constexpr std::string_view kShown = "SAVING";
    for (size_t i = 0; i < kShown.size(); ++i)
        screen_set_cell(0, int(i), Cell{uint8_t(kShown[i]), kAttrNormal});
    while (keyboard_read() != 'q') {
    }
    return file.commit() ? 0 : 4;
}
