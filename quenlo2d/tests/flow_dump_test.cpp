// The dump of a breaking solution carries the waves on the cells when the run has waves, under
// names of its own.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "flow_case.hpp"
#include "output/global_output.hpp"

namespace quenlo2d {
namespace {

// The number of records of a dataset (0 when it is missing) and, for a scalar, the last one.
std::vector<float> read_last_record(const std::string& file, const std::string& path, int cells,
                                    int* records, bool scalar = true) {
  VxScopedFile f;
  EXPECT_GT(VX_OPEN_FILE(file, true, f.reset()), 0);
  VxScopedGroup d;
  *records = 0;
  if (VX_OPEN_GROUP(f.id(), path, d.reset()) < 0) return {};
  EXPECT_GE(VX_GET_DATASET_NUM_TIMES(d.id(), *records), 0);
  if (!scalar) return {};
  std::vector<float> values(static_cast<std::size_t>(cells));
  EXPECT_GE(VX_READ_SCALAR_VALUES_TIMESTEP(d.id(), *records, cells, values), 0);
  return values;
}

TEST(FlowDump, WritesTheWavesOnlyWithWaves) {
  testing::FlowCase run(testing::layout_tel(testing::Layout{}), "HYDRO_TIMESTEP 60\n");
  Model& m = run.model;
  const int n = m.grid.num_cells;
  CellWaves waves;
  waves.now.resize(n);
  for (int i = 1; i <= n; ++i) {
    waves.now.Whgt(i) = 0.5f;
    waves.now.Wper(i) = 8.0f;
    waves.now.wavestrx(i) = 3.0f;
    waves.now.wavestry(i) = -4.0f;
  }
  const std::string file = (run.folder.path() / "dump.h5").string();
  const DatasetTarget target{file, "Simulation/", false, 0.0};
  OutputBuffers buffers;
  for (bool wave_active : {false, true}) {
    OutputFields fields{m.grid, m.flow, m.forcing, m.forcing_switches, false, {}, {}};
    fields.waves = &waves;
    WRITE_DEBUG_DATASETS(fields, target, 3.0, wave_active, buffers);
    int records = 0;
    read_last_record(file, "Simulation/Wave_Height_Debug", 60, &records);
    EXPECT_EQ(records, wave_active ? 1 : 0);
  }
  int records = 0;
  const auto magnitude = read_last_record(file, "Simulation/Wave_Rad_Str_Mag_Debug", 60, &records);
  ASSERT_EQ(magnitude.size(), 60u);
  EXPECT_FLOAT_EQ(magnitude[7], 5.0f);
  read_last_record(file, "Simulation/Wave_Period_Debug", 60, &records);
  EXPECT_EQ(records, 1);
  read_last_record(file, "Simulation/Wave_Height_Vec_Debug", 60, &records, false);
  EXPECT_EQ(records, 1);
  read_last_record(file, "Simulation/Wave_Height_Vec", 60, &records, false);
  EXPECT_EQ(records, 0);  // the real results are left alone
  read_last_record(file, "Simulation/Depth_Debug", 60, &records);
  EXPECT_EQ(records, 2);
}

}  // namespace
}  // namespace quenlo2d
