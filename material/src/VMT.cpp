#include "material/VMT.h"

void VMT::SetTextureTransform(int value)
{
    if (value != 1)
        return;
    // The first transform has two spaces before "translate"; materials made
    // with earlier versions carry it so, and it reads the same.
    transform1Set = QStringLiteral("center .5 .5 scale 1 1 rotate 0  translate 0 0");
    transform2Set = QStringLiteral("center .5 .5 scale 1 1 rotate 0 translate 0 0");
}
