/*
 * Tests LogReader, which walks a log text line by line: Next moves to the next line it hands out
 * and sets Kind, Line and TimeText, and Read fills an event of the matching type, with Error
 * holding the file name, line and reason of the first failure. Round trips write events through
 * their Line().Text() and read them back with a reader built for one command, which must first
 * meet that command's start line. The LogReaderErrors fixture reads whole texts and reads every
 * kind undo takes back, to show which lines are refused and with what message. UtcTimestamp and
 * ParseUtcTimestamp are checked as a pair at the end.
 */
#include "cli/log/LogReader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::chrono_literals;

// Times as the log keeps them: to the millisecond.
LogTime At(std::chrono::milliseconds since)
{
    // Counts from the default LogTime, so At(1ms) is one millisecond past it; the tests need
    // distinct times, not real ones.
    return LogTime {} + since;
}

// Joins each event's written line, newline-ended, in argument order, which is the order the reader
// must give them back.
template<class... Events> std::string LogOf(const Events&... events)
{
    std::string log;
    ((log += events.Line().Text() + "\n"), ...);
    return log;
}

// Reads the next line into a fresh event of the expected one's type and compares.
template<class Event> void ExpectNext(LogReader& reader, const Event& expected)
{
    // An ASSERT here returns only from this helper, so a failed line still lets the caller go on
    // to the next ExpectNext; the failure is recorded all the same.
    ASSERT_TRUE(reader.Next()) << reader.Error();
    // The kind is checked before Read so that a line of the wrong kind fails here with both kinds
    // shown, rather than as a bare Read error.
    ASSERT_EQ(Event::kind, reader.Kind());
    Event read;
    ASSERT_TRUE(reader.Read(read)) << reader.Error();
    EXPECT_EQ(expected, read) << expected.Line().Text();
}

// events as a log of command: each line read back gives the event again, its time to the
// millisecond.
template<class... Events> void ExpectRoundTrip(const std::string& command, Events... events)
{
    ((events.time = std::chrono::floor<std::chrono::milliseconds>(events.time)), ...);
    // The events were taken by value and floored first, because the log keeps times only to the
    // millisecond and the comparison after reading would fail on any finer part.
    const std::string log = LogOf(events...);
    LogReader reader(log, "log.jsonl", command);
    (ExpectNext(reader, events), ...);
    // A clean end is Next returning false with an empty Error; a false Next with a message would
    // be a refused line.
    EXPECT_FALSE(reader.Next());
    EXPECT_EQ("", reader.Error());
}

TEST(LogReader, ReadsBackEveryKindAnInstallWrites)
{
    // Floored so the start's time survives the round trip; ExpectRoundTrip floors it again, which
    // changes nothing.
    const LogTime now = std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now());
    InstallStartEvent start { .time = now, .version = "1.0", .command = "install", .computer = "WEB\xC9" };
    start.package = "C:\\pkg";
    start.title = "Caf\xE9 \"Tags\"";
    start.answers = { { "AcceptLicense", "yes", "--set" }, { "Dir1", "C:\\Caf\xE9", "default" },
        { "Jvm", "", "answers file" } };
    // A copy of zero bytes whose digest is marked lost, with no sha256 given.
    FileCopiedEvent lost { .time = At(1ms), .from = "a", .to = "C:\\a", .bytes = 0, .digest = Digest::Lost };
    // 1ull << 40 is 1099511627776 bytes, past what 32 bits hold, so the byte count must be read
    // back as a 64-bit number.
    FileCopiedEvent digested { .time = At(2ms), .from = "src\\\xE9", .to = "C:\\\xE9", .bytes = 1ull << 40 };
    digested.replaced = true;
    digested.digest = Digest::Taken;
    // Sixty-four characters, the length of a SHA-256 digest written as hex.
    digested.sha256 = std::string(64, 'f');
    digested.backup = "C:\\b\\00001-\xE9";
    // Some events share a time and some leave it at the default LogTime, so the reader must not
    // require times to rise or be set.
    ExpectRoundTrip("install", start, MessageEvent { .time = At(3ms), .text = "two\nlines" },
        MessageEvent { .time = At(4ms), .text = "w", .warning = true },
        AnswerEvent { .time = At(5ms), .question = "q", .yes = true },
        AnswerEvent { .time = At(5ms), .question = "q" },
        OptionEvent { .time = At(6ms), .number = 5, .caption = "c", .type = "ODBC", .done = true },
        OptionEvent { .time = At(6ms), .number = 1 }, FolderCreatedEvent { .time = At(7ms), .path = "C:\\d" },
        FileCopiedEvent { .time = At(8ms), .from = "p", .to = "C:\\p", .bytes = 9 }, lost, digested,
        CopyFailedEvent { .time = At(9ms), .from = "f", .to = "t", .error = 5, .backupFailed = true },
        CopyFailedEvent { .time = At(9ms), .from = "f", .to = "t", .error = 3 },
        ValueWrittenEvent { .time = At(10ms), .key = "HKEY_LOCAL_MACHINE\\K", .name = "N", .newData = "n" },
        ValueWrittenEvent { .key = "K", .name = "", .old = "o\xE9", .newData = "", .result = 5 },
        KeyCreatedEvent { .time = At(11ms), .key = "HKEY_CURRENT_USER\\K" },
        CommandEvent { .time = At(12ms), .command = "net stop \"x\"" },
        CommandEvent { .time = At(12ms), .command = "net", .exit = 259u },
        CommandEvent { .time = At(12ms), .command = "net", .error = 2u },
        InstallEndEvent { .time = At(13ms), .exit = 3010, .counts = { 1, 2, 3, 4, 5, 6, 7, 8, 9 } });
}

// The undo command's reader accepts the undo start, and the kinds only undo writes round-trip
// through it.
TEST(LogReader, ReadsBackEveryKindAnUndoWrites)
{
    // installed is text here, not a LogTime, so it round-trips as written; the KeptEvent lines
    // without a time keep the default one.
    ExpectRoundTrip("undo",
        UndoStartEvent { .time = At(1ms),
            .version = "1.0",
            .computer = "A",
            .log = "C:\\l\xE9.jsonl",
            .installed = "2026-12-08T11:24:07.123Z",
            .installedOn = "B" },
        ValueWrittenEvent { .time = At(2ms),
            .key = "K",
            .name = "JavaClassPath",
            .old = "a;b",
            .newData = "a",
            .entryRemoved = "b" },
        ValueDeletedEvent { .time = At(3ms), .key = "K", .name = "N", .old = "o" },
        KeyDeletedEvent { .time = At(4ms), .key = "K" },
        FileDeletedEvent { .time = At(5ms), .path = "C:\\f", .bytes = 7, .sha256 = "ab" },
        FileRestoredEvent { .time = At(6ms), .path = "C:\\f", .from = "C:\\b\\00001-f" },
        FolderRemovedEvent { .time = At(7ms), .path = "C:\\d" }, KeptEvent { .time = At(8ms), .reason = "r" },
        KeptEvent { .time = At(9ms),
            .key = "K",
            .name = "N",
            .change = "value-written",
            .newData = "n",
            .found = "f",
            .logLine = 4,
            .reason = "changed since the install" },
        KeptEvent {
            .key = "K", .name = "N", .change = "value-written", .newData = "n", .logLine = 4, .reason = "r" },
        KeptEvent { .key = "K",
            .change = "key-created",
            .subkeys = 1,
            .values = 0,
            .error = 5,
            .logLine = 2,
            .reason = "r" },
        KeptEvent { .path = "C:\\f",
            .change = "file-copied",
            .bytes = 3,
            .sha256 = "cd",
            .backup = "C:\\b",
            .logLine = 1,
            .reason = "r" },
        UndoEndEvent { .time = At(10ms), .exit = 1603, .counts = { 1, 2, 3 } });
}

// The three ways an install's end can read: rolled back with nothing left, rolled back with a list
// of what was not taken back, and no rollback at all, with neither field given.
TEST(LogReader, ReadsBackARollbacksEnd)
{
    ExpectRoundTrip("install", InstallStartEvent { .command = "install" },
        InstallEndEvent { .time = At(1ms), .exit = 1603, .rolledBack = true },
        InstallEndEvent { .time = At(2ms),
            .exit = 1603,
            .counts = { 1, 1, 0, 0, 1, 1, 0, 0, 0 },
            .rolledBack = true,
            .notRolledBack = { "C:\\Caf\xE9\\a.cfm", "HKEY_LOCAL_MACHINE\\S \"JVMPath\"" } },
        InstallEndEvent { .time = At(3ms), .exit = 1603 });
}

// The end of a rollback read back from a line anyone may have written.
TEST(LogReader, RefusesARollbacksEndThatIsNotAsWritten)
{
    const std::string start = "{\"event\":\"start\",\"command\":\"install\"}\n";
    // Left open so that each case appends its own fields and errorOf closes the object.
    const std::string end = "{\"event\":\"end\",\"exit\":1603,\"counts\":{\"folders\":0,\"files\":0,"
                            "\"bytes\":0,\"keys\":0,\"values\":0,\"failedCopies\":0,\"failedWrites\":0,"
                            "\"commands\":0,\"failedCommands\":0}";
    const auto errorOf = [&](const std::string& fields) {
        const std::string log = start + end + fields + "}\n";
        LogReader reader(log, "f.jsonl", "install");
        InstallEndEvent event;
        // The first Next gives the start line and the second the end line; either failing means
        // the log was refused before the end was read.
        if (!reader.Next() || !reader.Next())
            return "no end: " + reader.Error();
        return reader.Read(event) ? std::string() : reader.Error();
    };
    const std::string missing = "f.jsonl:2: a end event without the fields undo needs";
    const std::string disagree = "f.jsonl:2: an end event whose rolledBack and notRolledBack disagree";
    // Taken together the cases show the rules: rolledBack must be a boolean, notRolledBack must be
    // an array of strings with no NUL and only text the code page holds, notRolledBack needs
    // rolledBack beside it, rolledBack false needs a non-empty list, and rolledBack true allows no
    // list.
    EXPECT_EQ("", errorOf(",\"rolledBack\":true"));
    // Whitespace inside the array is read as JSON allows.
    EXPECT_EQ("", errorOf(",\"rolledBack\":false,\"notRolledBack\":[ \"a\" , \"b\" ]"));
    EXPECT_EQ(missing, errorOf(",\"rolledBack\":\"yes\""));
    EXPECT_EQ(missing, errorOf(",\"rolledBack\":1"));
    EXPECT_EQ(missing, errorOf(",\"rolledBack\":null"));
    EXPECT_EQ(missing, errorOf(",\"notRolledBack\":[\"a\"]")) << "a list with no outcome";
    EXPECT_EQ(missing, errorOf(",\"rolledBack\":false,\"notRolledBack\":\"a\""));
    EXPECT_EQ(missing, errorOf(",\"rolledBack\":false,\"notRolledBack\":[\"a\",1]"));
    EXPECT_EQ(missing, errorOf(",\"rolledBack\":false,\"notRolledBack\":[[\"a\"]]"));
    EXPECT_EQ(missing, errorOf(",\"rolledBack\":false,\"notRolledBack\":{\"a\":\"b\"}"));
    EXPECT_EQ(missing, errorOf(",\"rolledBack\":false,\"notRolledBack\":[\"a\\u0000b\"]"));
    EXPECT_EQ(missing, errorOf(",\"rolledBack\":false,\"notRolledBack\":[\"\\u4e00\"]")); // not in the code page
    EXPECT_EQ(disagree, errorOf(",\"rolledBack\":false")) << "nothing named as left";
    EXPECT_EQ(disagree, errorOf(",\"rolledBack\":false,\"notRolledBack\":[]"));
    EXPECT_EQ(disagree, errorOf(",\"rolledBack\":true,\"notRolledBack\":[\"a\"]"));
}

// What the log's owner gets back from a log it did not write itself.
class LogReaderErrors : public testing::Test {
protected:
    // A minimal install start; computer is set so the BOM test can see that the start line was
    // read whole.
    const std::string start = "{\"event\":\"start\",\"command\":\"install\",\"computer\":\"W\"}\n";

    // The error reading the whole of text as an install's log gives, reading every change undo
    // takes back; empty when there is none.
    static std::string ErrorOf(const std::string& text)
    {
        // Only the kinds undo takes back are Read; lines of other kinds are passed over with Next
        // alone, so their fields are never checked here.
        LogReader reader(text, "f.jsonl", "install");
        while (reader.Next()) {
            bool read = true;
            if (reader.Kind() == LogKind::FolderCreated) {
                FolderCreatedEvent event;
                read = reader.Read(event);
            } else if (reader.Kind() == LogKind::FileCopied) {
                FileCopiedEvent event;
                read = reader.Read(event);
            } else if (reader.Kind() == LogKind::ValueWritten) {
                ValueWrittenEvent event;
                read = reader.Read(event);
            } else if (reader.Kind() == LogKind::KeyCreated) {
                KeyCreatedEvent event;
                read = reader.Read(event);
            } else if (reader.Kind() == LogKind::Intent) {
                IntentEvent event;
                read = reader.Read(event);
            }
            // Stops at the first refused line, so Error names that line and not a later one.
            if (!read)
                break;
        }
        // Empty when every line read or was passed over and the text ended cleanly.
        return reader.Error();
    }

    std::string Change(const std::string& line) const { return ErrorOf(start + line + "\n"); }
};

TEST_F(LogReaderErrors, ALogMustStartAsTheCommandsLog)
{
    // The start without its newline counts the same as empty: a last line with no newline is not
    // read, which leaves no start at all.
    EXPECT_EQ("f.jsonl: empty, or not the log of a tarnwick-cli install", ErrorOf(""));
    EXPECT_EQ("f.jsonl: empty, or not the log of a tarnwick-cli install",
        ErrorOf(start.substr(0, start.size() - 1)));
    // Text that does not parse as a JSON object is refused as no line of the log, with its line
    // number.
    EXPECT_EQ("f.jsonl:1: not a line of a tarnwick-cli log", ErrorOf("{\"event\":\n"));
    EXPECT_EQ(
        "f.jsonl:1: not the log of a tarnwick-cli install", ErrorOf("{\"event\":\"message\"}\n" + start));
    EXPECT_EQ("f.jsonl:1: not the log of a tarnwick-cli install",
        ErrorOf("{\"event\":\"start\",\"command\":\"plan\"}\n"));
    EXPECT_EQ("f.jsonl:1: not the log of a tarnwick-cli install", ErrorOf("{\"command\":\"install\"}\n"));
    EXPECT_EQ("f.jsonl:3: not a line of a tarnwick-cli log", ErrorOf(start + "{}\n[1]\n"));
}

TEST_F(LogReaderErrors, AByteOrderMarkIsReadAsNothingOnlyBeforeTheFirstLine)
{
    // A byte order mark is read as nothing at the very start of the text, and as part of the line
    // anywhere else.
    const std::string bom = "\xEF\xBB\xBF";
    const std::string folder = "{\"event\":\"folder-created\",\"path\":\"C:\\\\a\"}\n";
    EXPECT_EQ("", ErrorOf(bom + start + folder));
    EXPECT_EQ("f.jsonl:1: not a line of a tarnwick-cli log", ErrorOf(bom + bom + start));
    EXPECT_EQ("f.jsonl:2: not a line of a tarnwick-cli log", ErrorOf(start + bom + folder));
    // A text that is only the mark is empty.
    EXPECT_EQ("f.jsonl: empty, or not the log of a tarnwick-cli install", ErrorOf(bom));

    const std::string marked = bom + start + folder;
    LogReader reader(marked, "f.jsonl", "install");
    ASSERT_TRUE(reader.Next());
    InstallStartEvent event;
    ASSERT_TRUE(reader.Read(event));
    EXPECT_EQ("W", event.computer);
    ASSERT_TRUE(reader.Next());
    EXPECT_EQ(2u, reader.Line());
}

TEST_F(LogReaderErrors, AChangeUndoCannotTakeBackIsRefusedWithItsLine)
{
    // Each kind has the fields undo needs: a folder's path as a string with no NUL and only text
    // the code page holds.
    const std::string folder = "f.jsonl:2: a folder-created event without the fields undo needs";
    EXPECT_EQ(folder, Change("{\"event\":\"folder-created\"}"));
    EXPECT_EQ(folder, Change("{\"event\":\"folder-created\",\"path\":7}"));
    EXPECT_EQ(folder, Change("{\"event\":\"folder-created\",\"path\":\"C:\\\\a\\u0000b\"}"));
    EXPECT_EQ(
        folder, Change("{\"event\":\"folder-created\",\"path\":\"C:\\\\\\u4e00\"}")); // not in the code page
    const std::string copy = "f.jsonl:2: a file-copied event without the fields undo needs";
    // A copy needs a non-negative bytes, a boolean replaced, a string backup when one is given,
    // and a to.
    EXPECT_EQ(copy, Change("{\"event\":\"file-copied\",\"to\":\"t\",\"replaced\":false}"));
    EXPECT_EQ(copy, Change("{\"event\":\"file-copied\",\"to\":\"t\",\"bytes\":-1,\"replaced\":false}"));
    EXPECT_EQ(copy, Change("{\"event\":\"file-copied\",\"to\":\"t\",\"bytes\":1,\"replaced\":\"no\"}"));
    EXPECT_EQ(copy,
        Change("{\"event\":\"file-copied\",\"to\":\"t\",\"bytes\":1,\"replaced\":true,\"backup\":false}"));
    EXPECT_EQ(copy, Change("{\"event\":\"file-copied\",\"bytes\":1,\"replaced\":true}"));
    const std::string value = "f.jsonl:2: a value-written event without the fields undo needs";
    // A value write needs old, given even as null, and a name; each case here lacks one of them.
    EXPECT_EQ(value,
        Change("{\"event\":\"value-written\",\"key\":\"K\",\"name\":\"N\",\"new\":\"n\",\"result\":0}"));
    EXPECT_EQ(
        value, Change("{\"event\":\"value-written\",\"key\":\"K\",\"old\":null,\"new\":\"n\",\"result\":0}"));
    // A created key needs its key.
    EXPECT_EQ("f.jsonl:2: a key-created event without the fields undo needs",
        Change("{\"event\":\"key-created\",\"result\":0}"));
}

TEST_F(LogReaderErrors, ALineGivingAFieldTwiceIsRefusedWithItsLine)
{
    // Appended to every duplicate-field message; the field is named when it is plain text.
    const std::string why = ": JSON tools differ on which of the two they read";
    EXPECT_EQ("f.jsonl:2: the field \"to\" given twice" + why,
        Change("{\"event\":\"file-copied\",\"to\":\"C:\\\\a\",\"to\":\"C:\\\\b\",\"bytes\":1,"
               "\"replaced\":false}"));
    // Even in a line of a kind undo leaves out, or in the start's answers.
    EXPECT_EQ("f.jsonl:2: the field \"x\" given twice" + why, Change("{\"event\":\"new\",\"x\":1,\"x\":1}"));
    EXPECT_EQ("f.jsonl:1: the field \"Dir1\" given twice" + why,
        ErrorOf("{\"event\":\"start\",\"command\":\"install\",\"answers\":{\"Dir1\":{},\"Dir1\":{}}}\n"));
    // A name that is no plain text is not shown.
    EXPECT_EQ("f.jsonl:2: a field given twice" + why,
        Change("{\"event\":\"new\",\"\\u001b[2J\":1,\"\\u001b[2J\":1}"));
}

TEST_F(LogReaderErrors, WhatUndoDoesNotNeedIsNoError)
{
    // A copy's source and digest, whatever they hold; a refused write's fields; lines of kinds
    // this program does not write, or without a result to tell a change.
    EXPECT_EQ(
        "", Change("{\"event\":\"file-copied\",\"to\":\"t\",\"bytes\":1,\"replaced\":true,\"sha256\":5}"));
    // A write with a non-zero result changed nothing, so its other fields are not required.
    EXPECT_EQ("", Change("{\"event\":\"value-written\",\"result\":5}"));
    // A result of -1 or the string "0" is not a success, so the line tells no change and is passed
    // over.
    EXPECT_EQ("", Change("{\"event\":\"key-created\",\"result\":-1}"));
    EXPECT_EQ("", Change("{\"event\":\"key-created\",\"result\":\"0\"}"));
    // An unknown kind, or a line with no event field after the first line, is passed over, even
    // with a path of the wrong type.
    EXPECT_EQ("", Change("{\"event\":\"something-new\",\"path\":1}"));
    EXPECT_EQ("", Change("{\"path\":\"C:\\\\x\"}"));
    // A cut line at the end is the one in flight, not read at all.
    EXPECT_EQ("", ErrorOf(start + "{\"event\":\"folder-created\",\"pa"));
    // Lines may end as on Windows.
    EXPECT_EQ("",
        ErrorOf("{\"event\":\"start\",\"command\":\"install\"}\r\n{\"event\":\"folder-created\",\"path\":\"C:"
                "\\\\a\"}\r\n"));
}

// A value's type and bytes are read back in the intent and in the change's own line; a line that
// names them otherwise than this program writes them is refused.
TEST(LogReader, AValuesTypeAndBytesComeBackAsWritten)
{
    // The length is given because the bytes hold NULs, which the two-argument string constructor
    // keeps and a plain C string would cut at.
    const ValueForm dword(REG_DWORD, std::string("\x01\0\0\xff", 4));
    // A form with a type and no bytes of its own; the value's text stands for its data.
    const ValueForm expand(REG_EXPAND_SZ);
    // The form of the old data comes back from an intent and from a value's own line alike, and a
    // new form from newForm, including a type number that has no name.
    ExpectRoundTrip("install", InstallStartEvent { .command = "install" },
        IntentEvent { .change = LogKind::ValueWritten,
            .key = "K",
            .name = "N",
            .old = "\x01",
            .oldForm = dword,
            .newData = "n" },
        ValueWrittenEvent { .key = "K", .name = "N", .old = "\x01", .oldForm = dword, .newData = "n" },
        ValueWrittenEvent { .key = "K", .name = "E", .old = "%A%", .oldForm = expand, .newData = "n" },
        ValueWrittenEvent {
            .key = "K", .name = "T", .old = "7", .oldForm = ValueForm(0x123456), .newData = "n" },
        ValueWrittenEvent { .key = "K", .name = "R", .old = "n", .newData = "%A%", .newForm = expand });
}

TEST_F(LogReaderErrors, AValuesTypeOrBytesNotAsWrittenAreRefused)
{
    // Places the fields under test between name and new in an otherwise well-formed write, so only
    // they can cause a refusal.
    const auto value = [&](const std::string& fields) {
        return Change("{\"event\":\"value-written\",\"key\":\"K\",\"name\":\"N\"," + fields
            + ",\"new\":\"n\",\"result\":0}");
    };
    const std::string refused = "f.jsonl:2: a value-written event without the fields undo needs";
    // Accepted forms: a named type with lowercase hex bytes, a type number up to 4294967295
    // written as decimal text, and bytes with no type.
    EXPECT_EQ("", value("\"old\":\"a\",\"oldType\":\"REG_BINARY\",\"oldBytes\":\"00ff\""));
    EXPECT_EQ("", value("\"old\":\"a\",\"oldType\":\"4294967295\""));
    EXPECT_EQ("", value("\"old\":\"a\",\"oldBytes\":\"61\"")); // a REG_SZ without its terminator
    // The bytes are the data: a text the code page cannot hold is no matter beside them.
    EXPECT_EQ("", value("\"old\":\"\\u4e00\",\"oldType\":\"REG_BINARY\",\"oldBytes\":\"e4\""));
    // Refused: REG_SZ or a number written for a type that has a name, an unknown name, a number
    // past 32 bits or with a leading zero or a sign, a type not given as text, bytes that are not
    // even-length lowercase hex text, and any type or bytes for an absent old value.
    for (const char* fields : {
             "\"old\":\"a\",\"oldType\":\"REG_SZ\"", // a REG_SZ names no type
             "\"old\":\"a\",\"oldType\":\"1\"",
             "\"old\":\"a\",\"oldType\":\"REG_FOO\"",
             "\"old\":\"a\",\"oldType\":\"4294967296\"",
             "\"old\":\"a\",\"oldType\":\"04\"",
             "\"old\":\"a\",\"oldType\":\"-4\"",
             "\"old\":\"a\",\"oldType\":4",
             "\"old\":\"a\",\"oldBytes\":\"6100\"", // a text and its terminator, given whole
             "\"old\":\"a\",\"oldType\":\"REG_BINARY\",\"oldBytes\":\"0F\"",
             "\"old\":\"a\",\"oldType\":\"REG_BINARY\",\"oldBytes\":\"0\"",
             "\"old\":\"a\",\"oldType\":\"REG_BINARY\",\"oldBytes\":\"zz\"",
             "\"old\":\"a\",\"oldType\":\"REG_BINARY\",\"oldBytes\":[]",
             "\"old\":null,\"oldType\":\"REG_DWORD\"", // an absent value has no type
             "\"old\":null,\"oldType\":\"REG_BINARY\",\"oldBytes\":\"00\"",
         })
        EXPECT_EQ(refused, value(fields)) << fields;
    // The same rules hold in an intent, whose refusal names the intent kind.
    EXPECT_EQ("f.jsonl:2: an intent event without the fields undo needs",
        Change("{\"event\":\"intent\",\"change\":\"value-written\",\"key\":\"K\",\"name\":\"N\","
               "\"old\":\"a\",\"oldType\":\"REG_NOPE\",\"new\":\"n\"}"));
}

TEST(LogReader, SkipsWhatItDoesNotKnowAndCountsEveryLine)
{
    const std::string log
        = "{\"event\":\"start\",\"command\":\"install\",\"time\":\"not a time\"}\n"
          "{\"event\":\"something-new\"}\n"
          "{}\n"
          "{\"event\":\"folder-created\",\"time\":\"2026-12-08T11:24:07.123Z\",\"path\":\"C:"
          "\\\\Caf\xC3\xA9\"}\n"
          "{\"event\":\"value-written\",\"key\":\"K\",\"name\":\"N\",\"old\":null,\"new\":\"n\"}\n"
          "{\"event\":\"folder-created\",\"path\":\"C:\\\\b\"}\n";
    LogReader reader(log, "f", "install");
    ASSERT_TRUE(reader.Next());
    // The time text is kept as written even when it does not parse.
    EXPECT_EQ("not a time", reader.TimeText());
    InstallStartEvent start;
    ASSERT_TRUE(reader.Read(start));
    // An unreadable time leaves the event's time at its default instead of refusing the line.
    EXPECT_EQ(LogTime {}, start.time); // a time this program does not write
    EXPECT_EQ("install", start.command);
    EXPECT_EQ("", start.title);
    ASSERT_TRUE(reader.Next()) << reader.Error();
    EXPECT_EQ(4u, reader.Line());
    FolderCreatedEvent folder;
    // Read checks the event type against the current line's kind and fails without touching the
    // event.
    EXPECT_FALSE(reader.Read(start)) << "a folder's line is no start";
    EXPECT_EQ("f:4: not a start event", reader.Error());

    LogReader again(log, "f", "install");
    ASSERT_TRUE(again.Next());
    ASSERT_TRUE(again.Next());
    ASSERT_TRUE(again.Read(folder));
    // The log's text is UTF-8, and the two-byte sequence comes back as the single byte the code
    // page uses.
    EXPECT_EQ("C:\\Caf\xE9", folder.path);
    EXPECT_EQ(*ParseUtcTimestamp("2026-12-08T11:24:07.123Z"), folder.time);
    ASSERT_TRUE(again.Next());
    EXPECT_EQ(6u, again.Line());
    EXPECT_FALSE(again.Next());
    EXPECT_EQ("", again.Error());
}

TEST(UtcTimestamp, ReadsBackOnlyItsOwnForm)
{
    const LogTime now = std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now());
    // Round trips at the default time, 1.234 s after it, one day and one millisecond before it,
    // and now floored to the millisecond.
    for (const LogTime time : { LogTime {}, At(1234ms), At(-86400001ms), now })
        EXPECT_EQ(time, ParseUtcTimestamp(UtcTimestamp(time))) << UtcTimestamp(time);
    // 1970 to 1999 is 30 × 365 + 7 leap days, 10957 days; with January's 31 and February's first
    // 28 days that makes 11016 days, × 86400 s = 951782400 s, the midnight that opens 2000-02-29.
    EXPECT_EQ(At(951782400000ms), ParseUtcTimestamp("2000-02-29T00:00:00.000Z"));
    // Only the exact form is read: uppercase Z, a T between date and time, three digits of
    // milliseconds and a real date and time; 2026 has no February 29, and the two far years are
    // out of the range read.
    for (const char* text :
        { "", "2026-12-08T11:24:07.123", "2026-12-08T11:24:07.123z", "2026-12-08 11:24:07.123Z",
            "2026-12-08T11:24:07.12Z", "2026-13-08T11:24:07.123Z", "2026-02-29T11:24:07.123Z",
            "2026-12-08T24:00:00.000Z", "2026-12-08T11:60:07.123Z", "2026-12-08T11:24:60.123Z",
            "9999-12-08T11:24:07.123Z", "1000-12-08T11:24:07.123Z", "2026-12-0xT11:24:07.123Z" })
        EXPECT_EQ(std::nullopt, ParseUtcTimestamp(text)) << text;
}

} // namespace
