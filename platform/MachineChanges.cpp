/*
 * Carries out each machine change and question with its Win32 call: folders, file copies, registry
 * writes and reads, and windowless processes. Registry writes open the key first and report both
 * steps in a RegistryChange, so a failed open leaves change unset. KeepCopy and RestoreFile copy
 * to a temporary name beside the target, then rename it into place, so the target is never half
 * written. The active instance lives in two globals: GetMachineChanges hands out the one
 * SetMachineChanges installed, or the platform's own when none is.
 */
#include "platform/MachineChanges.h"

#include "platform/CFileFind.h"
#include "platform/UniqueHandle.h"

#include <vector>

namespace {

// The platform's own instance, returned whenever nothing is installed.
MachineChanges g_platformChanges;
// The installed instance, or nullptr for the platform's own. It is kept as a raw pointer and never
// deleted here, so whoever installs it must keep it alive until it is replaced.
MachineChanges* g_changes = nullptr;

} // namespace

std::string TextOf(const RegistryData& data)
{
    // With no zero byte, find gives npos and the whole data comes back; for the bytes "ab\0\0" the
    // text is "ab".
    return data.bytes.substr(0, data.bytes.find('\0'));
}

RegistryData StringData(const std::string& text)
{
    // The terminator is part of the bytes, so StringData("ab") equals what StoredValue reads back
    // after WriteString("ab"): REG_SZ with 3 bytes.
    return RegistryData { REG_SZ, text + '\0' };
}

bool MachineChanges::Exists(const std::string& path)
{
    CFileFind finder;
    return finder.FindFile(path.c_str()) != FALSE;
}

BOOL MachineChanges::CreateFolder(const std::string& path)
{
    return CreateDirectoryA(path.c_str(), nullptr);
}

BOOL MachineChanges::CopyFileTo(const std::string& from, const std::string& to, ULONGLONG)
{
    return CopyFileA(from.c_str(), to.c_str(), FALSE);
}

BOOL MachineChanges::CopyFileSeeing(const std::string& from, const std::string& to, CopiedBytes& bytes)
{
    // The leading :: calls the free CopyFileSeeing from CopiedBytes.h, not this member of the same
    // name.
    return ::CopyFileSeeing(from.c_str(), to.c_str(), FALSE, bytes);
}

BOOL MachineChanges::KeepCopy(const std::string& from, const std::string& to)
{
    // Asked first, so that a name taken costs no copy.
    if (GetFileAttributesA(to.c_str()) != INVALID_FILE_ATTRIBUTES) {
        SetLastError(ERROR_FILE_EXISTS);
        return FALSE;
    }
    // Made new beside it, never over what is there already (a file of someone else's, or a link
    // that would carry the copy elsewhere): a name taken is a name to pass over.
    const std::string beside = to + kKeptCopySuffix;
    // TRUE makes CopyFileA fail if the temporary name exists, so a leftover from a stopped run or
    // an unrelated file there is never overwritten.
    if (!CopyFileA(from.c_str(), beside.c_str(), TRUE))
        return FALSE; // ERROR_FILE_EXISTS among others; a copy that failed leaves nothing
    if (MoveFileExA(beside.c_str(), to.c_str(), 0)) // never over a file
        return TRUE;
    // Saved before the cleanup, because DeleteFileA may change the last error.
    const DWORD error = GetLastError();
    (void)DeleteFileA(beside.c_str()); // this run's own
    // MoveFileExA reports a taken target as ERROR_ALREADY_EXISTS; it is mapped so callers see
    // ERROR_FILE_EXISTS for a taken name, whether it was caught before the copy or at the rename.
    SetLastError(error == ERROR_ALREADY_EXISTS ? ERROR_FILE_EXISTS : error);
    return FALSE;
}

RegistryChange MachineChanges::WriteString(
    HKEY root, const std::string& keyPath, const std::string& name, const std::string& data)
{
    RegistryChange result;
    UniqueKey key;
    result.open = RegOpenKeyExA(root, keyPath.c_str(), 0, KEY_WRITE, key.put());
    if (result.open != ERROR_SUCCESS)
        return result;
    // The length passed is one more than the text, taking the terminator c_str provides: "abc" is
    // stored as 4 bytes.
    result.change = RegSetValueExA(key.get(), name.c_str(), 0, REG_SZ,
        reinterpret_cast<const BYTE*>(data.c_str()), static_cast<DWORD>(data.size() + 1));
    return result;
}

RegistryChange MachineChanges::WriteValue(
    HKEY root, const std::string& keyPath, const std::string& name, const RegistryData& data)
{
    RegistryChange result;
    UniqueKey key;
    result.open = RegOpenKeyExA(root, keyPath.c_str(), 0, KEY_WRITE, key.put());
    if (result.open != ERROR_SUCCESS)
        return result;
    // Unlike WriteString, nothing is added: bytes.size() is written as it is, so a REG_SZ without
    // its terminator is stored without one.
    result.change = RegSetValueExA(key.get(), name.c_str(), 0, data.type,
        reinterpret_cast<const BYTE*>(data.bytes.data()), static_cast<DWORD>(data.bytes.size()));
    return result;
}

RegistryChange MachineChanges::CreateSubKey(
    HKEY root, const std::string& parentPath, const std::string& childName)
{
    RegistryChange result;
    UniqueKey parent;
    result.open = RegOpenKeyExA(root, parentPath.c_str(), 0, KEY_WRITE, parent.put());
    if (result.open != ERROR_SUCCESS)
        return result;
    UniqueKey child;
    DWORD disposition = 0;
    result.change = RegCreateKeyExA(parent.get(), childName.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
        KEY_WRITE, nullptr, child.put(), &disposition);
    // An existing child is opened instead, with disposition REG_OPENED_EXISTING_KEY, so created
    // stays false and only a key that is truly new is reported as created.
    result.created = result.change == ERROR_SUCCESS && disposition == REG_CREATED_NEW_KEY;
    return result;
}

RegistryChange MachineChanges::DeleteValue(HKEY root, const std::string& keyPath, const std::string& name)
{
    RegistryChange result;
    UniqueKey key;
    result.open = RegOpenKeyExA(root, keyPath.c_str(), 0, KEY_SET_VALUE, key.put());
    if (result.open != ERROR_SUCCESS)
        return result;
    result.change = RegDeleteValueA(key.get(), name.c_str());
    return result;
}

RegistryChange MachineChanges::DeleteKey(HKEY root, const std::string& keyPath)
{
    RegistryChange result;
    // Called straight on root, so open keeps its ERROR_SUCCESS default.
    result.change = RegDeleteKeyA(root, keyPath.c_str());
    return result;
}

BOOL MachineChanges::RemoveFile(const std::string& path)
{
    return DeleteFileA(path.c_str());
}

BOOL MachineChanges::RemoveFolder(const std::string& path)
{
    return RemoveDirectoryA(path.c_str());
}

BOOL MachineChanges::RestoreFile(const std::string& copy, const std::string& path)
{
    // The copy goes beside the file under a name of its own, then over it in one step: a run
    // stopped halfway leaves the file as it was (and that copy, which the next restore replaces),
    // never a file cut short.
    const std::string beside = path + ".tarnwick-restore";
    // FALSE lets the copy overwrite a temporary left by an earlier restore that was stopped.
    if (!CopyFileA(copy.c_str(), beside.c_str(), FALSE))
        return FALSE;
    if (!MoveFileExA(beside.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        // Saved before the cleanup, so the caller sees the rename's error and not DeleteFileA's.
        const DWORD error = GetLastError();
        (void)DeleteFileA(beside.c_str());
        SetLastError(error);
        return FALSE;
    }
    return TRUE;
}

UniqueObject StartWindowlessProcess(const std::string& commandLine)
{
    STARTUPINFOA startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process {};
    // CreateProcessA takes a writable, zero-terminated buffer rather than a const string, so the
    // command line is copied into one.
    std::vector<char> command(commandLine.begin(), commandLine.end());
    command.push_back('\0');
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
            &startup, &process))
        return UniqueObject();
    (void)CloseHandle(process.hThread);
    // Only the thread handle is closed; the process handle goes to the caller, who may wait on it.
    return UniqueObject(process.hProcess);
}

BOOL MachineChanges::StartCommand(const std::string& commandLine)
{
    // Nothing waits for the command: its handle is closed at once.
    return StartWindowlessProcess(commandLine) ? TRUE : FALSE;
}

BOOL MachineChanges::RunCommand(const std::string& commandLine, std::optional<DWORD>& exitCode)
{
    const UniqueObject process = StartWindowlessProcess(commandLine);
    if (!process)
        return FALSE; // the last error stays the start's
    // STILL_ACTIVE (259) stands for an exit code that could not be read. A process that itself
    // exits with 259 looks the same.
    DWORD code = STILL_ACTIVE;
    if (WaitForSingleObject(process.get(), INFINITE) != WAIT_OBJECT_0
        || !GetExitCodeProcess(process.get(), &code))
        code = STILL_ACTIVE;
    // Set even when the wait or the read failed; TRUE only means that the process started.
    exitCode = code;
    return TRUE;
}

// FALSE makes the sleep non-alertable, so queued APCs cannot end it early.
void MachineChanges::Pause(DWORD milliseconds)
{
    (void)SleepEx(milliseconds, FALSE);
}

std::optional<std::string> MachineChanges::StoredText(
    HKEY root, const std::string& keyPath, const std::string& name)
{
    const std::optional<RegistryData> data = StoredValue(root, keyPath, name);
    // A missing value gives nullopt; a present empty one gives an empty string.
    return data ? std::optional<std::string>(TextOf(*data)) : std::nullopt;
}

std::optional<RegistryData> MachineChanges::StoredValue(
    HKEY root, const std::string& keyPath, const std::string& name)
{
    UniqueKey key;
    if (RegOpenKeyExA(root, keyPath.c_str(), 0, KEY_QUERY_VALUE, key.put()) != ERROR_SUCCESS)
        return std::nullopt;
    // Another writer may make the value larger between the two calls: then ask again.
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD type = REG_NONE;
        DWORD size = 0;
        // The first query passes no buffer and only learns the type and the size needed.
        if (RegQueryValueExA(key.get(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
            return std::nullopt;
        RegistryData data { type, std::string(size, '\0') };
        const LONG status = RegQueryValueExA(
            key.get(), name.c_str(), nullptr, &data.type, reinterpret_cast<LPBYTE>(data.bytes.data()), &size);
        if (status == ERROR_MORE_DATA)
            continue;
        if (status != ERROR_SUCCESS)
            return std::nullopt;
        // size now holds the bytes actually written, which can be fewer than asked if the value
        // shrank.
        data.bytes.resize(size);
        return data;
    }
    return std::nullopt;
}

bool MachineChanges::ListKey(HKEY root, const std::string& keyPath, KeyNames& names)
{
    UniqueKey key;
    if (RegOpenKeyExA(root, keyPath.c_str(), 0, KEY_READ, key.put()) != ERROR_SUCCESS)
        return false;
    KeyNames found;
    // A key's name has at most 255 characters, a value's 16,383.
    std::vector<char> name(16384);
    // The index is the number of names found so far. size is reset to 256 before each call,
    // because the call overwrites it with the name's length without the terminator. That length is
    // used to build the string.
    for (DWORD size = 256; RegEnumKeyExA(key.get(), static_cast<DWORD>(found.subkeys.size()), name.data(),
                               &size, nullptr, nullptr, nullptr, nullptr)
         == ERROR_SUCCESS;
         size = 256)
        found.subkeys.emplace_back(name.data(), size);
    // Values are read up to the buffer's full size, reset likewise on each pass. Enumeration stops
    // at the first error, ERROR_NO_MORE_ITEMS included.
    for (DWORD size = static_cast<DWORD>(name.size());
         RegEnumValueA(key.get(), static_cast<DWORD>(found.values.size()), name.data(), &size, nullptr,
             nullptr, nullptr, nullptr)
         == ERROR_SUCCESS;
         size = static_cast<DWORD>(name.size()))
        found.values.emplace_back(name.data(), size);
    // found is filled separately and moved in only at the end, so names stays untouched when the
    // key cannot be opened.
    names = std::move(found);
    return true;
}

PathState MachineChanges::LookAt(const std::string& path)
{
    PathState state;
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return state;
    state.present = true;
    state.attributes = attributes;
    state.folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // Here the bytes are the path's own; PlannedMachine gives a copy's source instead.
    state.contents = path;
    WIN32_FIND_DATAA data {};
    // The size comes from the folder listing. If the find fails, or the path is a folder, bytes
    // stays 0.
    const UniqueFind find(FindFirstFileA(path.c_str(), &data));
    if (!state.folder && find)
        state.bytes = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return state;
}

MachineChanges& GetMachineChanges()
{
    // A null installed pointer falls back to the platform's instance.
    return g_changes ? *g_changes : g_platformChanges;
}

MachineChanges* SetMachineChanges(MachineChanges* changes)
{
    // The previous pointer is returned so a caller can put it back later. Passing nullptr
    // reinstalls the platform's own.
    MachineChanges* previous = g_changes;
    g_changes = changes;
    return previous;
}
