// A folder for what only the program's own account may see while it runs: the copies of files an
// install replaces, kept to put them back. The command line runs elevated and the folder goes
// under the folder for temporary files, which everyone may write, so it is made new (never one
// someone made there first) and closed to everyone else from its first moment.
// - Windows: a DACL that grants Administrators and SYSTEM alone, inherited by what is made in it
//   and nothing taken from its parent; checked once made, when a grant to the account running
//   the program is allowed too (Wine keeps no DACL of a folder and shows its host modes so).
// - POSIX (the simulated machine): mode 0700, owned by the user running the program.
#pragma once

#include <string>

// false, with the last error set, when something is at path already (ERROR_ALREADY_EXISTS), the
// folder cannot be made, or it cannot be closed to others (then it is removed again).
[[nodiscard]] bool CreatePrivateFolder(const std::string& path);
