#include "cli/undo/LeftoverCopies.h"

#include "cli/undo/PlainPath.h"
#include "platform/UniqueHandle.h"

#include <cstring>
#include <vector>

namespace {

bool EndsWithSuffix(const char* name)
{
    const std::size_t length = std::strlen(name);
    const std::size_t suffix = std::strlen(kKeptCopySuffix);
    if (length <= suffix)
        return false;
    for (std::size_t i = 0; i < suffix; ++i) {
        const char c = name[length - suffix + i];
        if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != kKeptCopySuffix[i])
            return false;
    }
    return true;
}

} // namespace

unsigned RemoveLeftoverCopies(MachineChanges& machine, const std::string& folder)
{
    if (folder.empty() || !WhyNotPlainPath(folder).empty())
        return 0;
    const std::string prefix = folder.back() == '\\' ? folder : folder + "\\";
    std::vector<std::string> found;
    WIN32_FIND_DATAA data {};
    const UniqueFind find(FindFirstFileA((prefix + "*").c_str(), &data));
    for (bool more = static_cast<bool>(find); more; more = FindNextFileA(find.get(), &data) != FALSE)
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && EndsWithSuffix(data.cFileName))
            found.push_back(prefix + data.cFileName);
    unsigned removed = 0;
    for (const std::string& path : found)
        removed += machine.RemoveFile(path) ? 1 : 0;
    return removed;
}
