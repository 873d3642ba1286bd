// A real, small file system for the tests of a full disk: a tmpfs of a
// few hundred KiB mounted on a fresh folder for the test's life. Mounting
// needs the administrator (CI runs the tests so); elsewhere the disk is not
// mounted and the test skips itself with skip_reason().
#pragma once

#include <cstddef>
#include <string>

namespace tolmar::testing {

class SmallDisk {
  public:
    explicit SmallDisk(size_t kib);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    static const char* skip_reason() {
        return "a full disk needs a tmpfs mounted for the test, which needs root";
    }
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Makes the disk the current directory until the object goes.
    void enter();
    // Fills the disk with a filler file until at most free_kib KiB stay free.
    void fill_leaving(size_t free_kib) const;
    // The names in the folder, dot names included, in name order.
    std::string listing() const;

  private:
    std::string path_;
    std::string previous_directory_;
    bool mounted_ = false;
};

}  // namespace tolmar::testing
