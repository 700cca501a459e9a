// The registry: a small text file of keys and values (HostSettings::registryFile), read on every key
// opened. Its lines are "[key path]" (a key under HKEY_LOCAL_MACHINE, backslash-separated) and
// "Name=value" (a string value of the key above); names compare without regard to case. An
// application's key that the file does not hold still opens: in it "InstallDir" is the game's data
// folder and "SaveDir" the per-user data folder. The system's own keys ("Software\Microsoft\...",
// "Security\...", "System\...") open only when the file holds them.
#pragma once

#include "host/win_types.h"

struct HostRegistryKey;
using HKEY = HostRegistryKey*;
using REGSAM = DWORD;

// The one root the program uses; a fixed handle value that is never freed.
inline const HKEY HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000002u));

constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_INVALID_PARAMETER = 87;
constexpr LONG ERROR_MORE_DATA = 234;
constexpr DWORD REG_SZ = 1;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

LONG RegOpenKeyEx(HKEY parent, const QXChar* subKey, DWORD options, REGSAM access, HKEY* result);
// Reads a string value as 16-bit text with its terminator. size is the buffer's size in bytes on entry
// and the bytes the value needs on return; a buffer too small gives ERROR_MORE_DATA.
LONG RegQueryValueEx(HKEY key, const QXChar* name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);
LONG RegCloseKey(HKEY key);

// The two folders the registry answers when it holds no value. Where the file names another folder than
// a host setting does, the file's is used and stderr says so, once a run.
QXString HostDefaultInstallDir();
QXString HostDefaultSaveDir();
void HostResetRegistry();
