/*
 * Writes one time step of roller results from the 1-based wave-grid arrays to the wave model's
 * Vexa file. The fields are first flattened into plain vectors, three scalars and one vector with
 * interleaved components. The file and its group are then opened, or created when opening fails,
 * and the four datasets are appended with one shared time and one shared set of attributes. A
 * failed create or close is a fatal error.
 */
#include <cmath>
#include <vector>

#include "common/error.hpp"
#include "common/log.hpp"
#include "common/paths.hpp"
#include "coupling/roller.hpp"
#include "vexa/vexa.hpp"
#include "wave/output/wave_vexa.hpp"

namespace quenlo2d {

namespace log = quenlo::log;

void WRITE_ROLLER_OUTPUT(const RollerOutput& output, const WaveGridCoupling& c,
                         const Array2<float>& energy, const Array2<float>& stress_x,
                         const Array2<float>& stress_y) {
  const int ni = c.ni, nj = c.nj, n = ni * nj;
  std::vector<float> half_energy(static_cast<std::size_t>(n)), magnitude(half_energy.size()),
      dissipation(half_energy.size()), stress(2 * half_energy.size());
  std::size_t k = 0;
  // The index i runs fastest, so k = (j - 1) * ni + (i - 1): with ni = 4, cell (2, 3) lands at k =
  // 9 and its stress components at 18 and 19.
  for (int j = 1; j <= nj; ++j)
    for (int i = 1; i <= ni; ++i, ++k) {
      const float sx = stress_x(i, j), sy = stress_y(i, j);
      half_energy[k] = 0.5f * energy(i, j);
      magnitude[k] = std::sqrt(sx * sx + sy * sy);
      dissipation[k] = c.wdiss_wg(i, j);
      stress[2 * k] = sx;
      stress[2 * k + 1] = sy;
    }
  // In hours, with the first cycle on the start itself: at an interval of 10800 s, cycle 3 lies 2
  // * 10800 / 3600 = 6 h after start_hours.
  const double time = output.start_hours +
                      static_cast<double>(static_cast<float>(output.steering_cycle - 1) *
                                          static_cast<float>(output.steering_interval) / 3600.0f);
  const std::string file_name = quenlo::to_path(output.wave_out_file).string();
  VxScopedFile file;
  if (VX_OPEN_FILE(file_name, false, file.reset()) < 0) {
    const int status = VX_CREATE_FILE(file_name, false, file.reset());
    log::console("");
    if (status < 0) quenlo::fatal_error(" ERROR CREATING VEXA FILE " + output.wave_out_file);
    log::console(" BINARY FILE CREATED: " + output.wave_out_file);
  }
  VxScopedGroup group;
  if (VX_OPEN_GROUP(file.id(), "Dataset", group.reset()) < 0 &&
      VX_CREATE_GENERIC_GROUP(file.id(), "Dataset", group.reset()) < 0)
    quenlo::fatal_error(" COULD NOT CREATE DATASET - Dataset");
  quenlo::wave::WaveDatasetAttributes attributes;
  attributes.location_i = 3;
  attributes.location_j = 4;
  attributes.reference_time = output.reference_time;
  attributes.reference_time_on_creation = true;
  attributes.only_later = output.only_later;
  quenlo::wave::append_wave_dataset(group.id(), "Roller_Energy", false, time, half_energy, n,
                                    attributes);
  quenlo::wave::append_wave_dataset(group.id(), "Roller_Stress_Mag", false, time, magnitude, n,
                                    attributes);
  quenlo::wave::append_wave_dataset(group.id(), "Dissipation", false, time, dissipation, n,
                                    attributes);
  quenlo::wave::append_wave_dataset(group.id(), "Roller_Stress", true, time, stress, n, attributes);
  // Closed explicitly so that a failing close is noticed, the group before the file that holds it.
  if (group.close() < 0 || file.close() < 0)
    quenlo::fatal_error(" ERROR: could not close " + output.wave_out_file);
}

}  // namespace quenlo2d
