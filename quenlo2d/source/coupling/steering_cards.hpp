#pragma once
// The steering cards: whether waves run with the flow, how often, and from where.
#include "state/card.hpp"
#include "state/settings.hpp"

namespace quenlo2d {

void STEERING_DEFAULTS(SteeringSettings& steering, RunFiles& files);

// Applies a steering card; other keywords change nothing. True when the card is a steering card.
bool READ_STEERING_CARD(Card& card, SteeringSettings& steering);

}  // namespace quenlo2d
