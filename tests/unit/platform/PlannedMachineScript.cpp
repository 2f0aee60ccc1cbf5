/*
 * Writes each step's answer as one line of text, so that two runs of the same script can be
 * compared line by line, and records what the test's folder and the registry key below
 * HKEY_LOCAL_MACHINE\SOFTWARE\TarnwickTest hold. ExpectSameAnswers snapshots the machine, runs the
 * script on a PlannedMachine, and requires an equal snapshot after it. It then runs the same
 * script on the real MachineChanges and requires the same transcript and a different snapshot. The
 * plan must run first: the real run changes the files and keys the plan would otherwise answer
 * about.
 */
#include "PlannedMachineScript.h"

#include "RegistryHelpers.h"

#include <gtest/gtest.h>

#include "platform/PlannedMachine.h"
#include "platform/UniqueHandle.h"

#include <algorithm>
#include <filesystem>

void Transcript::Add(const std::string& step, BOOL result)
{
    // GetLastError is read only when the line is built, so it shows the step's own error only if
    // nothing between the call and here resets it.
    lines.push_back(step + ": " + (result ? "TRUE" : "FALSE, error " + std::to_string(GetLastError())));
}

// In Win32 a BOOL is an int, so a BOOL result takes the overload above and prints TRUE/FALSE,
// while a C++ bool prints true/false.
void Transcript::Add(const std::string& step, bool result)
{
    lines.push_back(step + ": " + (result ? "true" : "false"));
}

void Transcript::Add(const std::string& step, const RegistryChange& result)
{
    // "created" is added only when the change reports it, so a write into an existing key and one
    // that made the key give different lines.
    lines.push_back(step + ": open " + std::to_string(result.open) + ", change "
        + std::to_string(result.change) + (result.created ? ", created" : ""));
}

void Transcript::Add(const std::string& step, const std::optional<std::string>& text)
{
    // The quotes keep an empty value, shown as "", apart from a missing one, shown as (absent).
    lines.push_back(step + ": " + (text ? "\"" + *text + "\"" : "(absent)"));
}

void Transcript::Add(const std::string& step, const std::optional<RegistryData>& data)
{
    std::string hex;
    // An absent value gives no bytes here and is then written as (absent), not as an empty hex
    // string.
    for (const char c : data ? data->bytes : std::string()) {
        static const char digits[] = "0123456789abcdef";
        // The cast to unsigned char keeps bytes above 0x7f in range: 0xff gives "ff" and 0x2a
        // gives "2a", high half first.
        hex += digits[static_cast<unsigned char>(c) >> 4];
        hex += digits[static_cast<unsigned char>(c) & 0xF];
    }
    lines.push_back(step + ": " + (data ? "type " + std::to_string(data->type) + " " + hex : "(absent)"));
}

namespace {

std::string ReadWhole(const std::string& path)
{
    UniqueFile file(
        CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    // A file that cannot be opened is written as (unreadable), so the transcripts still compare
    // instead of the test stopping.
    if (!file)
        return "(unreadable)";
    std::string bytes;
    char buffer[4096];
    DWORD read = 0;
    // The loop stops at a failed read or at a read of zero bytes, which marks the end of the file.
    while (ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr) && read > 0)
        bytes.append(buffer, read);
    return bytes;
}

std::string Joined(std::vector<std::string> names)
{
    // The names are taken by value, so sorting them leaves the caller's list as it was; an empty
    // list gives an empty string.
    std::sort(names.begin(), names.end());
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ",") + name;
    return text;
}

} // namespace

void Transcript::Add(const std::string& step, const PathState& state)
{
    if (!state.present)
        lines.push_back(step + ": absent");
    else if (state.folder)
        lines.push_back(step + ": folder");
    else
        lines.push_back(step + ": file of " + std::to_string(state.bytes) + " bytes, \""
            + ReadWhole(state.contents) + "\""
            + ((state.attributes & FILE_ATTRIBUTE_READONLY) ? ", read-only" : ""));
}

void Transcript::Add(const std::string& step, bool listed, KeyNames names)
{
    lines.push_back(step + ": "
        + (listed ? "subkeys " + Joined(names.subkeys) + "; values " + Joined(names.values)
                  : "cannot be opened"));
}

std::ostream& operator<<(std::ostream& out, const Transcript& transcript)
{
    // Each line goes on its own indented line, so a failed EXPECT_EQ prints both transcripts one
    // step per line.
    for (const std::string& line : transcript.lines)
        out << "\n  " << line;
    return out;
}

namespace {

void AddKey(HKEY root, const std::string& path, MachineState& state)
{
    // A missing key adds nothing at all, so a deleted key and a key left empty give different
    // snapshots.
    if (!KeyExists(root, path))
        return;
    // operator[] enters the key with an empty value, so a key with no values still shows.
    state.registry[path + '\n'];
    // A REG_SZ as its text; any other type by its number and its bytes.
    for (const auto& [name, value] : ReadValues(root, path))
        state.registry[path + '\n' + name] = value.type == REG_SZ
            ? value.data.substr(0, value.data.find('\0'))
            : "(type " + std::to_string(value.type) + ") " + value.data;
    for (const std::string& child : SubKeyNames(root, path))
        AddKey(root, path + "\\" + child, state);
}

} // namespace

MachineState Snapshot(const TempFolder& folder)
{
    MachineState state;
    // Names are relative to the folder and use forward slashes, so the same tree always gives the
    // same keys.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.Host())) {
        const std::string name = entry.path().lexically_relative(folder.Host()).generic_string();
        if (entry.is_directory())
            state.files[name] = "(folder)";
        else
            state.files[name] = folder.Read(name);
    }
    // Only this key is recorded: the tests' keys are seeded and written below it.
    AddKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\TarnwickTest", state);
    return state;
}

std::ostream& operator<<(std::ostream& out, const MachineState& state)
{
    // Files show only their size here; the == in ExpectSameAnswers still compares every byte.
    for (const auto& [name, data] : state.files)
        out << "\n  " << name << ": " << data.size() << " bytes";
    for (const auto& [name, data] : state.registry)
        out << "\n  " << name << " = " << data;
    return out;
}

void ExpectSameAnswers(const Script& script, const TempFolder& folder)
{
    const MachineState before = Snapshot(folder);
    PlannedMachine planned;
    const Transcript plan = script(planned, folder);
    // Taken before the real run, since that run is meant to change the machine.
    EXPECT_EQ(Snapshot(folder), before) << "the plan changed the machine";
    MachineChanges machine;
    const Transcript made = script(machine, folder);
    EXPECT_EQ(plan, made);
    // A script that left the machine as it was would match any plan, so it is counted as a
    // failure.
    EXPECT_NE(Snapshot(folder), before) << "the script changed nothing: it tests nothing";
}
