#pragma once

#include <QStringList>

// The shaders and surface properties the window offers in its drop-down
// boxes. They are only an offer: any other text may be typed.
QStringList ShaderNames();
QStringList SurfacePropertyNames();
