/*
 * Plans changes without making them. Each file change is checked against the errors Win32 would
 * give, sets the last error to the outcome, ERROR_SUCCESS included, and on success records the
 * result in the PlannedOverlay. Reads look in the overlay first. A path under a folder the plan
 * made counts as absent; any other path is looked at on the disk. Registry work goes wholly to
 * PlannedRegistry, and commands and pauses do nothing. RefusalToAdd remembers its last parent
 * folder and answer, and the cache is cleared whenever the plan makes or removes a folder.
 */
#include "platform/PlannedMachine.h"

#include "platform/PathNames.h"
#include "platform/UniqueHandle.h"

#include <cstring>

namespace {

bool IsDriveRoot(const std::string& path)
{
    const std::string folded = FoldedPath(path);
    // The result of FoldedPath counts as a root when it has 2 or 3 characters with ':' second:
    // "C:" and "C:\" qualify, "C:\a" does not.
    return folded.size() <= 3 && folded.size() >= 2 && folded[1] == ':';
}

PathState StateOf(const PlannedOverlay::Entry& entry)
{
    return PathState { entry.present, entry.folder, entry.attributes, entry.bytes, std::string(entry.contents) };
}

// The machine's answer to opening path for access, which changes nothing: only a refusal counts,
// so a system that cannot tell lets the change itself decide.
bool Grants(const std::string& path, DWORD access)
{
    // OPEN_EXISTING keeps the probe from creating anything, and FILE_FLAG_BACKUP_SEMANTICS lets
    // CreateFileA open folders as well as files.
    const UniqueFile probe(CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return probe || GetLastError() != ERROR_ACCESS_DENIED;
}

} // namespace

bool PlannedMachine::Exists(const std::string& path)
{
    if (const PlannedOverlay::Entry* entry = m_overlay.Find(path))
        return entry->present;
    // The disk holds nothing inside a folder that only the plan made, so such a path is absent
    // unless the overlay has it.
    return !m_overlay.MadeParentOf(path) && MachineChanges::Exists(path);
}

PathState PlannedMachine::LookAt(const std::string& path)
{
    if (const PlannedOverlay::Entry* entry = m_overlay.Find(path))
        return StateOf(*entry);
    return m_overlay.MadeParentOf(path) ? PathState {} : MachineChanges::LookAt(path);
}

BOOL PlannedMachine::CreateFolder(const std::string& path)
{
    // Checked in this order: a name already taken, then whether the parent can take a new entry.
    DWORD error = Exists(path) ? ERROR_ALREADY_EXISTS : RefusalToAdd(path);
    SetLastError(error);
    if (error != ERROR_SUCCESS)
        return FALSE;
    m_overlay.Set(path, { true, true, FILE_ATTRIBUTE_DIRECTORY, 0, path });
    // A folder now exists that may be the parent RefusalToAdd has cached as missing, so the cache
    // is dropped.
    m_checkedFolder.clear();
    return TRUE;
}

BOOL PlannedMachine::CopyFileTo(const std::string& from, const std::string& to, ULONGLONG size)
{
    const DWORD error = RefusalToWrite(to, true);
    SetLastError(error);
    if (error != ERROR_SUCCESS)
        return FALSE;
    PlannedOverlay::Entry copy { true, false, 0, size, from };
    // A copy of a copy the plan made holds what that one holds. The plan makes only full paths; a
    // package's files, the sources of nearly every copy, are named from inside its folder.
    const bool full = from.size() > 2 && (from[1] == ':' || (from[0] == '\\' && from[1] == '\\'));
    // A relative source such as "pkg\a.dll" skips the overlay; "C:\x" and "\\host\x" are looked
    // up. A copy of a file the plan copied earlier keeps that file's attributes and real source.
    if (const PlannedOverlay::Entry* source = full ? m_overlay.Find(from) : nullptr; source && source->present) {
        copy.attributes = source->attributes;
        copy.contents = source->contents;
    }
    m_overlay.Set(to, copy);
    return TRUE;
}

BOOL PlannedMachine::CopyFileSeeing(const std::string& from, const std::string& to, CopiedBytes&)
{
    // CopyFileSeeing and RestoreFile pass replace as true, and KeepCopy passes false, matching
    // their Win32 counterparts.
    return PlanCopy(from, to, true);
}

BOOL PlannedMachine::KeepCopy(const std::string& from, const std::string& to)
{
    return PlanCopy(from, to, false);
}

BOOL PlannedMachine::RestoreFile(const std::string& copy, const std::string& path)
{
    return PlanCopy(copy, path, true);
}

BOOL PlannedMachine::PlanCopy(const std::string& from, const std::string& to, bool replace)
{
    // LookAt consults the overlay, so a source the plan removed is missing and one it copied is
    // found.
    const PathState source = LookAt(from);
    if (!source.present)
        return Missing(from);
    // A folder as source is refused with ERROR_ACCESS_DENIED before the target is examined.
    const DWORD error = source.folder ? ERROR_ACCESS_DENIED : RefusalToWrite(to, replace);
    SetLastError(error);
    if (error != ERROR_SUCCESS)
        return FALSE;
    m_overlay.Set(to, { true, false, source.attributes, source.bytes, source.contents });
    return TRUE;
}

DWORD PlannedMachine::RefusalToWrite(const std::string& to, bool replace)
{
    bool present = false;
    DWORD attributes = 0;
    if (const PlannedOverlay::Entry* entry = m_overlay.Find(to)) {
        present = entry->present;
        attributes = entry->attributes;
    } else if (m_overlay.MadeParentOf(to)) {
        return ERROR_SUCCESS; // a new file in a folder the plan made
    } else {
        attributes = GetFileAttributesA(to.c_str());
        present = attributes != INVALID_FILE_ATTRIBUTES;
    }
    if (!present)
        return RefusalToAdd(to);
    if (!replace)
        return ERROR_FILE_EXISTS;
    // Windows replaces neither, even for an administrator.
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))
        return ERROR_ACCESS_DENIED;
    return ERROR_SUCCESS;
}

DWORD PlannedMachine::RefusalToAdd(const std::string& path)
{
    // A folder the plan made takes anything: its maker may write it.
    if (m_overlay.MadeParentOf(path))
        return ERROR_SUCCESS;
    const std::string parent = ParentOf(path);
    if (parent.empty())
        return ERROR_PATH_NOT_FOUND;
    // The cache compares the parent as written, so the same folder spelled another way is looked
    // up again.
    if (parent == m_checkedFolder)
        return m_checkedRefusal;
    const PathState state = LookAt(parent);
    // A parent the overlay records as removed, or a file standing in the parent's place, yields
    // ERROR_PATH_NOT_FOUND.
    if (!state.present || !state.folder)
        m_checkedRefusal = ERROR_PATH_NOT_FOUND;
    else if (m_overlay.Find(parent))
        m_checkedRefusal = ERROR_SUCCESS; // made by the plan, spelled otherwise
    else
        m_checkedRefusal = Grants(parent, FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
    m_checkedFolder = parent;
    return m_checkedRefusal;
}

bool PlannedMachine::MayRemove(const std::string& path)
{
    return Grants(path, DELETE);
}

BOOL PlannedMachine::RemoveFile(const std::string& path)
{
    const PathState state = LookAt(path);
    if (!state.present)
        return Missing(path);
    DWORD error = ERROR_SUCCESS;
    // Folders and read-only files are refused first, whoever made them. The machine is asked about
    // the delete right only for entries the plan did not make.
    if (state.folder || (state.attributes & FILE_ATTRIBUTE_READONLY))
        error = ERROR_ACCESS_DENIED;
    else if (!m_overlay.Find(path) && !MayRemove(path))
        error = ERROR_ACCESS_DENIED; // what the plan made, it may remove
    SetLastError(error);
    if (error != ERROR_SUCCESS)
        return FALSE;
    // The empty entry records the path as gone, so later reads of this path find nothing there.
    m_overlay.Set(path, {});
    return TRUE;
}

BOOL PlannedMachine::RemoveFolder(const std::string& path)
{
    const PathState state = LookAt(path);
    if (!state.present)
        return Missing(path);
    DWORD error = ERROR_SUCCESS;
    if (!state.folder)
        error = ERROR_DIRECTORY;
    else if (IsDriveRoot(path) || (!m_overlay.Find(path) && !MayRemove(path)))
        error = ERROR_ACCESS_DENIED;
    else if (HoldsAnything(path))
        error = ERROR_DIR_NOT_EMPTY;
    SetLastError(error);
    if (error != ERROR_SUCCESS)
        return FALSE;
    m_overlay.Set(path, {});
    // A removed folder may be the cached parent, so the cache is dropped.
    m_checkedFolder.clear();
    return TRUE;
}

BOOL PlannedMachine::Missing(const std::string& path)
{
    // As Win32 reports: ERROR_FILE_NOT_FOUND when the folder exists and only the name is missing,
    // and ERROR_PATH_NOT_FOUND otherwise.
    SetLastError(ParentPresent(path) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
    return FALSE;
}

bool PlannedMachine::ParentPresent(const std::string& path)
{
    const std::string parent = ParentOf(path);
    if (parent.empty())
        return false;
    const PathState state = LookAt(parent);
    return state.present && state.folder;
}

bool PlannedMachine::HoldsAnything(const std::string& folder)
{
    // Anything the plan put below the folder makes it non-empty without a look at the disk.
    if (m_overlay.MadeBelow(folder))
        return true;
    // What the machine holds there, but for what the plan removed.
    std::string pattern = folder;
    if (pattern.back() != '\\')
        pattern += '\\';
    WIN32_FIND_DATAA data {};
    const UniqueFind find(FindFirstFileA((pattern + "*").c_str(), &data));
    // A failed FindFirstFileA leaves find empty, so the loop never runs and the folder counts as
    // empty.
    for (bool more = static_cast<bool>(find); more; more = FindNextFileA(find.get(), &data) != FALSE) {
        if (std::strcmp(data.cFileName, ".") == 0 || std::strcmp(data.cFileName, "..") == 0)
            continue;
        const PlannedOverlay::Entry* entry = m_overlay.Find(pattern + data.cFileName);
        // Only an entry the plan has removed is passed over; any other name on disk means the
        // folder holds something.
        if (!entry || entry->present)
            return true;
    }
    return false;
}

RegistryChange PlannedMachine::WriteString(
    HKEY root, const std::string& keyPath, const std::string& name, const std::string& data)
{
    // All registry calls go to PlannedRegistry, which keeps the plan's keys and values.
    return m_registry.WriteString(root, keyPath, name, data);
}

RegistryChange PlannedMachine::WriteValue(
    HKEY root, const std::string& keyPath, const std::string& name, const RegistryData& data)
{
    return m_registry.WriteValue(root, keyPath, name, data);
}

RegistryChange PlannedMachine::CreateSubKey(
    HKEY root, const std::string& parentPath, const std::string& childName)
{
    return m_registry.CreateSubKey(root, parentPath, childName);
}

RegistryChange PlannedMachine::DeleteValue(HKEY root, const std::string& keyPath, const std::string& name)
{
    return m_registry.DeleteValue(root, keyPath, name);
}

RegistryChange PlannedMachine::DeleteKey(HKEY root, const std::string& keyPath)
{
    return m_registry.DeleteKey(root, keyPath);
}

std::optional<std::string> PlannedMachine::StoredText(
    HKEY root, const std::string& keyPath, const std::string& name)
{
    return m_registry.StoredText(root, keyPath, name);
}

std::optional<RegistryData> PlannedMachine::StoredValue(
    HKEY root, const std::string& keyPath, const std::string& name)
{
    return m_registry.StoredValue(root, keyPath, name);
}

bool PlannedMachine::ListKey(HKEY root, const std::string& keyPath, KeyNames& names)
{
    return m_registry.ListKey(root, keyPath, names);
}

BOOL PlannedMachine::StartCommand(const std::string&)
{
    return TRUE;
}

BOOL PlannedMachine::RunCommand(const std::string&, std::optional<DWORD>& exitCode)
{
    // Cleared so a caller cannot mistake an earlier value for this command's exit code.
    exitCode.reset();
    return TRUE;
}

void PlannedMachine::Pause(DWORD)
{ }
