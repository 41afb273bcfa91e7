// The fixed part of a dialog template in the test program's resources.
#pragma once

#include <cstdint>

#include "common/win32/windows_api.h"

namespace ql::test {

struct TemplateHeader {
  uint32_t style = 0;
  short cx = 0;
  short cy = 0;
  int items = 0;
};

// DIALOGEX layout: version 1, signature 0xFFFF, help id, extended style,
// style, item count, x, y, cx, cy.
inline TemplateHeader ReadTemplateHeader(int id) {
  TemplateHeader header;
  HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(5));  // RT_DIALOG
  if (found == nullptr) return header;
  const auto* bytes = static_cast<const uint8_t*>(LockResource(LoadResource(nullptr, found)));
  const auto word = [bytes](int offset) { return static_cast<uint16_t>(bytes[offset] | bytes[offset + 1] << 8); };
  if (word(0) != 1 || word(2) != 0xFFFF) return header;
  header.style = static_cast<uint32_t>(word(12)) | static_cast<uint32_t>(word(14)) << 16;
  header.items = word(16);
  header.cx = static_cast<short>(word(22));
  header.cy = static_cast<short>(word(24));
  return header;
}

}  // namespace ql::test
