// Writes "qMNU" menu resources: the 26-byte soft-key record of kind 0, and the list record of kinds
// 1 to 4 (colours, fonts, frame, arrows and 10-byte items), big-endian.
#pragma once

#include <vector>

#include "base/qx_types.h"

struct SoftKeyDesc {
  u16 caption = QX_NONE;
  u16 command = QX_NONE;
  u8 flags = 0;  // 0x02: the key opens the sub-menu named by command
  u16 pressedPicture = QX_NONE;
  u8 pressedAlpha = 255;
  u16 picture = QX_NONE;
  u8 alpha = 255;
};

std::vector<u8> WriteSoftKeyMenu(u8 placement, u16 font, const SoftKeyDesc& left, const SoftKeyDesc& right);

struct MenuItemDesc {
  u16 id = 0;
  u16 caption = QX_NONE;
  u16 flags = 0;
  u16 secondIcon = QX_NONE;
  u16 icon = QX_NONE;
};

struct MenuListDesc {
  u8 kind = 2;
  u8 placement = 0;
  u8 alpha[3] = {255, 255, 255};
  u8 colour[3][3] = {{0, 0, 0}, {255, 255, 255}, {128, 128, 128}};
  u16 itemFont = QX_NONE;
  u8 itemAlpha = 255;
  u16 disabledFont = QX_NONE;
  u8 disabledAlpha = 255;
  u16 frame[8] = {QX_NONE, QX_NONE, QX_NONE, QX_NONE, QX_NONE, QX_NONE, QX_NONE, QX_NONE};
  u8 frameAlpha = 255;
  u16 arrows[2] = {QX_NONE, QX_NONE};
  std::vector<MenuItemDesc> items;
};

std::vector<u8> WriteMenuResource(const MenuListDesc& menu);
