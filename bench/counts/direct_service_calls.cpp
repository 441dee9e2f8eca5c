/*
 * Returns get_info's status; the local vector's destructor releases the list.
 */
#include "direct_service_calls.hpp"

#include <vector>

#include "light_service.hpp"

std::int32_t get_info_and_release() noexcept {
    std::vector<OrvLightInfo> lights;
    return get_info(lights);
}
