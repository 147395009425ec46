#pragma once
// The older ASCII input route of the flow model, chosen by an .flp control file, and the export
// of a card-route model into the files of that route.
#include <string>
#include <vector>

#include "run/model.hpp"
#include "state/card.hpp"

namespace quenlo2d {

// The defaults that the route relies on in place of the card reader's.
void ASCII_INPUT_DEFAULTS(Model& model);

// Reads the whole model from its ASCII files: names, cell counts, defaults, cell arrays, flow
// parameters, grid and boundary faces, connectivity, then the boundary forcing.
void READ_ASCII_MODEL(Model& model);

// The card that asks for the export.
bool ASCII_EXPORT_CARDS(Card& card, OutputSwitches& output);

// What of a card-route model the ASCII files cannot carry.
std::vector<std::string> not_carried_by_ascii_files(const Model& model);

// Writes the model as ASCII input files into the working folder.
void EXPORT_MODEL_AS_ASCII(const Model& model);

}  // namespace quenlo2d
