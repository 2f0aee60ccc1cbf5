// A backup copy an install was making when it was stopped: never named by its log, but left in
// the backup folder under a temporary name of its own.
#pragma once

#include <string>
#include <vector>

// Every file in folder named as such a temporary (a drive or share path; none for any other, or
// for an empty one). Undo names them and leaves them: nothing in the log says which one, if any,
// the install made, and a file of that name may be someone else's.
std::vector<std::string> LeftoverCopies(const std::string& folder);
