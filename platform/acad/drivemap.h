// Windows drive paths on this platform.
//
// Files the host and its applications name by a Windows drive path
// ("C:\Program Files\...") live under a folder that plays the drives:
// <drive root>/C/Program Files/... . Any other path is used as it stands.
#pragma once

#include <string>

// The local file name for a path as the host's applications write it. A drive path
// with no drive root configured maps to an empty name, which no file open accepts.
std::string hostFilePath(const char* path);
std::string hostFilePath(const wchar_t* path);

// The folder that plays the drives. Empty until set; the environment variable
// KV_DRIVE_ROOT gives the starting value.
void setHostDriveRoot(const std::string& folder);
std::string hostDriveRoot();
