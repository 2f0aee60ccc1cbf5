#include "platform/win32/AdminOnlySecurity.h"

#include <aclapi.h>
#include <sddl.h>

#include <string>

UniqueLocal SecurityFromText(const char* sddl)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl, SDDL_REVISION_1, &descriptor, nullptr))
        return UniqueLocal(nullptr);
    return UniqueLocal(descriptor);
}

namespace {

// The account the process runs as, in buffer; null when it cannot be read.
PSID SelfSid(std::string& buffer)
{
    HANDLE opened = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &opened))
        return nullptr;
    const UniqueObject token(opened);
    DWORD size = 0;
    (void)GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
    buffer.assign(size, '\0');
    if (size == 0 || !GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size))
        return nullptr;
    return reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
}

// Whether every grant of dacl is to Administrators, SYSTEM or self (when not null), and, when
// fresh, none of them was passed down from a parent.
bool GrantsOnly(PACL dacl, PSID self, bool fresh)
{
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        void* ace = nullptr;
        if (!GetAce(dacl, i, &ace))
            return false;
        const auto* header = static_cast<const ACE_HEADER*>(ace);
        if (header->AceType == ACCESS_DENIED_ACE_TYPE)
            continue; // a denial grants nothing
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE || (fresh && (header->AceFlags & INHERITED_ACE)))
            return false; // a conditional or object grant, or one of the parent's: not one of ours
        auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
        const PSID sid = &allowed->SidStart;
        if (!IsWellKnownSid(sid, WinBuiltinAdministratorsSid) && !IsWellKnownSid(sid, WinLocalSystemSid)
            && !(self && EqualSid(sid, self)))
            return false;
    }
    return true;
}

PACL DaclOf(PSECURITY_DESCRIPTOR descriptor)
{
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL dacl = nullptr;
    if (!GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted) || !present)
        return nullptr;
    return dacl; // none when present but null: that grants everyone everything
}

} // namespace

bool GrantsAdministratorsAlone(PSECURITY_DESCRIPTOR descriptor)
{
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    const PACL dacl = DaclOf(descriptor);
    return dacl && GetSecurityDescriptorControl(descriptor, &control, &revision) && (control & SE_DACL_PROTECTED)
        && GrantsOnly(dacl, nullptr, false);
}

bool GrantsAdministratorsAndSelfAlone(PSECURITY_DESCRIPTOR descriptor)
{
    std::string buffer;
    const PSID self = SelfSid(buffer);
    const PACL dacl = DaclOf(descriptor);
    return self && dacl && GrantsOnly(dacl, self, true);
}
