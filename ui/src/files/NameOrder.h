#pragma once

#include <QtGlobal>

#include <span>
#include <vector>

// The order in which a case-insensitive file system lists file names: by
// their upper-case UTF-16 code units, so "Bricks.tga" and "bricks.txt" sit
// together and "wallb.tga" comes before "wall_n.tga" ('B' < '_'). Names that
// differ only in case keep a fixed order (by their own code units).
//
// `units` holds the names one after another, each ended by a 0 unit (no file
// name holds one), and after the last one kOrderPadding more 0 units;
// `starts` says where each name begins. Returns positions into `starts`, the
// one of the name that comes first first.
inline constexpr qsizetype kOrderPadding = 8;
std::vector<quint32> OrderIgnoringCase(const char16_t* units, std::span<const quint32> starts);
