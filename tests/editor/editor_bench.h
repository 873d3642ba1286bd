// A test bench for the editor engine: a headless screen, a scratch folder
// as the current directory, and one editor of the bench's own engine whose
// text comes from a real file, edited with a key script that Esc ends.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "editor/editor.h"
#include "platform/keys.h"
#include "support/headless.h"
#include "support/scratch_folder.h"
#include "terminal/screen.h"

namespace tolmar::editor {

using testing::Headless;

class EditorBench {
  public:
    testing::Headless h;
    testing::ScratchFolder folder{testing::ScratchFolder::kEmpty};
    EditorEngine engine;
    Editor* editor = nullptr;

    EditorBench() { folder.enter(); }
    ~EditorBench() {
        if (editor) editor_destroy(editor);
    }
    EditorBench(const EditorBench&) = delete;
    EditorBench& operator=(const EditorBench&) = delete;

    // An empty editor whose window's text area is width x height at the
    // screen's top left.
    Editor& create(int capacity = 200, int width = 20, int height = 5) {
        editor = editor_create(engine, 0, 0, height + 1, width + 1, capacity).editor;
        return *editor;
    }
    // The same, holding the bytes loaded from a file.
    Editor& open(std::string_view bytes, int capacity = 200, int width = 20, int height = 5) {
        folder.write("text.txt", bytes);
        create(capacity, width, height);
        editor_load(editor, "text.txt");
        return *editor;
    }

    // Runs the edit loop on the keys and a final Esc; returns the changed flag.
    bool edit(const std::vector<int>& keys) {
        for (int key : keys)
            h.keys({key});
        h.keys({platform::kKeyEsc});
        bool changed = false;
        editor_edit(editor, changed);
        return changed;
    }

    std::string text() const { return std::string(text_view(editor->text)); }
};

}  // namespace tolmar::editor
