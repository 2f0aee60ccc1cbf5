// The names a log's lines are written with and read back by: the builders of LogEvents.cpp (and
// JsonLine, for the first two fields of every line) and the reader of LogReader.cpp, and nothing
// else, include this. A name changed here changes both.
#pragma once

#include <string_view>

namespace logname {

// Every line's first two fields.
inline constexpr std::string_view kEvent = "event";
// Read back as a UTC timestamp; a value that is missing or does not parse leaves the event's time
// at its default rather than failing the line.
inline constexpr std::string_view kTime = "time";

inline constexpr std::string_view kAnswer = "answer";
// A nested object with one member per answer, keyed by the answer's name, each an object holding
// value and source.
inline constexpr std::string_view kAnswers = "answers";
inline constexpr std::string_view kAsBefore = "asBefore";
// A text in copy and intent lines, but a boolean in a copy-failure line, where leaving it out
// means the backup was made.
inline constexpr std::string_view kBackup = "backup";
inline constexpr std::string_view kBackupSha256 = "backupSha256";
inline constexpr std::string_view kBytes = "bytes";
inline constexpr std::string_view kCaption = "caption";
// In an intent line, the name of the event kind it comes before; in a kept line, a plain text.
inline constexpr std::string_view kChange = "change";
// On a log's first line this must equal the command the reader was opened for, or the whole log is
// refused.
inline constexpr std::string_view kCommand = "command";
inline constexpr std::string_view kCommands = "commands";
inline constexpr std::string_view kComputer = "computer";
// Both end lines hold their tallies in a nested object under this name.
inline constexpr std::string_view kCounts = "counts";
inline constexpr std::string_view kEntryRemoved = "entryRemoved";
inline constexpr std::string_view kError = "error";
// An integer, except in a command line, where it may be null for no exit code.
inline constexpr std::string_view kExit = "exit";
inline constexpr std::string_view kFailedCommands = "failedCommands";
inline constexpr std::string_view kFailedCopies = "failedCopies";
inline constexpr std::string_view kFailedWrites = "failedWrites";
inline constexpr std::string_view kFiles = "files";
inline constexpr std::string_view kFolders = "folders";
inline constexpr std::string_view kFound = "found";
inline constexpr std::string_view kFrom = "from";
inline constexpr std::string_view kInstalled = "installed";
inline constexpr std::string_view kInstalledOn = "installedOn";
inline constexpr std::string_view kKept = "kept";
inline constexpr std::string_view kKey = "key";
inline constexpr std::string_view kKeys = "keys";
inline constexpr std::string_view kLine = "line";
inline constexpr std::string_view kLog = "log";
inline constexpr std::string_view kName = "name";
inline constexpr std::string_view kNotRolledBack = "notRolledBack";
inline constexpr std::string_view kNew = "new";
// The type and bytes fields of a registry value's old and new data are written only when the value
// is not a REG_SZ given as text.
inline constexpr std::string_view kNewBytes = "newBytes";
inline constexpr std::string_view kNewType = "newType";
inline constexpr std::string_view kNumber = "number";
// In write and intent lines this may be null, and then neither oldType nor oldBytes may be there.
inline constexpr std::string_view kOld = "old";
inline constexpr std::string_view kOldBytes = "oldBytes";
inline constexpr std::string_view kOldType = "oldType";
inline constexpr std::string_view kPackage = "package";
inline constexpr std::string_view kPath = "path";
inline constexpr std::string_view kProgram = "program";
inline constexpr std::string_view kQuestion = "question";
inline constexpr std::string_view kReason = "reason";
inline constexpr std::string_view kReplaced = "replaced";
// An integer in write, key and delete lines, but one of the words done or failed in an option
// line.
inline constexpr std::string_view kResult = "result";
inline constexpr std::string_view kRolledBack = "rolledBack";
// In a copy line, a null here marks the digest as lost, which is not the same as leaving the field
// out.
inline constexpr std::string_view kSha256 = "sha256";
inline constexpr std::string_view kSource = "source";
inline constexpr std::string_view kSubkeys = "subkeys";
inline constexpr std::string_view kText = "text";
inline constexpr std::string_view kTitle = "title";
inline constexpr std::string_view kTo = "to";
inline constexpr std::string_view kType = "type";
inline constexpr std::string_view kUndone = "undone";
inline constexpr std::string_view kValue = "value";
inline constexpr std::string_view kValues = "values";
inline constexpr std::string_view kVersion = "version";
inline constexpr std::string_view kWarning = "warning";

// Fixed values of some fields.
inline constexpr std::string_view kProgramName = "tarnwick-cli";
inline constexpr std::string_view kUndoCommand = "undo";
// The two words an answer line's answer may hold; any other word fails the line.
inline constexpr std::string_view kYes = "yes";
inline constexpr std::string_view kNo = "no";
// The two words an option line's result may hold.
inline constexpr std::string_view kDone = "done";
inline constexpr std::string_view kFailed = "failed";

} // namespace logname
