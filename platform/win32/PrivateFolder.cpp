#include "platform/PrivateFolder.h"

#include "platform/win32.h"
#include "platform/win32/AdminOnlySecurity.h"

namespace {

// Administrators and SYSTEM, full control each, passed on to every file and folder made inside
// (OICI), and nothing inherited from the parent (P).
constexpr char kSecurity[] = "D:P(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)";

bool OnlyAdministrators(const std::string& path)
{
    DWORD size = 0;
    (void)GetFileSecurityA(path.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &size);
    if (size == 0)
        return false;
    std::string buffer(size, '\0');
    const auto descriptor = reinterpret_cast<PSECURITY_DESCRIPTOR>(buffer.data());
    return GetFileSecurityA(path.c_str(), DACL_SECURITY_INFORMATION, descriptor, size, &size)
        && GrantsAdministratorsAndSelfAlone(descriptor);
}

} // namespace

bool CreatePrivateFolder(const std::string& path)
{
    const UniqueLocal descriptor = SecurityFromText(kSecurity);
    if (!descriptor)
        return false;
    SECURITY_ATTRIBUTES attributes { sizeof attributes, descriptor.get(), FALSE };
    if (!CreateDirectoryA(path.c_str(), &attributes))
        return false;
    // Wine may make the folder with a default descriptor whatever it is given; set again, it
    // takes it. The folder is still empty, and gets nothing before its DACL has been checked.
    if (!OnlyAdministrators(path))
        (void)SetFileSecurityA(path.c_str(), DACL_SECURITY_INFORMATION, descriptor.get());
    if (!OnlyAdministrators(path)) {
        (void)RemoveDirectoryA(path.c_str());
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    return true;
}
