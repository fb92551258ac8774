#pragma once

// Judging the trials of the path ordering. A trial (lo, hi) names four order positions with the
// start points A, B, C, D at lo, lo + 1, hi and hi + 1; it is accepted when
// |A - B|^2 + |C - D|^2 > |A - C|^2 + |B - D|^2, in single precision with each square taken as
// dx dx + dy dy. A point is one word: x in the low half, y in the high half.

#include "drand48stream.h"

#include <cstdint>

// The first accepted one of trials[0, count), or -1. Every kernel gives the same answer; the
// kernel must be supported.
long firstAcceptedTrial(Drand48Stream::Kernel kernel, const uint64_t *points, const Trial *trials,
                        long count);

// The first accepted one of the count trials drawn over n paths from state x (the state before
// the first draw), or -1: the trials of Drand48Stream::drawTrials, judged as firstAcceptedTrial.
long firstAcceptedDrawn(Drand48Stream::Kernel kernel, const uint64_t *points, uint64_t x, int n, long count);

// The same with the point at position k taken as points[index[k]]; only where
// judgesThroughIndex(kernel).
bool judgesThroughIndex(Drand48Stream::Kernel kernel);
long firstAcceptedDrawnThrough(Drand48Stream::Kernel kernel, const uint32_t *index, const uint64_t *points,
                               uint64_t x, int n, long count);

uint64_t packPoint(float x, float y);
