// Code of the test program run in a child process, where it may have
// what the test program must not: a file size limit, which makes a full
// disk without a disk (the tools themselves are run so by run_tool), or
// another user. No device and no privilege is needed, and nothing outside
// the child changes.
#pragma once

#include <sys/resource.h>

#include <functional>
#include <optional>
#include <string>

namespace tolmar::testing {

// Runs body in a child process and returns what it returned: the test's
// findings, for the caller to compare, since a failed expectation inside
// the child never reaches the test. With a file size limit the child's
// regular files cannot grow past it: a write past it fails with EFBIG
// ("File too large") as on a disk that is full there, instead of ending
// the child with SIGXFSZ. Nothing when the child did not end normally.
std::optional<std::string> in_child(const std::function<std::string()>& body,
                                    std::optional<rlim_t> file_size_limit = std::nullopt);

// Inside a body: the limit from now on, for a body that writes files of
// its own set-up first. Returns false when it could not be set.
bool limit_file_size(rlim_t limit);

}  // namespace tolmar::testing
