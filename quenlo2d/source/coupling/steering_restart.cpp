#include "coupling/steering_restart.hpp"

#include "coupling/steering_step.hpp"

namespace quenlo2d {

namespace {

// The eight fields of a wave state, in one order.
template <class W>
auto fields_of(W& w) {
  return std::array{&w.Whgt,     &w.Wper,     &w.Wbrk,   &w.wavediss,
                    &w.wavestrx, &w.wavestry, &w.Wunitx, &w.Wunity};
}

// The active cells of `from` into `to`; each ghost cell takes the value of its boundary cell.
void take_cells(const CellGrid& grid, const quenlo::Array<float>& from, quenlo::Array<float>& to) {
  for (int c = 1; c <= grid.num_active_cells; ++c) to(c) = from(c);
  for (int g = grid.num_active_cells + 1; g <= grid.num_cells; ++g) {
    const int p = grid.parent(g);
    if (p >= 1 && p <= grid.num_active_cells) to(g) = from(p);
  }
}

void take_state(const CellGrid& grid, const WaveFields& from, WaveFields& to) {
  const auto a = fields_of(from);
  const auto b = fields_of(to);
  for (std::size_t k = 0; k < a.size(); ++k) take_cells(grid, *a[k], *b[k]);
}

// The ghost cells' fields of the three states and the present angle, in the order of
// `ghost_waves`.
template <class W, class A>
auto ghost_fields(W& waves, A& angle) {
  std::vector<decltype(&angle)> all;
  for (auto* state : {&waves.older, &waves.newer, &waves.now})
    for (auto* f : fields_of(*state)) all.push_back(f);
  all.push_back(&angle);
  return all;
}

}  // namespace

void SteeringRestart::resize(int n) {
  for (WaveFields* w : {&older, &newer, &now}) w->resize(n);
  wave_angle.resize(n, 0.0f);
  wave_length.resize(n, 1.0f);
  orbital_velocity.resize(n, 0.0f);
  wet_since_wave_run.resize(n, 0.0f);
}

SteeringRestart kept_steering(const CellGrid& grid, const CellWaves& waves,
                              const Coupling& coupling, int steering_cycle, bool sediment_on) {
  SteeringRestart kept;
  for (int g = grid.num_active_cells + 1; g <= grid.num_cells; ++g)
    for (const quenlo::Array<float>* f : ghost_fields(waves, waves.wavangle))
      kept.ghost_waves.push_back((*f)(g));
  kept.older = waves.older;
  kept.newer = waves.newer;
  kept.now = waves.now;
  kept.wave_angle = waves.wavangle;
  kept.wave_length = waves.Wlen;
  kept.orbital_velocity = waves.Worb;
  const quenlo::Array<int>& wet = waves.wet_since_steer;
  kept.wet_since_wave_run.resize(wet.size(), 0.0f);
  for (int c = 1; c <= wet.size(); ++c) kept.wet_since_wave_run(c) = static_cast<float>(wet(c));
  if (sediment_on) kept.still_depth = coupling.wave.input.still_depth;
  kept.clock = coupling.clock;
  kept.steering_cycle = steering_cycle;
  kept.newer_found = kept.between_found = true;
  return kept;
}

void restore_steering(const CellGrid& grid, const SteeringRestart& kept, bool sediment_on,
                      CellWaves& waves, Coupling& coupling) {
  take_state(grid, kept.newer, waves.newer);
  take_state(grid, kept.between_found ? kept.older : kept.newer, waves.older);
  if (kept.between_found) {
    take_state(grid, kept.now, waves.now);
    take_cells(grid, kept.wave_angle, waves.wavangle);
    coupling.clock = kept.clock;
    const auto ghosts = static_cast<std::size_t>(grid.num_cells - grid.num_active_cells);
    if (kept.ghost_waves.size() == ghosts * kGhostWaveValues) {
      std::size_t k = 0;
      for (int g = grid.num_active_cells + 1; g <= grid.num_cells; ++g)
        for (quenlo::Array<float>* f : ghost_fields(waves, waves.wavangle))
          (*f)(g) = kept.ghost_waves[k++];
    }
  }
  // The ghosts keep the wave length and orbital velocity of the allocation, as the steps leave
  // them.
  for (int c = 1; c <= grid.num_active_cells; ++c) {
    waves.Wlen(c) = kept.wave_length(c);
    waves.Worb(c) = kept.orbital_velocity(c);
  }
  if (!sediment_on) return;
  for (int c = 1; c <= grid.num_active_cells; ++c)
    waves.wet_since_steer(c) = kept.wet_since_wave_run(c) > 0.5f ? 1 : 0;
  // The wave grid's depths as the moved bed had left them; a file without them keeps the wave
  // model's own.
  quenlo::Array2<float>& still = coupling.wave.input.still_depth;
  if (kept.still_depth.size1() == still.size1() && kept.still_depth.size2() == still.size2())
    still = kept.still_depth;
}

}  // namespace quenlo2d
