// The benchmark pairs, registered in the order they run.
#pragma once

namespace bench {

// The three switching entry points on their success paths.
void register_switching();

// get_light_info, its callback copying the records.
void register_light_info();

// The failure path of each entry point, with the privacy switch off and on.
void register_failures();

}  // namespace bench
