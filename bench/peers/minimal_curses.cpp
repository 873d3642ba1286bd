// The yardstick of the start-up bench: about the least a full-screen
// ncurses program does before its first screen is up. It takes the
// terminal, paints a bordered, coloured screen of text and waits for a key.
#include <curses.h>

#include <clocale>

int main() {
    std::setlocale(LC_ALL, "");
    initscr();
    raw();
    noecho();
    keypad(stdscr, TRUE);
    start_color();
    init_pair(1, COLOR_WHITE, COLOR_BLUE);
    bkgd(COLOR_PAIR(1));
    box(stdscr, 0, 0);
    mvaddstr(0, 8, " Minimal ncurses program ");
    for (int row = 2; row < LINES - 2; ++row)
        mvprintw(row, 4, "Row %2d of the first screen", row);
    mvaddstr(LINES - 2, 4, "READY");
    refresh();
    getch();
    endwin();
    return 0;
}
