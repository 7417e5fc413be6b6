#pragma once

#include <string>
#include <vector>

// Failures and crashes injected into the system calls of the atomic write.
// The test program links with the linker's --wrap for open, write, fsync, close
// and rename, so only calls from our own code pass through here; everything
// else goes straight to the C library.
namespace SyscallFaults {

enum class Fault {
    None,
    FailFsync,
    FailClose,
    FailRename,
    ExitAfterOpen,
    ExitMidWrite,
    ExitBeforeRename,
    ExitAfterRename,
};

// Applies to the temporary file of the next writes (and the folder for fsync).
void arm(Fault fault);

struct Call
{
    std::string name; // "open", "write", "fsync", "close", "rename"
    bool onFolder = false;
    bool onTemporary = false;
};
// The calls seen since the last clear().
const std::vector<Call>& calls();
void clear();

} // namespace SyscallFaults
