#pragma once
// The waves that the flow cells carry: the eight fields at the older and the newer coupling
// time, and the same fields at the current time with the wave length and the near-bed orbital
// velocity derived from them. One entry per cell, ghost cells included.
#include "common/array.hpp"

namespace quenlo2d {

// The eight fields of one coupling time.
struct WaveFields {
  quenlo::Array<float> Whgt;                // wave height, m
  quenlo::Array<float> Wper;                // period, s
  quenlo::Array<float> Wbrk;                // breaking index, 0..1
  quenlo::Array<float> wavediss;            // breaking dissipation, W/m^2 (positive when losing)
  quenlo::Array<float> wavestrx, wavestry;  // wave forcing along the flow axes, m^2/s^2
  quenlo::Array<float> Wunitx, Wunity;      // unit vector of the direction, flow frame

  void resize(int n) {
    for (quenlo::Array<float>* a :
         {&Whgt, &Wper, &Wbrk, &wavediss, &wavestrx, &wavestry, &Wunitx, &Wunity})
      a->resize(n, 0.0f);
    Wper.fill(1.0f);
  }
};

struct CellWaves {
  WaveFields older, newer;  // at the previous and the next coupling time
  WaveFields now;           // at the current time: limited by the depth, ramped, 0 forcing if dry
  quenlo::Array<float> wavangle;       // direction in the flow frame, rad
  quenlo::Array<float> Wlen;           // wave length, m
  quenlo::Array<float> Worb;           // near-bed orbital velocity, m/s
  quenlo::Array<int> wet_since_steer;  // 1 where the cell was wet since the last wave run
  bool allocated() const { return Wlen.size() > 0; }
};

}  // namespace quenlo2d
