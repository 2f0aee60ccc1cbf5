// Security descriptors that grant Administrators and SYSTEM alone, for what the program keeps from
// everyone else (the log key, the folder of the files an install replaces), and the check that
// what the system holds is still one of them.
#pragma once

#include "platform/UniqueHandle.h"
#include "platform/win32.h"

struct LocalTraits {
    using Handle = HLOCAL;
    static Handle Invalid() { return nullptr; }
    static void Close(Handle memory) { (void)LocalFree(memory); }
};
using UniqueLocal = UniqueHandle<LocalTraits>;

// The descriptor an SDDL text describes; empty, with the last error set, when it cannot be made.
UniqueLocal SecurityFromText(const char* sddl);

// Whether descriptor's DACL is there, protected (nothing inherited from a parent), and grants
// Administrators and SYSTEM alone; denials grant nothing and are allowed.
bool GrantsAdministratorsAlone(PSECURITY_DESCRIPTOR descriptor);

// Whether descriptor's DACL is there and grants Administrators, SYSTEM and the account this
// process runs as alone, none of it inherited. Wine keeps no DACL of a folder: it shows the
// folder's host modes as grants to SYSTEM and its own user, and this reads those as they are.
bool GrantsAdministratorsAndSelfAlone(PSECURITY_DESCRIPTOR descriptor);
