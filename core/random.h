// The portable random generator of the system (a linear congruential generator shuffled through
// a table of 97 entries, module state of the run) and the gamma function.
#pragma once

#include <cstdint>

namespace vork {

// Uniform number in [0, 1). The caller's seed carries the congruential sequence; a negative
// seed, or the first draw of the run, (re)initialises the shuffle table from it. Any int32 seed
// is accepted; after a draw the seed lies in 0 .. 714024.
float RANDOM_SHUFFLED(int32_t& seed);

// a + u (b - a) with u from RANDOM_SHUFFLED. restart < 1: the draw runs on a copy of the negated
// seed (a positive seed restarts the generator from it) and the seed variable is not changed;
// otherwise the draw updates the seed variable.
float RANDOM_UNIFORM(float a, float b, int32_t restart, int32_t& seed);

// Gamma(1 + x), that is x! for whole x. A negative whole x writes a message on the terminal and
// stops the run.
float GAMMA_FUNCTION(float x);

}  // namespace vork
