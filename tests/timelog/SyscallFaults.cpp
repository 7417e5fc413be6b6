/*
 * Stands between the program and five file calls, records them in order and can make one fail or
 * end the process. The __wrap_ and __real_ names follow the linker's --wrap option, which has to
 * be set for open, write, fsync, close and rename. A path ending in .tmp marks the temporary file;
 * open remembers its descriptor so that write, fsync and close can recognise it.
 */
#include "timelog/SyscallFaults.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
int __real_open(const char* path, int flags, ...);
ssize_t __real_write(int fd, const void* buf, size_t n);
int __real_fsync(int fd);
int __real_close(int fd);
int __real_rename(const char* from, const char* to);
}

namespace SyscallFaults {
namespace {

// Stays armed after it has struck, until arm() sets another value.
Fault g_fault = Fault::None;
int g_tempFd = -1;
std::vector<Call> g_calls;

bool endsWith(const char* s, const char* tail)
{
    const size_t n = std::strlen(s), t = std::strlen(tail);
    return n >= t && std::strcmp(s + n - t, tail) == 0;
}

bool isFolder(int fd)
{
    struct stat st = {};
    return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

void arm(Fault fault)
{
    g_fault = fault;
}

const std::vector<Call>& calls()
{
    return g_calls;
}

void clear()
{
    g_calls.clear();
}

} // namespace SyscallFaults

using namespace SyscallFaults;

extern "C" {

int __wrap_open(const char* path, int flags, ...)
{
    mode_t mode = 0;
    // The mode argument need not be there without O_CREAT, and reading one that was not passed is
    // undefined.
    if (flags & O_CREAT) {
        va_list args;
        va_start(args, flags);
        mode = va_arg(args, mode_t);
        va_end(args);
    }
    const int fd = __real_open(path, flags, mode);
    const bool temporary = endsWith(path, ".tmp");
    if (temporary)
        g_tempFd = fd;
    g_calls.push_back({"open", fd >= 0 && isFolder(fd), temporary});
    if (temporary && g_fault == Fault::ExitAfterOpen)
        _exit(0);
    return fd;
}

ssize_t __wrap_write(int fd, const void* buf, size_t n)
{
    const bool temporary = fd == g_tempFd;
    g_calls.push_back({"write", false, temporary});
    if (temporary && g_fault == Fault::ExitMidWrite) {
        // Of 100 bytes, at most 50 reach the file before the process ends.
        __real_write(fd, buf, n / 2);
        _exit(0);
    }
    return __real_write(fd, buf, n);
}

int __wrap_fsync(int fd)
{
    const bool folder = isFolder(fd);
    g_calls.push_back({"fsync", folder, fd == g_tempFd});
    if (fd == g_tempFd && g_fault == Fault::FailFsync) {
        errno = EIO;
        return -1;
    }
    return __real_fsync(fd);
}

int __wrap_close(int fd)
{
    const bool temporary = fd == g_tempFd;
    g_calls.push_back({"close", false, temporary});
    // The system may give the number to another file after the close, which would then pass for
    // the temporary one.
    if (temporary)
        g_tempFd = -1;
    // The descriptor is really closed before a failure is reported, so the test process does not
    // leak it.
    const int r = __real_close(fd);
    if (temporary && g_fault == Fault::FailClose) {
        errno = EIO; // as a delayed write error on a network file system
        return -1;
    }
    return r;
}

int __wrap_rename(const char* from, const char* to)
{
    g_calls.push_back({"rename", false, endsWith(from, ".tmp")});
    // Nothing is moved here: the caller sees the error of a rename across file systems, and both
    // names stay as they were.
    if (g_fault == Fault::FailRename) {
        errno = EXDEV;
        return -1;
    }
    if (g_fault == Fault::ExitBeforeRename)
        _exit(0);
    const int r = __real_rename(from, to);
    if (g_fault == Fault::ExitAfterRename)
        _exit(0);
    return r;
}
}
