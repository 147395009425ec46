/*
 * Feeds card lines to the sediment card reader and checks the settings they leave behind. CardDeck
 * applies the defaults once, then sends each line through SED_CARDS into the same
 * SedimentSettings, so effects build up over successive reads. The expectations therefore depend
 * on card order, and a test takes a new deck where it needs untouched defaults. An unrecognised
 * card name only makes read return false, while refused values or class counts throw
 * quenlo::FatalError.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/error.hpp"
#include "sediment/sediment_cards.hpp"

namespace quenlo2d {
namespace {

struct CardDeck {
  SedimentSettings sed;
  // A dataset card that gives only a path ends up with this file name.
  std::string grid_file = "bay_grid.h5";
  std::string case_path;
  CardDeck() { SED_DEFAULTS(sed); }
  // Offers each line as one card; true when every card was a sediment card.
  bool read(const std::vector<std::string>& lines) {
    bool all = true;
    int number = 0;
    for (const std::string& line : lines) {
      Card card(quenlo::Record(quenlo::split_fields(line), {"bay.qlcards", ++number}), nullptr);
      SedCardTarget target{sed, grid_file, case_path};
      // The call stands before "&& all" so that short-circuiting cannot skip the cards after an
      // unrecognised one.
      all = SED_CARDS(card, target) && all;
    }
    return all;
  }
};

TEST(SedimentCards, DefaultsLeaveTransportOffWithTheDefaultModel) {
  CardDeck d;
  EXPECT_FALSE(d.sed.sediment_on);
  EXPECT_EQ(d.sed.sed_model, SedModel::net);
  EXPECT_EQ(d.sed.sed_formula, SedFormula::lund_varnok);
  EXPECT_EQ(d.sed.tlcf_method, TotalLoadCorrection::exponential);
  EXPECT_TRUE(d.sed.single_size_bed && d.sed.bedslope_on && d.sed.morph_during_ramp);
  EXPECT_EQ(d.sed.adapt_depth_factor_bed, 10.0f);
  d.sed.tracer_on = true;
  d.sed.inflow_rate = 3.0f;
  // SED_DEFAULTS is not a full reset: values set beforehand in tracer_on and inflow_rate must
  // survive it.
  SED_DEFAULTS(d.sed);
  EXPECT_TRUE(d.sed.tracer_on);
  EXPECT_EQ(d.sed.inflow_rate, 3.0f);
  CardDeck lower;
  // Card names are case-sensitive, so this one is not taken as a sediment card.
  EXPECT_FALSE(lower.read({"calc_sediment_transport ON"}));
}

TEST(SedimentCards, SwitchesFollowTheirOwnWords) {
  CardDeck d;
  // ONX turns transport on and the later OFF does not turn it off again. OFFSET does clear
  // morph_during_ramp, which starts out true.
  ASSERT_TRUE(d.read({"CALC_SEDIMENT_TRANSPORT ONX", "CALC_SEDIMENT_TRANSPORT OFF",
                      "USE_BEDSLOPE ONX", "USE_AVALANCHING ON", "CALC_MORPH_DURING_RAMP OFFSET"}));
  EXPECT_TRUE(d.sed.sediment_on);
  EXPECT_TRUE(d.sed.bedslope_on);
  EXPECT_TRUE(d.sed.avalanching_on);
  EXPECT_FALSE(d.sed.morph_during_ramp);
  // A coefficient this small switches the bed slope off as a side effect; a later USE_BEDSLOPE ON
  // brings it back.
  ASSERT_TRUE(d.read({"SLOPE_COEFFICIENT 5e-5"}));
  EXPECT_FALSE(d.sed.bedslope_on);
  ASSERT_TRUE(d.read({"USE_BEDSLOPE ON"}));
  EXPECT_TRUE(d.sed.bedslope_on);
}

TEST(SedimentCards, NamedOptionsMatchTheirTables) {
  CardDeck d;
  // This one card sets both the model and the formula, whereas TRANSPORT_FORMULA is checked for
  // the formula alone.
  d.read({"SED_TRAN_FORMULATION WATANABE"});
  EXPECT_EQ(d.sed.sed_model, SedModel::exner);
  EXPECT_EQ(d.sed.sed_formula, SedFormula::watanabe);
  d.read({"TRANSPORT_FORMULA SOULSBY", "TRANSPORT_FORMULA soulsby"});
  EXPECT_EQ(d.sed.sed_formula, SedFormula::soulsby);
  d.read({"NET_TRANSPORT_CAPACITY WU"});
  EXPECT_EQ(d.sed.sed_formula, SedFormula::wu);
  d.read({"SED_TRAN_FORMULATION LUND_VARNOK"});
  EXPECT_EQ(d.sed.sed_formula, SedFormula::van_rijn);
  // Giving a constant factor also selects the constant method, until a CONCENTRATION_PROFILE card
  // replaces it.
  d.read({"TOTAL_LOAD_CORR_FACTOR_CONSTANT 0.4"});
  EXPECT_EQ(d.sed.tlcf_method, TotalLoadCorrection::constant);
  d.read({"CONCENTRATION_PROFILE PARABOLIC"});
  EXPECT_EQ(d.sed.tlcf_method, TotalLoadCorrection::exponential);
  d.read({"CONCENTRATION_PROFILE VAN_RIJN"});
  EXPECT_EQ(d.sed.tlcf_method, TotalLoadCorrection::rouse);
  d.read({"SEDIMENT_INFLOW_BC CLEAR_WATER", "SEDIMENT_INFLOW_LOADING_FACTOR 0.5"});
  EXPECT_EQ(d.sed.inflow_loading, 0.5f);
  // NONE after CONSTANT leaves the earlier choice standing.
  d.read({"BED_LAYER_THICKNESS_INPUT CONSTANT", "BED_LAYER_THICKNESS_INPUT NONE"});
  EXPECT_EQ(d.sed.layer_thick_input, LayerInput::constant);
  EXPECT_FALSE(d.sed.single_size_bed);
}

TEST(SedimentCards, AdaptationLengthsChooseTheirMethods) {
  // Negative lengths act as method codes with some tolerance: -2.05 still selects the weighted
  // average, but -1.2 is too far from -1 and counts as a constant length.
  struct Case {
    const char* card;
    AdaptTotal method;
  } cases[] = {{"ADAPTATION_LENGTH_TOTAL -1", AdaptTotal::max_bed_susp_length},
               {"ADAPTATION_LENGTH_TOTAL -2.05", AdaptTotal::wght_avg_bed_susp_length},
               {"ADAPTATION_LENGTH_TOTAL -1.2", AdaptTotal::constant_length},
               {"ADAPTATION_TIME_TOTAL 3", AdaptTotal::constant_time}};
  for (const Case& c : cases) {
    CardDeck d;
    d.read({c.card});
    EXPECT_EQ(d.sed.adapt_method_total, c.method) << c.card;
  }
  CardDeck d;
  // The length keeps its negative sign, while the depth factor drops from its default of 10 to
  // 0.1, not to 0.05.
  d.read({"ADAPTATION_LENGTH_BED -0.05"});
  EXPECT_EQ(d.sed.adapt_length_bed, -0.05f);
  EXPECT_EQ(d.sed.adapt_depth_factor_bed, 0.1f);
  EXPECT_EQ(d.sed.adapt_method_bed, AdaptBed::constant_length);
}

TEST(SedimentCards, SizeClassesAndTheirLimits) {
  CardDeck d;
  // The first number is the count, and the diameters are sorted upward. Inner limits are geometric
  // means, such as sqrt(0.1 * 0.2) = 0.1414; the outer ones mirror them about the end diameters:
  // 0.1 * 0.1 / 0.1414 = 0.0707 and 0.5 * 0.5 / 0.3162 = 0.7906.
  d.read({"MULTIPLE_GRAIN_SIZES 3 0.5 0.1 0.2"});
  ASSERT_EQ(d.sed.nsed, 3);
  EXPECT_FLOAT_EQ(d.sed.grain_diameter(1), 0.1f);
  EXPECT_FLOAT_EQ(d.sed.grain_diameter(3), 0.5f);
  EXPECT_NEAR(d.sed.class_limits(1), 0.0707f, 1e-4);
  EXPECT_NEAR(d.sed.class_limits(2), std::sqrt(0.02f), 1e-6);
  EXPECT_NEAR(d.sed.class_limits(3), std::sqrt(0.1f), 1e-6);
  EXPECT_NEAR(d.sed.class_limits(4), 0.7906f, 1e-4);
  EXPECT_FALSE(d.sed.single_size_bed);

  CardDeck l;
  // Four limits bound three classes, and the middle diameter is sqrt(0.2 * 0.4) = 0.283.
  l.read({"SEDIMENT_SIZE_CLASS_LIMITS 4 0.1 0.2 0.4 0.8"});
  ASSERT_EQ(l.sed.nsed, 3);
  EXPECT_NEAR(l.sed.grain_diameter(2), std::sqrt(0.08f), 1e-6);

  CardDeck s;
  // The grain size is stored as a thousandth of the card's number, unlike the class diameters
  // above, and the deviation of 20 is capped at 10.
  s.read({"CONSTANT_GRAIN_SIZE 0.2", "SEDIMENT_STANDARD_DEVIATION 20"});
  EXPECT_FLOAT_EQ(s.sed.grain_diameter(1), 0.0002f);
  EXPECT_TRUE(s.sed.constant_grain_given);
  EXPECT_EQ(s.sed.sed_std_dev, 10.0f);

  CardDeck f;
  // Fractions alone set the class count but leave the bed marked as single-size.
  f.read({"SEDIMENT_SIZE_CLASS_FRACTIONS 4 1 1 1 1"});
  EXPECT_TRUE(f.sed.single_size_bed);
  EXPECT_EQ(f.sed.nsed, 4);
}

TEST(SedimentCards, DatasetsAndCellStrings) {
  CardDeck d;
  // CUSTOM_DATASET picks its target by the end of the path, yet its D50 does not displace the one
  // from D50_DATASET. Cell strings collect one path per card but share a single file name, so the
  // last file wins.
  d.read({"D50_DATASET Bay/Datasets/D50", "CUSTOM_DATASET other.h5 Bay/D84",
          "CUSTOM_DATASET other.h5 Bay/D50", "HARDBOTTOM_DATASET grid NONE",
          "SEDIMENT_FLUX_CELLSTRING a.h5 Strings/One", "SEDIMENT_FLUX_CELLSTRING b.h5 Strings/Two",
          "SEDIMENT_FLUX_CELLSTRING c.h5 Strings/Three"});
  EXPECT_EQ(d.sed.d50.file, "bay_grid.h5");
  EXPECT_EQ(d.sed.d50.path, "Bay/Datasets/D50");
  EXPECT_EQ(d.sed.d84.file, "other.h5");
  EXPECT_EQ(d.sed.d84.path, "Bay/D84");
  EXPECT_FALSE(d.sed.hard_bottom_on);
  EXPECT_EQ(d.sed.sed_inflow_count, 3);
  EXPECT_EQ(d.sed.sed_flux_paths[1], "Strings/Two");
  EXPECT_EQ(d.sed.sed_flux_file, "c.h5");
}

TEST(SedimentCards, InconsistentClassCountsStopTheRun) {
  CardDeck d;
  d.read({"SEDIMENT_SIZE_CLASS_NUMBER 5"});
  // Three diameters fall short of the five classes announced, but seven are accepted below and
  // raise the count to seven. With seven classes, a single fall velocity is then refused.
  EXPECT_THROW(d.read({"SEDIMENT_SIZE_CLASS_DIAMETERS 3 0.1 0.2 0.3"}), quenlo::FatalError);
  d.read({"SEDIMENT_SIZE_CLASS_DIAMETERS 7 0.1 0.2 0.3 0.4 0.5 0.6 0.7"});
  EXPECT_EQ(d.sed.nsed, 7);
  EXPECT_THROW(d.read({"SEDIMENT_FALL_VELOCITY 0.02"}), quenlo::FatalError);
  EXPECT_THROW(d.read({"SED_TRAN_FORMULATION A-D"}), quenlo::FatalError);
}

}  // namespace
}  // namespace quenlo2d
