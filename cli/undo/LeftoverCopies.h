// A backup copy an install was making when it was stopped: never named by its log, but left in
// the backup folder under a temporary name of its own.
#pragma once

#include "platform/MachineChanges.h"

#include <string>

// Removes, through machine, every such temporary in folder (a drive or share path; nothing for
// any other, or for an empty one); returns how many it removed.
unsigned RemoveLeftoverCopies(MachineChanges& machine, const std::string& folder);
