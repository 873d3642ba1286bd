// Shared by the fuzz targets: a working folder of the process's own in
// which the readers find the files they are given, and the check that
// stops the run with the property that failed, so that libFuzzer keeps the
// input that broke it.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace tolmar::fuzz {

// Makes a fresh folder under $TMPDIR (or /tmp) the current directory, once.
inline void enter_work_folder() {
    static const bool entered = [] {
        const char* base = std::getenv("TMPDIR");
        std::string name = std::string(base && *base ? base : "/tmp") + "/tolmar-fuzz-XXXXXX";
        return mkdtemp(name.data()) != nullptr && chdir(name.c_str()) == 0;
    }();
    if (!entered) std::abort();
}

inline void put_file(const std::string& name, std::string_view bytes) {
    if (!platform::file_write_binary(name, bytes.data(), bytes.size())) std::abort();
}

inline std::string file_bytes(const std::string& name) {
    std::vector<uint8_t> bytes;
    if (!platform::file_read_binary(name, bytes)) std::abort();
    return std::string(bytes.begin(), bytes.end());
}

// Ends the run with the property's text when it does not hold.
inline void require(bool holds, const char* property) {
    if (holds) return;
    std::fprintf(stderr, "property failed: %s\n", property);
    std::abort();
}

// The DOS text-mode reading of bytes from a position: CR LF reads as LF and
// a Ctrl-Z byte ends the text. Written apart from the platform's reader so
// the two can be compared.
inline std::string dos_text(std::string_view bytes, size_t from = 0) {
    std::string text;
    for (size_t i = from; i < bytes.size() && bytes[i] != '\x1A'; ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
        text.push_back(bytes[i]);
    }
    return text;
}

}  // namespace tolmar::fuzz
