// Undo of a registry value gives back the type and the bytes it had, and tells a value holding the
// same text as another type from the one the install left.
#include "cli/undo/Undo.h"

#include "cli/undo/UndoneChanges.h"
#include "registry/ServerKeys.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

namespace {

const std::string kKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\T";

// A registry of one key's values, by name; keeps or refuses what it is given as asked.
class ValueMachine : public MachineChanges {
public:
    std::map<std::string, RegistryData> values;
    LONG refuse = ERROR_SUCCESS;
    bool keepsOnlyStrings = false; // stores every type as a REG_SZ

    std::optional<RegistryData> StoredValue(HKEY, const std::string&, const std::string& name) override
    {
        const auto found = values.find(name);
        return found == values.end() ? std::nullopt : std::optional(found->second);
    }
    RegistryChange WriteValue(
        HKEY, const std::string&, const std::string& name, const RegistryData& data) override
    {
        if (refuse != ERROR_SUCCESS)
            return RegistryChange { ERROR_SUCCESS, refuse };
        values[name] = data;
        if (keepsOnlyStrings)
            values[name].type = REG_SZ;
        return {};
    }
    RegistryChange DeleteValue(HKEY, const std::string&, const std::string& name) override
    {
        const LONG status = values.erase(name) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
        return RegistryChange { ERROR_SUCCESS, status };
    }
};

RegistryData Dword(unsigned char low)
{
    return RegistryData { REG_DWORD, std::string(1, static_cast<char>(low)) + std::string(3, '\0') };
}

// What the install logged of the value it overwrote with newData.
Change Overwrote(const std::string& name, const std::optional<RegistryData>& old, const std::string& newData)
{
    Change change { .kind = LogKind::ValueWritten, .line = 2, .key = kKey, .name = name, .newData = newData };
    if (old) {
        change.oldData = TextOf(*old);
        change.oldForm = FormOf(*old);
    }
    return change;
}

struct Taken {
    unsigned undone = 0;
    unsigned kept = 0;
    unsigned asBefore = 0;
    std::string log;
};

Taken Take(ValueMachine& machine, const Change& change)
{
    const TempFolder folder;
    Taken taken;
    {
        EventLog log;
        log.SetConsole(nullptr);
        std::string error;
        EXPECT_TRUE(log.OpenLog(folder.Host("undo.jsonl").string(), error)) << error;
        UndoneChanges changes(log, machine);
        Undo undo(log, changes, {});
        undo.Take(change);
        taken.undone = undo.Undone();
        taken.kept = undo.Kept();
        taken.asBefore = undo.AsBefore();
    }
    std::ifstream in(folder.Host("undo.jsonl"));
    std::stringstream text;
    text << in.rdbuf();
    taken.log = text.str();
    return taken;
}

TEST(UndoValue, EachTypeComesBackWithEveryByte)
{
    const std::vector<RegistryData> olds { RegistryData { REG_EXPAND_SZ, std::string("%CF%\\lib\0", 9) },
        Dword(7), RegistryData { REG_BINARY, std::string("\0\xff\0", 3) },
        RegistryData { REG_MULTI_SZ, std::string("a\0b\0\0", 5) }, RegistryData { REG_EXPAND_SZ, "unended" },
        RegistryData { REG_SZ, std::string("text\0", 5) } };
    for (const RegistryData& old : olds) {
        SCOPED_TRACE(old.type);
        ValueMachine machine;
        machine.values["V"] = StringData("written");
        const Taken taken = Take(machine, Overwrote("V", old, "written"));
        EXPECT_EQ(1u, taken.undone);
        EXPECT_EQ(0u, taken.kept);
        EXPECT_EQ(old, machine.values["V"]);
        // Undo's own line says what it wrote back.
        if (old.type != REG_SZ)
            EXPECT_NE(std::string::npos, taken.log.find("\"newType\":\"" + RegistryTypeName(old.type) + "\""))
                << taken.log;
        else
            EXPECT_EQ(std::string::npos, taken.log.find("newType")) << taken.log;
    }
}

// "As before" and "as the install left it" compare the type too: the install wrote a REG_SZ.
TEST(UndoValue, TheSameTextAsAnotherTypeIsNeitherAsBeforeNorAsLeft)
{
    const RegistryData expand { REG_EXPAND_SZ, std::string("%P%\0", 4) };
    ValueMachine machine;
    machine.values["V"] = expand; // the text the install wrote, but as a REG_EXPAND_SZ
    Taken taken = Take(machine, Overwrote("V", StringData("%P%;old"), "%P%"));
    EXPECT_EQ(1u, taken.kept);
    EXPECT_NE(std::string::npos, taken.log.find("\"reason\":\"changed since the install\"")) << taken.log;
    EXPECT_EQ(expand, machine.values["V"]);

    // Before, it held the text the install wrote as a REG_EXPAND_SZ: writing it as a REG_SZ changed it.
    machine.values["V"] = StringData("%P%");
    taken = Take(machine, Overwrote("V", expand, "%P%"));
    EXPECT_EQ(1u, taken.undone);
    EXPECT_EQ(expand, machine.values["V"]);
    taken = Take(machine, Overwrote("V", expand, "%P%")); // once more: now as before
    EXPECT_EQ(1u, taken.asBefore);

    machine.values["V"] = Dword(8); // another number than the one kept
    taken = Take(machine, Overwrote("V", Dword(7), "x"));
    EXPECT_EQ(1u, taken.kept);
    machine.values["V"] = Dword(7);
    EXPECT_EQ(1u, Take(machine, Overwrote("V", Dword(7), "x")).asBefore);
}

// A value that cannot be given its type back is kept with the reason, never counted as undone.
TEST(UndoValue, ATypeThatCannotBeRestoredIsKeptWithTheReason)
{
    ValueMachine machine;
    machine.keepsOnlyStrings = true;
    machine.values["V"] = StringData("written");
    Taken taken = Take(machine, Overwrote("V", Dword(7), "written"));
    EXPECT_EQ(0u, taken.undone);
    EXPECT_EQ(1u, taken.kept);
    EXPECT_NE(std::string::npos, taken.log.find("\"reason\":\"cannot be restored with its type\""))
        << taken.log;

    machine.keepsOnlyStrings = false;
    machine.refuse = ERROR_ACCESS_DENIED;
    machine.values["V"] = StringData("written");
    taken = Take(machine, Overwrote("V", Dword(7), "written"));
    EXPECT_EQ(1u, taken.kept);
    EXPECT_NE(std::string::npos, taken.log.find("\"reason\":\"cannot be written\"")) << taken.log;
}

// The class path loses only this install's entry and goes back as the type it was.
TEST(UndoValue, TheClassPathKeepsItsTypeWhenOnlyAnEntryIsTakenOut)
{
    ValueMachine machine;
    machine.values[kJavaClassPathValue] = StringData("%CF%\\a.jar;C:\\mine.jar;C:\\other.jar");
    Change change = Overwrote(kJavaClassPathValue,
        RegistryData { REG_EXPAND_SZ, std::string("%CF%\\a.jar\0", 11) }, "%CF%\\a.jar;C:\\mine.jar");
    change.key = "HKEY_LOCAL_MACHINE\\" + std::string(kJvmKey);
    const Taken taken = Take(machine, change);
    EXPECT_EQ(1u, taken.undone);
    EXPECT_EQ((RegistryData { REG_EXPAND_SZ, std::string("%CF%\\a.jar;C:\\other.jar\0", 24) }),
        machine.values[kJavaClassPathValue]);
}

} // namespace
