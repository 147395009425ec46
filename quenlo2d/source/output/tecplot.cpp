/*
 * Builds the text of one Tecplot zone in memory and writes it out, as a snapshot or as a further
 * zone of a history file. Both routes share tecplot_block, which puts the variable names and zone
 * line first and then one run of values per variable. Optional fields appear when their pointers
 * are set.
 */
#include "output/tecplot.hpp"

#include <fmt/format.h>

#include "common/paths.hpp"

namespace quenlo2d {

namespace {

constexpr int kValuesPerLine = 10;

// Writes elements 1 to n. The last value ends its line too, so the next variable starts on a fresh
// one: n = 12 gives lines of 10 and 2.
template <typename T>
void values(fmt::memory_buffer& b, const quenlo::Array<T>& a, int n) {
  for (int i = 1; i <= n; ++i) {
    fmt::format_to(std::back_inserter(b), "{}{}", a(i),
                   i % kValuesPerLine == 0 || i == n ? "\n" : " ");
  }
}

}  // namespace

std::string tecplot_block(const TecplotFields& f, const std::string& zone_line, bool history) {
  const int n = f.grid.num_cells;
  fmt::memory_buffer b;
  auto line = [&](std::string_view text) { fmt::format_to(std::back_inserter(b), "{}\n", text); };
  line("title= \"QUENLO2D Results\"");
  line("variables = \"x\",\"y\",\"u\",\"v\",");
  line("\"uv\",\"h\",\"zs\",\"zb\",\"taub\",\"vis\",\"idry\"");
  if (f.salinity != nullptr) line(",\"sal\"");
  // The first pointer answers for all seven; the others are dereferenced below without a test.
  const bool waves = f.waves[0] != nullptr;
  if (waves) {
    line(history ? ",\"wavestrx\",\"wavestry\",  "
                   "\"waveh\",\"wavet\",\"waveob\",\"wavangle\",\"wavediss\""
                 : ",\"wavestrx\",\"wavestry\", "
                   "\"waveh\",\"wavet\",\"waveob\",\"waveangle\",\"wavediss\"");
  }
  if (f.wind_stress_x != nullptr) line(",\"tauwindx\",\"tauwindy\"");
  if (f.air_pressure != nullptr) line(",\"pressatm\"");
  line(zone_line);
  line(fmt::format("i = {}", n));
  const FlowState& w = f.flow;
  // The numbers carry no names, so this order and that of the optional fields must match the
  // variable list above.
  for (const quenlo::Array<float>* a :
       {&f.grid.cell_x, &f.grid.cell_y, &w.u, &w.v, &w.uv, &w.h, &w.eta, &w.zb, &w.taub, &w.vis}) {
    values(b, *a, n);
  }
  values(b, w.idry, n);
  if (f.salinity != nullptr) values(b, *f.salinity, n);
  if (waves) {
    for (const quenlo::Array<float>* a : f.waves) values(b, *a, n);
  }
  if (f.wind_stress_x != nullptr) {
    values(b, *f.wind_stress_x, n);
    values(b, *f.wind_stress_y, n);
  }
  if (f.air_pressure != nullptr) values(b, *f.air_pressure, n);
  return fmt::to_string(b);
}

void TECPLOT_SNAPSHOT(const TecplotFields& fields, const std::string& file) {
  quenlo::OutputFile out(quenlo::to_path(file));
  out.write(tecplot_block(fields, "zone f=block,", false));
  out.close();
}

void TECPLOT_HISTORY(const TecplotFields& fields, const std::string& file, double time,
                     TecplotHistory& history) {
  // Later calls write to the file already open and ignore the name.
  if (!history.file) history.file = std::make_unique<quenlo::OutputFile>(quenlo::to_path(file));
  const std::string zone = fmt::format("zone t=\"{}\",    f=block,", time / 3600.0);
  history.file->write(tecplot_block(fields, zone, true));
}

}  // namespace quenlo2d
