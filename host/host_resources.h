// The executable's own resources, compiled into the program: the string table, menu bars, accelerator
// tables and resources of other types (by four-character type and id).
#pragma once

#include <span>
#include <vector>

#include "host/win_types.h"

struct HostStringResource {
  u16 id;
  const QXChar* text;
};

struct HostMenuBarKey {
  u16 stringId;  // the key's text
  u16 command;   // sent as WM_COMMAND
};
struct HostMenuBarResource {
  u16 id;
  std::vector<HostMenuBarKey> keys;
};

constexpr BYTE FVIRTKEY = 0x01;
struct ACCEL {
  BYTE fVirt;
  WORD key;
  WORD cmd;
};
struct HostAcceleratorResource {
  u16 id;
  std::vector<ACCEL> entries;
};
using HACCEL = const HostAcceleratorResource*;

struct HostResource {
  u32 type;  // four-character code, first character in the high byte
  u16 id;
  std::span<const u8> bytes;
};

// The tables (host_resource_table.cpp); each kind of resource is one list there.
const std::vector<HostStringResource>& HostStringTable();
const std::vector<HostMenuBarResource>& HostMenuBarTable();
const std::vector<HostAcceleratorResource>& HostAcceleratorTable();
const std::vector<HostResource>& HostResourceTable();

// Copies the string into the buffer (cut to capacity - 1 characters, always terminated) and answers the
// characters copied; 0 when the table has no such string.
int LoadString(HINSTANCE instance, UINT id, QXChar* buffer, int capacity);
// The string itself, or null.
const QXChar* HostFindString(u16 id);
const HostMenuBarResource* HostFindMenuBar(u16 id);
// A resource of another type, or null.
const HostResource* HostFindResource(u32 type, u16 id);

HACCEL LoadAccelerators(HINSTANCE instance, UINT id);
// A WM_KEYDOWN of an accelerator key becomes that WM_COMMAND, sent to the window; TRUE when it did.
int TranslateAccelerator(HWND window, HACCEL table, MSG* msg);
