// The work of get_light_info that is not the library's own, done by a caller:
// built as the library is, in a shared object of its own, so that its
// instructions are counted the way the library's are.
#pragma once

#include <cstdint>

// Makes an empty light list, lets get_info fill it and releases it.
std::int32_t get_info_and_release() noexcept;
