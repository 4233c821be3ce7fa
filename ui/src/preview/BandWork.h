#pragma once

#include <functional>

// Runs work(first, end) over bands of `rows` rows, `grain` rows each (the
// last may be shorter), on threads of their own, kept apart from the pool
// that runs the preview's jobs (which wait here); returns when all are done.
void ForEachBand(int rows, int grain, const std::function<void(int first, int end)>& work);
