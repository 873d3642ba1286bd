// The small tmpfs for the full-disk tests.
#include "support/small_disk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <system_error>
#include <vector>

namespace tolmar::testing {

SmallDisk::SmallDisk(size_t kib) {
    char name[] = "/tmp/tolmar-disk-XXXXXX";
    // mkdtemp writes the unique name over the X's, so the template has to be a writable array.
    if (mkdtemp(name) == nullptr)
        throw std::system_error(errno, std::generic_category(), "mkdtemp");
    path_ = name;
    const std::string options = "size=" + std::to_string(kib) + "k,mode=0755";
    // Without root the mount is not even tried; the folder then exists as a plain one and
    // mounted() is false.
    mounted_ = geteuid() == 0 && mount("tmpfs", name, "tmpfs", 0, options.c_str()) == 0;
}

SmallDisk::~SmallDisk() {
    // Leaves the disk before it goes; aborts if that fails, since later tests would run in a
    // removed directory.
    if (!previous_directory_.empty() && chdir(previous_directory_.c_str()) != 0) std::abort();
    // The lazy unmount succeeds even while a file on the disk is still open.
    if (mounted_) umount2(path_.c_str(), MNT_DETACH);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void SmallDisk::enter() {
    previous_directory_ = std::filesystem::current_path().string();
    if (chdir(path_.c_str()) != 0) throw std::system_error(errno, std::generic_category(), "chdir");
}

void SmallDisk::fill_leaving(size_t free_kib) const {
    const int fd = open(file("filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), "filler");
    const std::vector<char> block(1024, 'F');
    for (;;) {
        struct statvfs disk {};
        // Measured anew before each KiB: fill_leaving(8) stops once 8192 bytes or fewer are free.
        // A short or failed write ends the filling as well.
        if (fstatvfs(fd, &disk) != 0 || disk.f_bavail * disk.f_bsize <= free_kib * 1024) break;
        if (write(fd, block.data(), block.size()) != ssize_t(block.size())) break;
    }
    close(fd);
}

std::string SmallDisk::listing() const {
    // The set gives the name order, as directory_iterator promises none.
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_))
        names.insert(entry.path().filename().string());
    std::string text;
    for (const std::string& name : names)
        text += name + " ";
    return text;
}

}  // namespace tolmar::testing
