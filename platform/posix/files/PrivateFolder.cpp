#include "platform/PrivateFolder.h"

#include "platform/posix/Descriptor.h"
#include "platform/posix/files/HostPath.h"
#include "platform/win32.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

BOOL Fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

} // namespace

bool CreatePrivateFolder(const std::string& path)
{
    posix::HostPath resolved;
    if (const DWORD error = posix::ResolvePath(path.c_str(), resolved))
        return Fail(error);
    if (resolved.IsDriveRoot())
        return Fail(ERROR_ACCESS_DENIED);
    // mkdir makes the folder or fails: whatever is there already, a link included, is not taken.
    if (::mkdir(resolved.host.c_str(), 0700) != 0)
        return Fail(errno == EEXIST ? ERROR_ALREADY_EXISTS : posix::ErrorFromErrno(errno, resolved.host));
    // The umask may have taken the owner's own bits; the mode is set on the folder just made,
    // opened without following a link.
    const posix::UniqueDescriptor folder(
        ::open(resolved.host.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!folder || ::fstat(folder.get(), &st) != 0 || st.st_uid != ::geteuid()
        || ::fchmod(folder.get(), 0700) != 0) {
        (void)::rmdir(resolved.host.c_str());
        return Fail(ERROR_ACCESS_DENIED);
    }
    return true;
}
