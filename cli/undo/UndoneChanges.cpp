/*
 * Wraps a machine so that each write, delete or restore undo makes is passed on and, once it
 * succeeds, logged against the install-log change set by Undoing. A call that fails or cannot be
 * recorded writes no event. Undoing must come before each change, since every event takes its key,
 * name, path or data from that change and not from the call's arguments. When the log cannot
 * record, each call returns a failure without reaching the machine.
 */
#include "cli/undo/UndoneChanges.h"

namespace {

// m_change points here until the first Undoing call, so it is never null.
const Change kNoChange;

LONG StatusOf(const RegistryChange& result)
{
    // A failure to open the key is reported first; the change's own status counts only once the
    // open succeeded.
    return result.open != ERROR_SUCCESS ? result.open : result.change;
}

} // namespace

UndoneChanges::UndoneChanges(EventLog& log, MachineChanges& machine)
    : ForwardingChanges(machine)
    , m_log(log)
    , m_change(&kNoChange)
{ }

void UndoneChanges::Undoing(const Change& change, std::string entryRemoved)
{
    m_change = &change;
    m_entryRemoved = std::move(entryRemoved);
}

std::string UndoneChanges::What() const
{
    return m_change->key + " \"" + m_change->name + "\"";
}

RegistryChange UndoneChanges::WriteString(
    HKEY root, const std::string& keyPath, const std::string& name, const std::string& data)
{
    // Goes through WriteValue, so a string written back is logged the same way as any other type.
    return WriteValue(root, keyPath, name, StringData(data));
}

RegistryChange UndoneChanges::WriteValue(
    HKEY root, const std::string& keyPath, const std::string& name, const RegistryData& data)
{
    if (!m_log.Recordable())
        return RegistryChange { kNotRecorded };
    const RegistryChange result = Machine().WriteValue(root, keyPath, name, data);
    if (StatusOf(result) != ERROR_SUCCESS)
        return result;
    const std::string text = TextOf(data);
    // The event's old is the data the install wrote, since that is what this write takes back; a
    // non-empty m_entryRemoved switches the text from a full restore to taking one class path
    // entry out.
    m_log.Write(ValueWrittenEvent { .key = m_change->key,
                    .name = m_change->name,
                    .old = m_change->newData,
                    .newData = text,
                    .newForm = FormOf(data),
                    .entryRemoved = m_entryRemoved,
                    .result = ERROR_SUCCESS },
        m_entryRemoved.empty()
            ? "restored " + What() + (data.type == REG_SZ ? "" : " as " + RegistryTypeName(data.type))
            : "took " + m_entryRemoved + " out of " + What() + ", which has changed since the install");
    return result;
}

RegistryChange UndoneChanges::DeleteValue(HKEY root, const std::string& keyPath, const std::string& name)
{
    if (!m_log.Recordable())
        return RegistryChange { kNotRecorded };
    const RegistryChange result = Machine().DeleteValue(root, keyPath, name);
    if (StatusOf(result) == ERROR_SUCCESS)
        m_log.Write(ValueDeletedEvent { .key = m_change->key,
                        .name = m_change->name,
                        .old = m_change->newData,
                        .result = ERROR_SUCCESS },
            "deleted " + What());
    return result;
}

RegistryChange UndoneChanges::DeleteKey(HKEY root, const std::string& keyPath)
{
    if (!m_log.Recordable())
        return RegistryChange { kNotRecorded, kNotRecorded };
    const RegistryChange result = Machine().DeleteKey(root, keyPath);
    if (StatusOf(result) == ERROR_SUCCESS)
        m_log.Write(KeyDeletedEvent { .key = m_change->key, .result = ERROR_SUCCESS },
            "deleted " + m_change->key);
    return result;
}

BOOL UndoneChanges::RemoveFile(const std::string& path)
{
    if (!m_log.Recordable() || !Machine().RemoveFile(path))
        return FALSE;
    // The event takes path, size and digest from the change as logged, while the text names the
    // path actually removed.
    m_log.Write(FileDeletedEvent { .path = m_change->path, .bytes = m_change->bytes, .sha256 = m_change->sha256 },
        "deleted " + path);
    return TRUE;
}

BOOL UndoneChanges::RemoveFolder(const std::string& path)
{
    if (!m_log.Recordable() || !Machine().RemoveFolder(path))
        return FALSE;
    m_log.Write(FolderRemovedEvent { .path = m_change->path }, "removed " + path);
    return TRUE;
}

BOOL UndoneChanges::RestoreFile(const std::string& copy, const std::string& path)
{
    if (!m_log.Recordable() || !Machine().RestoreFile(copy, path))
        return FALSE;
    m_log.Write(FileRestoredEvent { .path = m_change->path, .from = copy }, "restored " + path + " from " + copy);
    return TRUE;
}
