/*
 * Passes each block to the C stream stdout by its length, so that NUL bytes don't cut it short.
 */
#include "cmdinterp/BatchOutput.h"

#include <cstdio>

void StandardOutput::Write(const QByteArray& bytes)
{
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}
