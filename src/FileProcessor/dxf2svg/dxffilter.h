#pragma once

#include <string>

// dxflib is not safe on hostile input in several entity readers we have no use for (splines,
// hatches, leaders, line types...), and it reads numbers it was never given as unset memory.
// Before a drawing reaches it, only the records that the adapters read are kept, empty numbers
// become 0, and every vertex of a lightweight polyline is written out in full, no more of them
// declared than given. A decimal comma in a number becomes a point.
namespace DxfFilter {

// The group text of a DXF drawing with only sections, layers, blocks and the entities that are
// drawn or printed. Reading stops at a group code that is no number.
std::string keepDrawable(const std::string &text);

// Reads a whole file; false when it cannot be opened.
bool readFile(const std::string &path, std::string *text);

} // namespace DxfFilter
