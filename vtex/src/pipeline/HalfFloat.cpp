// FloatToHalf is vtf's (vtf/VtfDecode.h): pipeline/HalfFloat.h names it in vtex.
#include "pipeline/HalfFloat.h"
