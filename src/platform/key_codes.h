/*
 * Names the integer codes that keyboard keys and gamepad inputs are compared against, in one
 * space: keys keep their scan code and pad inputs take a run of their own above every key code
 * listed.
 */
#pragma once

// The key codes of the game: set-1 keyboard scan codes (extended keys with 0x80 added) and the
// codes the gamepad buttons produce.
#include <cstdint>

namespace zv {

constexpr int32_t kKeyEscape = 0x01;
constexpr int32_t kKey1 = 0x02;  // the digits run 1..9, 0 up to 0x0B
constexpr int32_t kKey0 = 0x0B;
constexpr int32_t kKeyMinus = 0x0C;
constexpr int32_t kKeyEquals = 0x0D;
constexpr int32_t kKeyBackspace = 0x0E;
constexpr int32_t kKeyTab = 0x0F;
constexpr int32_t kKeyQ = 0x10;
constexpr int32_t kKeyW = 0x11;
constexpr int32_t kKeyE = 0x12;
constexpr int32_t kKeyR = 0x13;
constexpr int32_t kKeyT = 0x14;
constexpr int32_t kKeyY = 0x15;
constexpr int32_t kKeyU = 0x16;
constexpr int32_t kKeyI = 0x17;
constexpr int32_t kKeyO = 0x18;
constexpr int32_t kKeyP = 0x19;
// 0x1A and 0x1B, between P and Return, have no name here; the gaps at 0x29, 0x2B and 0x33 below
// are likewise left out.
constexpr int32_t kKeyReturn = 0x1C;
constexpr int32_t kKeyLeftControl = 0x1D;
constexpr int32_t kKeyA = 0x1E;
constexpr int32_t kKeyS = 0x1F;
constexpr int32_t kKeyD = 0x20;
constexpr int32_t kKeyF = 0x21;
constexpr int32_t kKeyG = 0x22;
constexpr int32_t kKeyH = 0x23;
constexpr int32_t kKeyJ = 0x24;
constexpr int32_t kKeyK = 0x25;
constexpr int32_t kKeyL = 0x26;
constexpr int32_t kKeySemicolon = 0x27;
constexpr int32_t kKeyApostrophe = 0x28;
constexpr int32_t kKeyLeftShift = 0x2A;
constexpr int32_t kKeyZ = 0x2C;
constexpr int32_t kKeyX = 0x2D;
constexpr int32_t kKeyC = 0x2E;
constexpr int32_t kKeyV = 0x2F;
constexpr int32_t kKeyB = 0x30;
constexpr int32_t kKeyN = 0x31;
constexpr int32_t kKeyM = 0x32;
constexpr int32_t kKeyPeriod = 0x34;
constexpr int32_t kKeySlash = 0x35;
constexpr int32_t kKeyRightShift = 0x36;
constexpr int32_t kKeyLeftAlt = 0x38;
constexpr int32_t kKeySpace = 0x39;
constexpr int32_t kKeyF1 = 0x3B;  // F1..F10 run up to 0x44
constexpr int32_t kKeyF10 = 0x44;
// Keypad minus and plus sit in the main table, without the 0x80 bit.
constexpr int32_t kKeyPadMinus = 0x4A;
constexpr int32_t kKeyPadPlus = 0x4E;
constexpr int32_t kKeyF11 = 0x57;
constexpr int32_t kKeyF12 = 0x58;
// Extended keys differ from a base key only in the 0x80 bit: Pad Enter 0x9C is Return's 0x1C plus
// 0x80, and Right Alt 0xB8 is Left Alt's 0x38 plus 0x80.
constexpr int32_t kKeyPadEnter = 0x9C;
constexpr int32_t kKeyRightAlt = 0xB8;
constexpr int32_t kKeyUp = 0xC8;
constexpr int32_t kKeyLeft = 0xCB;
constexpr int32_t kKeyRight = 0xCD;
// Down at 0xD0 is the highest key code here; the pad codes below run from 0xF0 to 0xFB, so no pad
// input equals a key.
constexpr int32_t kKeyDown = 0xD0;

// Gamepad buttons and directions.
constexpr int32_t kPadSouth = 0xF0;
constexpr int32_t kPadEast = 0xF1;
constexpr int32_t kPadWest = 0xF2;
constexpr int32_t kPadNorth = 0xF3;
constexpr int32_t kPadLeftShoulder = 0xF4;
constexpr int32_t kPadRightShoulder = 0xF5;
constexpr int32_t kPadLeftTrigger = 0xF6;
constexpr int32_t kPadRightTrigger = 0xF7;
constexpr int32_t kPadUp = 0xF8;
constexpr int32_t kPadDown = 0xF9;
constexpr int32_t kPadLeft = 0xFA;
constexpr int32_t kPadRight = 0xFB;

}  // namespace zv
