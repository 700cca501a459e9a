// The peaks of a stream between its samples, as a true-peak meter or a resampler on the way to the
// sound card finds them: the stream interpolated at kHostTruePeakPoints points between two samples
// from kHostTruePeakReach samples on either side. Eight points rather than the meters' four, and a
// long reach, since a 22050 Hz stream carries tones up to near its top, where a short filter or a
// coarse grid would miss up to a decibel.
#pragma once

#include <cstddef>

#include "base/qx_types.h"

constexpr u32 kHostTruePeakPoints = 8;
constexpr u32 kHostTruePeakReach = 32;

// The highest level from samples[(kHostTruePeakReach - 1) x stride], itself included, to the next
// sample, of the 2 x kHostTruePeakReach samples that samples points at, stride apart.
double HostTruePeakFrom(const double* samples, size_t stride);
// The most the interpolation can raise a level: where every sample it reads stays within a level, no
// point between them passes that level times this.
double HostTruePeakMostRise();
