/*
 * Keeps a plan's registry changes in two ordered maps, layered over reads from the machine's
 * registry, which is only ever opened and read here. Each change first asks CanWriteKey or
 * KeyExists; these answer from the plan's own key entry when there is one and otherwise open the
 * real key. Reads look in the plan's maps first and then fall back to the machine. A deleted key
 * or value stays as an entry with no presence or no data, so it hides what the machine still
 * holds.
 */
#include "platform/PlannedRegistry.h"

#include "platform/PathNames.h"
#include "platform/UniqueHandle.h"

#include <algorithm>
#include <cstdint>

namespace {

std::string RootId(HKEY root)
{
    // The handle's numeric value tells roots apart in the maps' ids. The trailing backslash lets
    // the prefix of the root itself match the keys directly under it.
    return std::to_string(reinterpret_cast<std::uintptr_t>(root)) + '\\';
}

// A key's name to compare by: its root, and its path folded as Windows compares names.
std::string KeyId(HKEY root, const std::string& keyPath)
{
    return RootId(root) + FoldedPath(keyPath);
}

// What the ids of a key's subkeys start with.
std::string ChildPrefix(HKEY root, const std::string& keyPath)
{
    // For a root, its subkeys' ids start right after RootId's backslash.
    return keyPath.empty() ? RootId(root) : KeyId(root, keyPath) + '\\';
}

std::string ValuePrefix(HKEY root, const std::string& keyPath)
{
    // The newline keeps a key's values apart from its subkeys, whose ids go on with a backslash
    // instead, so a value prefix never matches a subkey.
    return KeyId(root, keyPath) + '\n';
}

std::string ValueId(HKEY root, const std::string& keyPath, const std::string& name)
{
    return ValuePrefix(root, keyPath) + FoldedPath(name);
}

std::string JoinKey(const std::string& parent, const std::string& child)
{
    return parent.empty() ? child : parent + "\\" + child;
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
    // False when text is shorter than prefix, since compare then sees fewer characters.
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool HasName(const std::vector<std::string>& names, const std::string& name)
{
    return std::ranges::any_of(
        names, [&](const std::string& n) { return FoldedPath(n) == FoldedPath(name); });
}

} // namespace

RegistryChange PlannedRegistry::WriteString(
    HKEY root, const std::string& keyPath, const std::string& name, const std::string& data)
{
    // Stored as RegSetValueExA stores it: read back, it ends at its first zero byte.
    return WriteValue(root, keyPath, name, StringData(data));
}

RegistryChange PlannedRegistry::WriteValue(
    HKEY root, const std::string& keyPath, const std::string& name, const RegistryData& data)
{
    RegistryChange result;
    result.open = CanWriteKey(root, keyPath);
    if (result.open != ERROR_SUCCESS)
        return result;
    RegistryData stored = data;
    // A string given without its terminator is stored with one, as RegSetValueExA stores it.
    const bool text = data.type == REG_SZ || data.type == REG_EXPAND_SZ || data.type == REG_MULTI_SZ;
    // For example, bytes {'a','b'} become {'a','b',0}, while empty data is stored as given.
    if (text && !stored.bytes.empty() && stored.bytes.back() != '\0')
        stored.bytes.push_back('\0');
    // Replaces any earlier write or deletion mark of the same folded name, keeping this call's
    // spelling of it.
    m_values[ValueId(root, keyPath, name)] = Value { std::move(stored), name };
    return result;
}

RegistryChange PlannedRegistry::CreateSubKey(
    HKEY root, const std::string& parentPath, const std::string& childName)
{
    const std::string keyPath = JoinKey(parentPath, childName);
    RegistryChange result;
    // Nothing is added for a key that already exists, and the result goes back as constructed.
    if (KeyExists(root, keyPath))
        return result;
    result.open = CanWriteKey(root, parentPath);
    result.created = result.open == ERROR_SUCCESS;
    if (!result.created)
        return result;
    // Every missing key on the way is made, as RegCreateKeyExA makes them.
    std::string path = parentPath;
    // Walks each backslash-separated part; with "A\B", the first pass gives "A" and the second
    // "B", then start becomes 4 and passes the size of 3.
    for (std::size_t start = 0; start <= childName.size();) {
        const std::size_t end = std::min(childName.find('\\', start), childName.size());
        const std::string part = childName.substr(start, end - start);
        path = JoinKey(path, part);
        if (!KeyExists(root, path))
            m_keys[KeyId(root, path)] = Key { true, part };
        start = end + 1;
    }
    return result;
}

RegistryChange PlannedRegistry::DeleteValue(HKEY root, const std::string& keyPath, const std::string& name)
{
    RegistryChange result;
    result.open = CanWriteKey(root, keyPath);
    if (result.open != ERROR_SUCCESS)
        return result;
    // Only a value that reads as stored can be deleted; otherwise the change fails as the machine
    // would answer.
    if (!StoredText(root, keyPath, name))
        result.change = ERROR_FILE_NOT_FOUND;
    else
        m_values[ValueId(root, keyPath, name)] = Value { std::nullopt, name };
    return result;
}

RegistryChange PlannedRegistry::DeleteKey(HKEY root, const std::string& keyPath)
{
    RegistryChange result;
    KeyNames names;
    // The root itself and a key that still has subkeys are refused, and so is a key that is
    // missing or cannot be listed.
    if (keyPath.empty())
        result.change = ERROR_ACCESS_DENIED; // a root
    else if (!KeyExists(root, keyPath) || !ListKey(root, keyPath, names))
        result.change = ERROR_FILE_NOT_FOUND;
    else if (!names.subkeys.empty())
        result.change = ERROR_ACCESS_DENIED;
    else
        result.change = CanWriteKey(root, keyPath);
    if (result.change != ERROR_SUCCESS)
        return result;
    // Removes the plan's own values under the key; the machine's are hidden by the deletion mark
    // set below.
    const std::string prefix = ValuePrefix(root, keyPath);
    auto value = m_values.lower_bound(prefix);
    while (value != m_values.end() && StartsWith(value->first, prefix))
        value = m_values.erase(value);
    const std::size_t slash = keyPath.find_last_of('\\');
    // Keeps the last part of the path as the key's name, so "A\B\C" gives "C".
    m_keys[KeyId(root, keyPath)] = Key { false, keyPath.substr(slash == std::string::npos ? 0 : slash + 1) };
    return result;
}

std::optional<std::string> PlannedRegistry::StoredText(
    HKEY root, const std::string& keyPath, const std::string& name)
{
    const std::optional<RegistryData> data = StoredValue(root, keyPath, name);
    return data ? std::optional<std::string>(TextOf(*data)) : std::nullopt;
}

std::optional<RegistryData> PlannedRegistry::StoredValue(
    HKEY root, const std::string& keyPath, const std::string& name)
{
    const auto value = m_values.find(ValueId(root, keyPath, name));
    if (value != m_values.end())
        return value->second.data;
    // A planned key, made or deleted, never falls back to the machine, so a deleted key reads as
    // holding nothing.
    if (FindKey(root, keyPath))
        return std::nullopt; // a key the plan made holds only what the plan wrote
    return m_machine.StoredValue(root, keyPath, name);
}

bool PlannedRegistry::ListKey(HKEY root, const std::string& keyPath, KeyNames& names)
{
    KeyNames found;
    // A key the plan made starts from an empty list, because the machine is not asked about it.
    if (const Key* key = FindKey(root, keyPath)) {
        if (!key->present)
            return false;
    } else if (!m_machine.ListKey(root, keyPath, found)) {
        return false;
    }
    AddPlannedNames(root, keyPath, found);
    names = std::move(found);
    return true;
}

// What the plan made and removed below the key, over what the machine lists.
void PlannedRegistry::AddPlannedNames(HKEY root, const std::string& keyPath, KeyNames& names) const
{
    const std::string children = ChildPrefix(root, keyPath);
    for (auto key = m_keys.lower_bound(children); key != m_keys.end() && StartsWith(key->first, children);
         ++key) {
        // A backslash after the prefix marks a grandchild, which belongs in another key's list.
        if (key->first.find('\\', children.size()) != std::string::npos)
            continue; // deeper down
        // Removes the machine's name first, so a deleted key disappears and a re-made one shows up
        // only once, spelled as the plan wrote it.
        std::erase_if(names.subkeys,
            [&](const std::string& n) { return FoldedPath(n) == FoldedPath(key->second.name); });
        if (key->second.present)
            names.subkeys.push_back(key->second.name);
    }
    const std::string values = ValuePrefix(root, keyPath);
    for (auto value = m_values.lower_bound(values);
         value != m_values.end() && StartsWith(value->first, values); ++value) {
        if (!value->second.data)
            std::erase_if(names.values,
                [&](const std::string& n) { return FoldedPath(n) == FoldedPath(value->second.name); });
        else if (!HasName(names.values, value->second.name))
            names.values.push_back(value->second.name);
    }
}

const PlannedRegistry::Key* PlannedRegistry::FindKey(HKEY root, const std::string& keyPath) const
{
    const auto key = m_keys.find(KeyId(root, keyPath));
    return key == m_keys.end() ? nullptr : &key->second;
}

bool PlannedRegistry::KeyExists(HKEY root, const std::string& keyPath)
{
    if (const Key* key = FindKey(root, keyPath))
        return key->present;
    UniqueKey key;
    // A key that cannot be opened for reading counts as missing, whatever the reason; UniqueKey
    // closes the handle.
    return RegOpenKeyExA(root, keyPath.c_str(), 0, KEY_READ, key.put()) == ERROR_SUCCESS;
}

LONG PlannedRegistry::CanWriteKey(HKEY root, const std::string& keyPath)
{
    if (const Key* key = FindKey(root, keyPath))
        return key->present ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    UniqueKey key;
    // Returns the open's own error code, so a refusal reads as the machine would give it.
    return RegOpenKeyExA(root, keyPath.c_str(), 0, KEY_WRITE, key.put());
}
