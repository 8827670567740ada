#pragma once
// The write(2) of CFile and of its save routine, through the test hook that simulates a full
// disk (platform_testing::FailWritesAfter).
#include <sys/types.h>

#include <cstddef>

namespace file_io {
ssize_t SysWrite(int fd, const void* p, std::size_t n);
}  // namespace file_io
