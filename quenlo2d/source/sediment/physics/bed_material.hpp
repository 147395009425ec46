#pragma once
// The grain-size make-up of a graded bed: class limits, log-normal fractions, characteristic
// diameters from fractions, and the hiding and exposure of each class among the others.
#include <span>

#include "common/array.hpp"

namespace quenlo2d {

// Inverse error function by the closed form of Winitzki (2008), a = 0.140012; accurate to a
// few parts in a thousand, which is all a class range needs.
float inverse_erf(float x);

// Class limits that span the log-normal beds around the finest and the coarsest median (mm):
// from the 0.1 % quantile of the finest, at least 0.05 mm, to the 98 % quantile of the coarsest,
// equally spaced in the logarithm so that the class diameters fall on both ends.
quenlo::Array<float> class_limits_from_d50_range(float d50_min, float d50_max, float sigma_g,
                                                 int nsed);

// The fractions of a log-normal bed around the median d50 with geometric standard deviation
// sigma, each the density at the class diameter times the class width, floored at 1e-20 and
// normalised. A spread of 1 or less has no width and is taken as 1.1.
void lognormal_fractions(float d50, float sigma, std::span<const float> diameter,
                         std::span<const float> limits, std::span<float> fractions);

// The diameter below which the given share of the bed lies, interpolated between the class
// limits in the logarithm (log_limits = ln of the limits).
float percentile_diameter(std::span<const float> fractions, std::span<const float> limits,
                          std::span<const float> log_limits, float share);

// Hiding and exposure of class k in a mixture (Wu, Wang and Jia 2000): the ratio of the chance
// that class k is hidden behind coarser grains to the chance that it is exposed before finer
// ones, to the power m.
float hiding_exposure_mixture(std::span<const float> fractions, std::span<const float> diameter,
                              int k, float m);

// Hiding of a single transported size d among a bed of median d50: (d50/d)^m.
float hiding_exposure_median(float d50, float d, float m);

// Hiding of a tracer class of diameter d1 and bed fraction p in a bed of median d50, within
// [0.1, 10].
float hiding_exposure_tracer(float p, float d1, float d50, float m);

}  // namespace quenlo2d
