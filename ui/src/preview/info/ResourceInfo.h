#pragma once

#include <QString>
#include <QStringList>

namespace vtf {
struct Texture;
}

// What the resources of a texture file (7.3 on) say, for the window.

// One line for each entry of the resource table, in its order: "CRC:
// 0x1A2B3C4D", "LOD: U 3, V 5", "KVD: 22 bytes of text"; an entry without a
// meaning here by its tag, flags and value. Plain text.
QStringList ResourceLines(const vtf::Texture& texture);

// The KVD resource's text, for a text box; empty without one. A long text is
// cut at kMaxShownKeyValues bytes, with a last line that says so, so that a
// hostile file cannot make a text box hold up the GUI thread.
QString KeyValuesText(const vtf::Texture& texture);

constexpr qsizetype kMaxShownKeyValues = 256 * 1024;
