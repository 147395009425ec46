#pragma once
// The values that cards name inside model-data files: the cells of the tidal string and the wind
// curve. They are read once every card file is read, so that the order of the cards does not
// matter.

#include "state/settings.hpp"

namespace flowhs {

// Fatal when a named file, group or property cannot be read.
void READ_CARD_DATASETS(Settings& settings);

}  // namespace flowhs
