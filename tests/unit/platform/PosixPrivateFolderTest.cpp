// The folder that keeps the files an install replaces, on the simulated machine: made new, for its
// owner alone, whatever the umask, and never taken over from someone who made the name first.
#include "TempFolder.h"

#include "platform/PrivateFolder.h"
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// lstat does not follow a link, so a link is reported as itself; the mode also holds the file's
// type.
mode_t ModeOf(const fs::path& path)
{
    struct stat st {};
    EXPECT_EQ(0, ::lstat(path.c_str(), &st)) << path;
    return st.st_mode;
}

class UmaskScope {
public:
    // umask gives back the mask it replaces, which the destructor puts back so that later tests
    // run with the process's own mask.
    explicit UmaskScope(mode_t mask)
        : m_saved(::umask(mask))
    { }
    ~UmaskScope() { (void)::umask(m_saved); }

private:
    mode_t m_saved;
};

TEST(PrivateFolder, IsAFolderForItsOwnerAloneWhateverTheUmask)
{
    TempFolder folder;
    // 0700 would take every bit from the owner, yet the folder must still come out as 0700.
    for (const mode_t mask : { 0000, 0022, 0077, 0700 }) {
        const UmaskScope scope(mask);
        // The mask in decimal keeps the names apart: 0022 gives "own18".
        const std::string name = "own" + std::to_string(mask);
        ASSERT_TRUE(CreatePrivateFolder(folder.Path(name))) << "umask " << mask << ", error " << GetLastError();
        const mode_t mode = ModeOf(folder.Host(name));
        EXPECT_TRUE(S_ISDIR(mode));
        // 07777 leaves out the type bits and keeps the permission bits with setuid, setgid and
        // sticky.
        EXPECT_EQ(0700u, mode & 07777) << "umask " << mask;
    }
}

TEST(PrivateFolder, WhatIsThereAlreadyIsNeverTaken)
{
    TempFolder folder;
    fs::create_directory(folder.Host("folder"));
    // All bits set, so any change to them shows in the checks after the loop.
    fs::permissions(folder.Host("folder"), fs::perms::all);
    folder.Write("file", "x");
    fs::create_directory(folder.Host("elsewhere"));
    fs::permissions(folder.Host("elsewhere"), fs::perms::all);
    fs::create_directory_symlink(folder.Host("elsewhere"), folder.Host("link"));
    fs::create_symlink(folder.Host("nowhere"), folder.Host("dangling"));
    for (const char* name : { "folder", "file", "link", "dangling" }) {
        // Cleared first, so an error left by an earlier call cannot pass the check.
        SetLastError(0);
        EXPECT_FALSE(CreatePrivateFolder(folder.Path(name))) << name;
        EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), GetLastError()) << name;
    }
    // Nothing of it was changed, nor made where a link points.
    EXPECT_EQ(0777u, ModeOf(folder.Host("folder")) & 07777);
    EXPECT_EQ(0777u, ModeOf(folder.Host("elsewhere")) & 07777);
    // The dangling link's target must still not exist.
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder.Host("nowhere"))));
}

TEST(PrivateFolder, AFolderThatCannotBeMadeIsAnError)
{
    TempFolder folder;
    SetLastError(0);
    EXPECT_FALSE(CreatePrivateFolder(folder.Path("missing\\own")));
    EXPECT_EQ(static_cast<DWORD>(ERROR_PATH_NOT_FOUND), GetLastError());
    EXPECT_FALSE(CreatePrivateFolder("Q:\\own")) << "an unmapped drive";
    EXPECT_FALSE(CreatePrivateFolder("")) << "no name";
    if (::geteuid() != 0) { // root writes anywhere
        fs::create_directory(folder.Host("shut"));
        // Read and search but no write, so nothing can be made inside.
        fs::permissions(folder.Host("shut"), fs::perms::owner_read | fs::perms::owner_exec);
        SetLastError(0);
        EXPECT_FALSE(CreatePrivateFolder(folder.Path("shut\\own")));
        EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());
        // Write is given back so the folder is not left shut.
        fs::permissions(folder.Host("shut"), fs::perms::owner_all);
    }
}

} // namespace
