// Modal message boxes, shown by the backend (SDL's message box; answered by script when headless).
#pragma once

#include <string>

#include "host/win_types.h"

constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_TYPEMASK = 0xF;
constexpr UINT MB_ICONHAND = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONASTERISK = 0x40;
constexpr UINT MB_ICONMASK = 0xF0;
constexpr UINT MB_SETFOREGROUND = 0x10000;
constexpr UINT MB_TOPMOST = 0x40000;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

int MessageBox(HWND owner, const QXChar* text, const QXChar* caption, UINT flags);

// A problem the player should know of, as one line on stderr.
void HostReportProblem(const std::string& line);
// A start that failed, told to the player: the line on stderr and in a message box under the caption.
void HostReportStartFailure(const QXString& caption, const QXString& line);
