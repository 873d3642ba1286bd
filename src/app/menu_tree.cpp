// The menu tree: every Main Menu item and the items of the three sub-menus
// with their hot keys, actions, arguments, descriptions, help topics and
// properties. The drive parameter file's name, shared by both transfer
// menus, and the Init Serial Port screen whose items edit its settings live
// as long as the menus.
#include "app/menu_tree.h"

#include <initializer_list>
#include <optional>

#include "designer/profile_designer.h"
#include "editor/front_end.h"
#include "hardware/hardware.h"
#include "kit/kit.h"
#include "serial/port_settings.h"
#include "shell/file_picker.h"
#include "syntax/screen/syntax_screen.h"
#include "utilities/download.h"
#include "utilities/drive_parameters.h"
#include "utilities/terminal_emulator.h"
#include "utilities/upload.h"

namespace tolmar::app {

using namespace shell;

using namespace kit;

namespace {

// Builds four menus from lists of items and keeps them in one shared record, g_menus, which the
// rest of the program reaches through the accessors at the end. build_menus must run first, since
// the accessors and several item actions dereference what it stores. A choice in the Main Menu
// calls a small wrapper that either starts a utility or hands a sub-menu to the function that runs
// it. The actions of the sub-menus pass the menu itself on, together with the shared file name or
// port screen.
struct Menus {
    Menu* main = nullptr;
    Menu* init_port = nullptr;
    Menu* upload = nullptr;
    Menu* download = nullptr;
    utilities::ConfigurationFileName parameter_file;
    std::optional<serial::PortSetupScreen> port_setup;  // made with the menus
} g_menus;

// A utility that needs nothing from the menu, as a menu action.
template <int (*Utility)()>
uint16_t action(Menu&) {
    // The utility is a template argument, so each one gets its own plain function that fits
    // MenuAction. Its int result is cut to 16 bits: -1 comes back as 65535.
    return uint16_t(Utility());
}

// The utilities:: qualifier is needed: without it the name would find this wrapper again and
// recurse without end.
uint16_t run_upload_menu(Menu&) {
    return utilities::run_upload_menu(upload_menu());
}
uint16_t run_download_menu(Menu&) {
    return utilities::run_download_menu(download_menu());
}
uint16_t upload_menu_action(Menu& menu) {
    return utilities::upload_menu_action(menu, g_menus.parameter_file);
}
uint16_t download_menu_action(Menu& menu) {
    return utilities::download_menu_action(menu, g_menus.parameter_file);
}
// The screen and its menu are looked up when the item is chosen, not when it is built, so the Main
// Menu can exist before either is ready.
uint16_t run_init_serial_port(Menu&) {
    return uint16_t(g_menus.port_setup->run(init_port_menu()));
}
// One action serves all six settings; their items differ in the argument, 1 to 6.
uint16_t edit_port_setting(Menu& menu) {
    return g_menus.port_setup->edit_setting(menu);
}

constexpr unsigned kSeparator = kItemBlank | kItemRedraw;

MenuItem separator(const char* label) {
    return MenuItem{label, 0, {}, 0, "", "", kSeparator};
}

// The properties come before the argument here, unlike in MenuItem, so that the argument,
// description and topic can be left out.
MenuItem item(const char* label, int hot_key, MenuAction action, unsigned properties,
              int argument = 0, const char* description = "", const char* topic = "") {
    return MenuItem{label, hot_key, std::move(action), argument, description, topic, properties};
}

// Items are added in list order. They are temporaries that end with the caller's statement, so
// nothing may keep a reference to them.
void add_items(Menu* menu, std::initializer_list<MenuItem> items) {
    for (const MenuItem& entry : items)
        menu_add_item(menu, entry);
}

void build_main_menu() {
    g_menus.main = menu_create(" Main Menu ", "STD_VERT", 2, 31, "MAIN MENU");
    // The add_items call below uses the pointer unchecked, so it relies on fatal_stop not
    // returning.
    if (!g_menus.main) fatal_stop("main menu error");
    // The caret stands before the letter given as the hot key, and the two must be changed
    // together. Hot keys differ within the menu: Delete File takes 'l' because Download Utility
    // has 'd'. The three items that open sub-menus add kItemHide, and Velocity Profile alone among
    // the choices has no kItemRedraw.
    add_items(
        g_menus.main,
        {separator("skip a line"),
         item("^Select Hardware", 's', action<hardware::run_select_hardware>, kItemRedraw),
         separator("skip a line"),
         item("^Terminal Emulator", 't', action<utilities::run_terminal_emulator>, kItemRedraw),
         separator("skip a line"),
         item(" ^Upload Utility", 'u', run_upload_menu, kItemHide | kItemRedraw),
         separator("skip a line"),
         item("^Download Utility", 'd', run_download_menu, kItemHide | kItemRedraw),
         separator("skip a line"),
         item(" Syntax ^Checker", 'c', action<syntax::run_syntax_checker>, kItemRedraw),
         separator("skip a line"),
         item("     ^Editor", 'e', action<editor::run_editor>, kItemRedraw),
         separator("skip a line"),
         item("^Init Serial Port", 'i', run_init_serial_port, kItemHide | kItemRedraw),
         separator("skip a line"),
         item("   De^Lete File", 'l', action<run_delete_file>, kItemRedraw),
         separator("skip a line"),
         item(" ^Velocity Profile ", 'v', action<designer::run_profile_designer>, 0)});
}

void build_init_port_menu() {
    g_menus.init_port = menu_create("Select Item to Change", "STD_VERT", 7, 27, "INITPORT");
    if (!g_menus.init_port) fatal_stop("main menu error");
    const MenuAction edit = edit_port_setting;
    // The first entry is written out because separator() would leave its help topic empty. Stop
    // Bits uses 't' since 's' belongs to Save. The save item has an empty action and carries
    // kItemClose, so choosing it calls nothing in this table.
    add_items(
        g_menus.init_port,
        {MenuItem{" skip a line ", 0, {}, 0, "", "INITPORT", kSeparator},
         item("      ^Comm Port      ", 'c', edit, kItemRedraw, 1, "Select Comm Port 1 or 2",
              "INITPORT"),
         item("      ^Baud Rate      ", 'b', edit, 0, 2, "Select baud rate for serial port",
              "INITPORT"),
         item("      ^Parity      ", 'p', edit, 0, 3, "Select parity for serial port", "INITPORT"),
         item("      S^Top Bits      ", 't', edit, 0, 4, "Select # of Stop bits", "INITPORT"),
         item("      ^Data Bits      ", 'd', edit, 0, 5, "Select Number of Data Bits", "INITPORT"),
         item("      Select ^Axis      ", 'a', edit, 0, 6, "Select Axis", "INITPORT"),
         item("^Save Serial Port Settings", 's', {}, kItemRedraw | kItemClose, 0,
              "Save Settings to Disk", "INITPORT")});
}

// The Upload and Download menus share one shape: two choices between separators.
Menu* build_transfer_menu(const char* title, const char* topic, MenuAction choose,
                          const char* first_label, int first_hot_key, const char* second_label,
                          int second_hot_key) {
    Menu* menu = menu_create(title, "STD_VERT", 7, 27, "");
    if (!menu) fatal_stop("main menu error");
    const unsigned choice = kItemHide | kItemRedraw | kItemClose;
    // Both choices share one action and are told apart by argument 1 or 2. The action is copied
    // into each; moving it into the first would leave the second without one.
    add_items(
        menu,
        {separator(" skip a line "), item(first_label, first_hot_key, choose, choice, 1, "", topic),
         separator("skip a line"), item(second_label, second_hot_key, choose, choice, 2, "", topic),
         separator("skip a line")});
    return menu;
}

}  // namespace

// The port screen is made first and the styles are defined before any menu names them. The order
// of the menus themselves is free, because the wrappers fetch a sub-menu only when its item is
// chosen.
void build_menus() {
    g_menus.port_setup.emplace();
    define_menu_style(MenuStyle{"STD_VERT", true, &kSingleBorder, 0x07, 0x70, 0x0F});
    define_menu_style(MenuStyle{"STD_HORIZ", false, nullptr, 0x07, 0x70, 0x0F});
    build_main_menu();
    build_init_port_menu();
    g_menus.upload =
        build_transfer_menu(" Upload Menu ", "UPLOAD", upload_menu_action,
                            "      ^Upload Program    ", 'u', "      ^Save Drive Parameters ", 's');
    g_menus.download = build_transfer_menu(" Download Menu ", "DOWNLOAD", download_menu_action,
                                           "      ^Download Program    ", 'd',
                                           "      ^Restore Drive Parameters ", 'r');
}

// Valid only after build_menus; before that the pointer is null. The same holds for the three
// accessors that follow.
Menu& main_menu() {
    return *g_menus.main;
}
Menu& init_port_menu() {
    return *g_menus.init_port;
}
Menu& upload_menu() {
    return *g_menus.upload;
}
Menu& download_menu() {
    return *g_menus.download;
}
// Needs the optional filled by build_menus, as dereferencing an empty one is undefined.
serial::PortSetupScreen& port_setup_screen() {
    return *g_menus.port_setup;
}

}  // namespace tolmar::app
