// The folder of the files an install replaces, on Windows, read back as an administrator would
// look at it: its DACL, and that a name already taken is never used.
#include "platform/PrivateFolder.h"
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

std::string FreshName()
{
    char temp[MAX_PATH + 1] = {};
    EXPECT_NE(0u, GetTempPathA(sizeof temp, temp));
    return std::string(temp) + "tarnwick-private-" + std::to_string(GetCurrentProcessId()) + "-"
        + std::to_string(GetTickCount());
}

// The account the test runs as.
std::string SelfSid()
{
    HANDLE token = nullptr;
    EXPECT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
    DWORD size = 0;
    (void)GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::string buffer(size, '\0');
    EXPECT_TRUE(GetTokenInformation(token, TokenUser, buffer.data(), size, &size));
    (void)CloseHandle(token);
    return buffer;
}

// Windows keeps the DACL it is given; Wine shows the folder's host modes, as grants to SYSTEM and
// its own user. Either way no one else is granted anything.
TEST(Win32PrivateFolder, GrantsAdministratorsAndSystemAloneAndPassesThatOn)
{
    const std::string folder = FreshName();
    ASSERT_TRUE(CreatePrivateFolder(folder)) << GetLastError();
    DWORD size = 0;
    (void)GetFileSecurityA(folder.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &size);
    std::string buffer(size, '\0');
    const auto descriptor = reinterpret_cast<PSECURITY_DESCRIPTOR>(buffer.data());
    ASSERT_TRUE(GetFileSecurityA(folder.c_str(), DACL_SECURITY_INFORMATION, descriptor, size, &size));
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL dacl = nullptr;
    ASSERT_TRUE(GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted));
    ASSERT_TRUE(present && dacl) << "no DACL grants everyone everything";
    std::string self = SelfSid();
    std::set<std::string> granted;
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        void* ace = nullptr;
        ASSERT_TRUE(GetAce(dacl, i, &ace));
        const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(ace);
        EXPECT_EQ(ACCESS_ALLOWED_ACE_TYPE, allowed->Header.AceType);
        EXPECT_EQ(OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE, allowed->Header.AceFlags)
            << "the files kept in it would not get the same, or the temp folder's entry";
        const PSID sid = const_cast<DWORD*>(&allowed->SidStart);
        if (IsWellKnownSid(sid, WinBuiltinAdministratorsSid))
            granted.insert("Administrators");
        else if (IsWellKnownSid(sid, WinLocalSystemSid))
            granted.insert("SYSTEM");
        else if (EqualSid(sid, reinterpret_cast<TOKEN_USER*>(self.data())->User.Sid))
            granted.insert("self");
        else
            granted.insert("someone else");
    }
    EXPECT_EQ(0u, granted.count("someone else"));
    EXPECT_EQ(1u, granted.count("SYSTEM"));

    SetLastError(0);
    EXPECT_FALSE(CreatePrivateFolder(folder)) << "a name already taken";
    EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), GetLastError());
    EXPECT_TRUE(RemoveDirectoryA(folder.c_str()));
}

} // namespace
