/*
 * Lists, as full paths, the plain files directly in a backup folder whose names end in the
 * kept-copy suffix; LeftoverCopies walks the folder with the Win32 find calls and EndsWithSuffix
 * tests each name.
 */
#include "cli/undo/LeftoverCopies.h"

#include "cli/undo/PlainPath.h"
#include "platform/MachineChanges.h"
#include "platform/UniqueHandle.h"

#include <cstring>
#include <vector>

namespace {

bool EndsWithSuffix(const char* name)
{
    const std::size_t length = std::strlen(name);
    const std::size_t suffix = std::strlen(kKeptCopySuffix);
    // A name that is only the suffix is rejected; at least one character must come before it.
    if (length <= suffix)
        return false;
    for (std::size_t i = 0; i < suffix; ++i) {
        const char c = name[length - suffix + i];
        // Only the name's capitals are folded, so the match ignores case only where the suffix
        // itself is written in lower case.
        if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != kKeptCopySuffix[i])
            return false;
    }
    return true;
}

} // namespace

std::vector<std::string> LeftoverCopies(const std::string& folder)
{
    std::vector<std::string> found;
    if (folder.empty() || !WhyNotPlainPath(folder).empty())
        return found;
    const std::string prefix = folder.back() == '\\' ? folder : folder + "\\";
    WIN32_FIND_DATAA data {};
    const UniqueFind find(FindFirstFileA((prefix + "*").c_str(), &data));
    for (bool more = static_cast<bool>(find); more; more = FindNextFileA(find.get(), &data) != FALSE)
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && EndsWithSuffix(data.cFileName))
            found.push_back(prefix + data.cFileName);
    return found;
}
