// The kinds of line a run reports beyond the changes undo takes back (its start and end, messages,
// answers, options, failures and undo's own events): read back by tests and tools, not by undo,
// so the shipped program, which links by object file, leaves them out.
#include "cli/log/LogReader.h"

#include "cli/log/LogFields.h"
#include "cli/log/LogNames.h"

using namespace logname;

// Like the install start line, this is read leniently and returned without End, so missing fields
// leave their members as they were.
bool LogReader::Read(UndoStartEvent& event)
{
    if (!Begin(event))
        return false;
    LogFields fields(m_object, true);
    fields.Text(kVersion, event.version);
    fields.Text(kComputer, event.computer);
    fields.Text(kLog, event.log);
    fields.Text(kInstalled, event.installed);
    fields.Text(kInstalledOn, event.installedOn);
    return true;
}

bool LogReader::Read(MessageEvent& event)
{
    if (!Begin(event))
        return false;
    LogFields fields(m_object, false);
    fields.Text(kText, event.text);
    // warning may be left out; when it is there, it must be a boolean.
    fields.Boolean(kWarning, event.warning, Need::Optional);
    return End(fields.Good());
}

bool LogReader::Read(AnswerEvent& event)
{
    if (!Begin(event))
        return false;
    LogFields fields(m_object, false);
    fields.Text(kQuestion, event.question);
    // answer must be exactly yes or no, and event.yes is true only for yes.
    fields.Word(kAnswer, event.yes, kYes, kNo);
    return End(fields.Good());
}

bool LogReader::Read(OptionEvent& event)
{
    if (!Begin(event))
        return false;
    LogFields fields(m_object, false);
    fields.Integer(kNumber, event.number);
    fields.Text(kCaption, event.caption);
    fields.Text(kType, event.type);
    // Here result is a word, unlike the integer result of write, key and delete lines.
    fields.Word(kResult, event.done, kDone, kFailed);
    return End(fields.Good());
}

bool LogReader::Read(CopyFailedEvent& event)
{
    if (!Begin(event))
        return false;
    LogFields fields(m_object, false);
    fields.Text(kFrom, event.from);
    fields.Text(kTo, event.to);
    fields.Integer(kError, event.error);
    // A backup left out counts as made, so backupFailed is set only by an explicit false; a value
    // that is not a boolean fails the line and leaves backupFailed false.
    bool backedUp = true;
    fields.Boolean(kBackup, backedUp, Need::Optional);
    event.backupFailed = !backedUp;
    return End(fields.Good());
}

bool LogReader::Read(CommandEvent& event)
{
    if (!Begin(event))
        return false;
    LogFields fields(m_object, false);
    fields.Text(kCommand, event.command);
    // When exit is null, event.exit stays empty; any other exit is emplaced and must then read as
    // an integer that fits.
    if (!m_object.IsNull(kExit)) {
        event.exit.emplace();
        fields.Integer(kExit, *event.exit);
    }
    fields.Integer(kError, event.error);
    return End(fields.Good());
}

bool LogReader::Read(InstallEndEvent& event)
{
    if (!Begin(event))
        return false;
    LogFields fields(m_object, false);
    fields.Integer(kExit, event.exit);
    JsonObject object;
    // counts is read whatever NestedObject returned, but the line passes only when nested,
    // counts.Good() and fields.Good() all hold.
    const bool nested = NestedObject(m_object, kCounts, object);
    LogFields counts(object, false);
    InstallCounts& c = event.counts;
    counts.Integer(kFolders, c.folders);
    counts.Integer(kFiles, c.files);
    counts.Integer(kBytes, c.bytes);
    counts.Integer(kKeys, c.keys);
    counts.Integer(kValues, c.values);
    counts.Integer(kFailedCopies, c.failedCopies);
    counts.Integer(kFailedWrites, c.failedWrites);
    counts.Integer(kCommands, c.commands);
    counts.Integer(kFailedCommands, c.failedCommands);
    // A rollback's outcome: "rolledBack" says whether everything was taken back, and only when
    // something was not does "notRolledBack" list it. A line where the two disagree is refused.
    if (m_object.Has(kRolledBack) || m_object.Has(kNotRolledBack)) {
        bool whole = false;
        fields.Boolean(kRolledBack, whole);
        fields.Texts(kNotRolledBack, event.notRolledBack, Need::Optional);
        // rolledBack marks that a rollback happened; e.g. rolledBack true with an empty list
        // passes, but false with an empty list is refused. The disagreement check runs only when
        // both fields read, so fields of the wrong type get End's general message instead.
        event.rolledBack = true;
        if (fields.Good() && whole != event.notRolledBack.empty())
            return Fail("an end event whose rolledBack and notRolledBack disagree");
    }
    return End(fields.Good() && nested && counts.Good());
}

bool LogReader::Read(UndoEndEvent& event)
{
    if (!Begin(event))
        return false;
    LogFields fields(m_object, false);
    fields.Integer(kExit, event.exit);
    JsonObject object;
    const bool nested = NestedObject(m_object, kCounts, object);
    LogFields counts(object, false);
    counts.Integer(kUndone, event.counts.undone);
    counts.Integer(kKept, event.counts.kept);
    counts.Integer(kAsBefore, event.counts.asBefore);
    return End(fields.Good() && nested && counts.Good());
}

bool LogReader::Read(KeptEvent& event)
{
    if (!Begin(event))
        return false;
    LogFields fields(m_object, false);
    fields.Text(kKey, event.key, Need::Optional);
    fields.Text(kName, event.name);
    fields.Text(kPath, event.path, Need::Optional);
    fields.Text(kChange, event.change);
    fields.Text(kNew, event.newData);
    // found is read only when the line has new data; otherwise it stays as it was.
    if (event.newData)
        fields.Nullable(kFound, event.found);
    fields.Integer(kSubkeys, event.subkeys);
    fields.Integer(kValues, event.values);
    fields.Integer(kBytes, event.bytes);
    fields.Text(kSha256, event.sha256);
    fields.Text(kBackup, event.backup);
    fields.Integer(kError, event.error);
    fields.Integer(kLine, event.logLine);
    fields.Text(kReason, event.reason);
    return End(fields.Good());
}

bool LogReader::Read(ValueDeletedEvent& event)
{
    if (!Begin(event))
        return false;
    LogFields fields(m_object, false);
    fields.Text(kKey, event.key);
    fields.Text(kName, event.name);
    fields.Text(kOld, event.old);
    // result here is an integer that must fit the event's member.
    fields.Integer(kResult, event.result);
    return End(fields.Good());
}

bool LogReader::Read(KeyDeletedEvent& event)
{
    if (!Begin(event))
        return false;
    LogFields fields(m_object, false);
    fields.Text(kKey, event.key);
    // Both the key and its integer result are required.
    fields.Integer(kResult, event.result);
    return End(fields.Good());
}

bool LogReader::Read(FileDeletedEvent& event)
{
    if (!Begin(event))
        return false;
    LogFields fields(m_object, false);
    fields.Text(kPath, event.path);
    // The path, byte count and digest are all required.
    fields.Integer(kBytes, event.bytes);
    fields.Text(kSha256, event.sha256);
    return End(fields.Good());
}

bool LogReader::Read(FileRestoredEvent& event)
{
    if (!Begin(event))
        return false;
    LogFields fields(m_object, false);
    fields.Text(kPath, event.path);
    // from is required here, unlike the Lenient from of a copy line.
    fields.Text(kFrom, event.from);
    return End(fields.Good());
}

bool LogReader::Read(FolderRemovedEvent& event)
{
    if (!Begin(event))
        return false;
    LogFields fields(m_object, false);
    // Only the path is read, and it is required.
    fields.Text(kPath, event.path);
    return End(fields.Good());
}
