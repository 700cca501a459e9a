// Files under 16-bit path names. Paths use the handheld's backslash separators; at this boundary they
// become UTF-8 with '/'. Like the handheld's file system, an existing file is found without regard to
// the case of its name.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "base/qx_types.h"

// The desktop form of a 16-bit path: UTF-8 with '/' separators.
std::string HostNativePath(const QXString& path);

// Opens a file like fopen ("rb", "wb", ...); an existing file is matched without regard to case.
std::FILE* HostFileOpen(const QXString& path, const char* mode);
bool HostFileExists(const QXString& path);
bool HostDirectoryExists(const QXString& path);
// Removes a file; false when it does not exist or cannot be removed.
bool HostDeleteFile(const QXString& path);
// Creates one folder; false when it cannot be made, also when it exists already.
bool HostCreateDirectory(const QXString& path);

// Reads the whole file; false when it cannot be opened or read.
bool HostReadFile(const QXString& path, std::vector<u8>& bytes);
// Replaces the whole file with the given bytes so that a failure at any point leaves the old file as it
// was: the bytes go to a temporary file in the same folder, are flushed to storage and the temporary
// file is then renamed over the old one. True when the new file is in place.
bool HostReplaceFile(const QXString& path, const void* data, size_t size);

// Gives a file (found whatever the case of its name) another name; false, with the reason kept, when
// it cannot be renamed or another file has that name already.
bool HostRenameFile(const QXString& from, const QXString& to);
// Renames the file to the first free name of path + suffix, path + suffix + "-2", ... and answers that
// name; empty when it could not be moved.
QXString HostMoveAside(const QXString& path, const QXString& suffix);
// Writes a copy of the file under the name HostMoveAside would give it and answers that name; the file
// itself stays. Empty when no copy could be written.
QXString HostCopyAside(const QXString& path, const QXString& suffix);
// The system's reason for the last failure of the functions above that change files, such as
// "Permission denied".
std::string HostLastFileError();
// Its errno value; 0 before any failure.
int HostLastFileErrno();
// Deletes the temporary files that a replacement of a database (*.pdb), or the writing of a copy kept
// beside one (*.pdb.damaged, ...), left in the folder when the process was killed during it.
void HostRemoveStaleReplacements(const QXString& folder);

// False, with the system's reason kept for HostLastFileError, when the folder is there but the system
// will not let it be listed; a folder that is not there holds nothing and is readable.
bool HostFolderReadable(const QXString& folder);
// The names (without folder) of the files in a folder whose names match a pattern of '*' and '?',
// compared without regard to case, in name order so that every run lists them alike.
std::vector<QXString> HostListFiles(const QXString& folder, const QXString& pattern);

// Test hook: the next count replacements fail while writing, after the temporary file was begun.
void HostFilesFailNextReplace(int count);
// Test hook: the process ends at once, as a kill ends it, at that step (from 1) of the file changes to
// come: of each replacement, its temporary file begun, half its bytes written, all of them, their
// flush and the rename over the old file; of each move aside, the rename. 0: none.
void HostFilesEndProcessAt(int step);
