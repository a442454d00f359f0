// Files and folders a run makes and must not leave behind, and files of the user's it must
// give back their content, also when it is stopped by a signal (Ctrl-C, kill, a closed
// pipe on the standard output).
#pragma once

#include <cstddef>
#include <string>

// Starts cleaning up on SIGINT, SIGTERM, SIGHUP and SIGPIPE: the paths registered at that
// moment are removed or restored, newest first, and the process then ends by the same
// signal.
void installLeftoverCleanup();

// Registers a file (removed with unlink) or an empty folder (removed with rmdir); the
// number is the path's slot, -1 when the table is full.
int addLeftover(const std::string& path, bool folder);
// Registers a file to be written back with `size` bytes at `content`, which the caller
// keeps unchanged until it drops the slot; the slot's number, or -1.
int addRestore(const std::string& path, const char* content, size_t size);
// The path no longer needs removing (it was renamed, or already removed).
void dropLeftover(int slot);
