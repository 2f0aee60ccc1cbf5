/*
 * Compares one wanted item with the machine's present state. CheckItem dispatches on the item's
 * kind to a folder, file or value check, and handles keys itself. Each check starts from an
 * InPlace finding and sets it to Missing or Different, adding what was found and, for files, the
 * source's facts and the copy's facts. StateName gives the state's text for reports.
 */
#include "cli/status/ItemCheck.h"

#include "cli/log/FileDigest.h"

namespace {

// Only presence and kind are checked; a folder's contents are never looked at.
ItemFinding CheckFolder(const DesiredItem& item, MachineChanges& machine)
{
    ItemFinding finding;
    const PathState state = machine.LookAt(item.path);
    if (!state.present)
        finding.state = ItemState::Missing;
    else if (!state.folder) {
        finding.state = ItemState::Different;
        finding.found = "file";
    }
    return finding;
}

ItemFinding CheckFile(const DesiredItem& item, MachineChanges& machine)
{
    ItemFinding finding;
    const PathState source = machine.LookAt(item.data);
    // The source's facts are filled before the target is read, so even a Missing finding reports
    // the expected size and digest. A source that is absent or a folder gets an empty digest.
    finding.expected = { source.bytes, source.present && !source.folder ? Sha256OfFile(item.data) : "" };
    const PathState state = machine.LookAt(item.path);
    if (!state.present) {
        finding.state = ItemState::Missing;
        return finding;
    }
    if (state.folder) {
        finding.state = ItemState::Different;
        finding.found = "folder";
        return finding;
    }
    // The target is hashed whatever its size, and both size and digest must match.
    finding.foundFile = FileFacts { state.bytes, Sha256OfFile(item.path) };
    // A source that cannot be read cannot be matched: the copy is not known to be right.
    if (finding.expected.sha256.empty() || finding.foundFile->bytes != finding.expected.bytes
        || finding.foundFile->sha256 != finding.expected.sha256)
        finding.state = ItemState::Different;
    return finding;
}

ItemFinding CheckValue(const DesiredItem& item, MachineChanges& machine)
{
    ItemFinding finding;
    const std::optional<RegistryData> stored = machine.StoredValue(item.root, item.keyPath, item.name);
    // found and foundType are filled only when a value exists.
    if (!stored) {
        finding.state = ItemState::Missing;
        return finding;
    }
    finding.found = TextOf(*stored);
    finding.foundType = stored->type;
    // The same text of another type is not what the install leaves: it writes a REG_SZ.
    if (stored->type != REG_SZ
        || (item.entries ? !HoldsEntries(*finding.found, item.data) : *finding.found != item.data))
        finding.state = ItemState::Different;
    return finding;
}

} // namespace

ItemFinding CheckItem(const DesiredItem& item, MachineChanges& machine)
{
    switch (item.kind) {
    case DesiredItem::Kind::Folder:
        return CheckFolder(item, machine);
    case DesiredItem::Kind::File:
        return CheckFile(item, machine);
    case DesiredItem::Kind::Value:
        return CheckValue(item, machine);
    case DesiredItem::Kind::Key:
        break;
    }
    // The names ListKey returns are discarded; only whether the key can be listed decides Missing
    // versus InPlace.
    KeyNames names;
    ItemFinding finding;
    if (!machine.ListKey(item.root, item.keyPath, names))
        finding.state = ItemState::Missing;
    return finding;
}

const char* StateName(ItemState state)
{
    switch (state) {
    case ItemState::InPlace:
        return "in-place";
    case ItemState::Missing:
        return "missing";
    case ItemState::Different:
        return "different";
    }
    // Reached only by a value outside the enum, which is reported as different.
    return "different";
}
