// A status other than 0 as light_ffi::error and as an error code: its value,
// its category, its words and the C function that answered it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <system_error>
#include <tuple>
#include <vector>

#include "light_ffi.hpp"
#include "support/stand_ins.hpp"

namespace {

using test_support::Operation;
using ::testing::HasSubstr;

// Each call of the API, thrown and with an error code, and the service
// operation whose status it reports.
struct ApiCall {
    const char *call;  // the C function, as error::call() names it
    Operation operation;
    // Goes through the overload without an error code, so a failing status has to leave it as an
    // exception; any list returned is dropped.
    std::function<void()> thrown;
    std::function<std::size_t(std::error_code &)> coded;  // the lights listed
};

// Built on the first call and kept for the whole run, so references into the table stay valid and
// the test name generator can read it as well as the tests.
const std::vector<ApiCall> &api_calls() {
    // Static like the effect below, which lets the lambdas name both without a capture; a plain
    // local would not compile there.
    static const std::uint32_t rgb[] = {0x00FF00, 0x0000FF};
    static const auto effect = light_ffi::effect::steady(0xFFFFFF);
    static const std::vector<ApiCall> calls = {
        {"get_light_info", Operation::get_info, [] { light_ffi::lights(); },
         [](std::error_code &ec) { return light_ffi::lights(ec).size(); }},
        {"turn_on_light", Operation::turn_on, [] { light_ffi::turn_on(2, effect); },
         [](std::error_code &ec) -> std::size_t {
             // A switching call has no list to count, so its wrapper answers a constant 0 and the
             // tests learn its outcome from ec alone.
             light_ffi::turn_on(2, effect, ec);
             return 0;
         }},
        {"turn_on_multi_lights", Operation::turn_on_multi, [] { light_ffi::turn_on_multi(2, rgb); },
         [](std::error_code &ec) -> std::size_t {
             light_ffi::turn_on_multi(2, rgb, ec);
             return 0;
         }},
        {"turn_off_light", Operation::turn_off, [] { light_ffi::turn_off(2); },
         [](std::error_code &ec) -> std::size_t {
             light_ffi::turn_off(2, ec);
             return 0;
         }},
    };
    return calls;
}

struct Status {
    std::int32_t status;
    const char *words;
};

// LIGHT_FFI_INVALID_ARGUMENT is scripted here as the service's own answer, which has to pass
// through like the others; -5 stands for a status without words of its own.
constexpr Status kStatuses[] = {
    {LIGHT_SERVICE_NO_SUCH_LIGHT, "no such light"},
    {LIGHT_SERVICE_BAD_EFFECT, "unusable effect"},
    {LIGHT_SERVICE_BAD_COLOR, "unusable colours"},
    {LIGHT_SERVICE_UNSUPPORTED, "not supported by this light"},
    {LIGHT_SERVICE_PERMISSION_DENIED, "permission denied"},
    {LIGHT_SERVICE_IO_ERROR, "input/output error"},
    {LIGHT_FFI_INVALID_ARGUMENT, "invalid argument"},
    {-5, "unknown status -5"},
};

// The parameter pairs an index into api_calls() with one row of kStatuses.
class Statuses : public test_support::StandInTest,
                 public ::testing::WithParamInterface<std::tuple<std::size_t, Status>> {
  protected:
    const ApiCall &api() const { return api_calls()[std::get<0>(GetParam())]; }
    const Status &expected() const { return std::get<1>(GetParam()); }
};

TEST_P(Statuses, ThrowsTheStatusAsAnError) {
    // The status must be scripted before the call, which reaches the service at once.
    simulated_light_service::script_status(api().operation, expected().status);
    try {
        api().thrown();
        // FAIL returns from the test body, so the call count below is checked only after a
        // light_ffi::error was caught.
        FAIL() << "no error thrown";
    } catch (const light_ffi::error &error) {
        EXPECT_EQ(error.status(), expected().status);
        // Equality of error codes needs the same value and the same category, so this also pins
        // the category.
        EXPECT_EQ(error.code(), std::error_code(expected().status, light_ffi::category()));
        EXPECT_STREQ(error.call(), api().call);
        EXPECT_EQ(error.code().message(), expected().words);
        EXPECT_THAT(error.what(), HasSubstr(api().call));
        EXPECT_THAT(error.what(), HasSubstr(expected().words));
    }
    // One call means no retry, and for LIGHT_FFI_INVALID_ARGUMENT that the service gave the
    // status: a refusal by the library itself would leave the count at 0.
    EXPECT_EQ(simulated_light_service::received(api().operation).calls, 1u);
}

TEST_P(Statuses, SetsTheStatusAsAnErrorCode) {
    simulated_light_service::script_status(api().operation, expected().status);
    std::error_code ec;

    // For get_light_info this shows that a failure yields an empty list; for the other three the 0
    // is the wrapper's constant.
    EXPECT_EQ(api().coded(ec), 0u);

    EXPECT_EQ(ec.value(), expected().status);
    EXPECT_EQ(&ec.category(), &light_ffi::category());
    EXPECT_EQ(ec.message(), expected().words);
    // The next success clears it.
    simulated_light_service::script_status(api().operation, 0);
    // ec still holds the failure from above, so the check below can pass only if the successful
    // call resets it.
    api().coded(ec);
    EXPECT_FALSE(ec);
}

// Four calls times eight statuses give 32 cases for each TEST_P. The range's end is exclusive and
// must grow with api_calls(), or a new row goes untested.
INSTANTIATE_TEST_SUITE_P(EveryCall, Statuses,
                         ::testing::Combine(::testing::Range<std::size_t>(0, 4),
                                            ::testing::ValuesIn(kStatuses)),
                         [](const auto &info) {
                             // A test name may not hold a minus sign, so -5 with the first call
                             // becomes "get_light_info_minus_5". Names must be unique, so a status
                             // may appear once in kStatuses.
                             const std::int32_t status = std::get<1>(info.param).status;
                             return std::string(api_calls()[std::get<0>(info.param)].call) + "_" +
                                    (status < 0 ? "minus_" : "") +
                                    std::to_string(status < 0 ? -status : status);
                         });

using Category = test_support::StandInTest;

TEST_F(Category, IsNamedAndGivesEveryStatusInWords) {
    EXPECT_STREQ(light_ffi::category().name(), "light_ffi");
    // Categories compare by address, so equal codes depend on one shared object.
    EXPECT_EQ(&light_ffi::category(), &light_ffi::category());
    EXPECT_EQ(light_ffi::category().message(0), "success");
    EXPECT_EQ(light_ffi::category().message(7), "unknown status 7");
    // The lowest 32-bit value is written as a subtraction because 2147483648 does not fit an int
    // before the minus is applied.
    EXPECT_EQ(light_ffi::category().message(-2147483647 - 1), "unknown status -2147483648");
}

// A status compares equal to the portable condition of its meaning; one of
// no known meaning only to itself.
TEST_F(Category, StatusesMatchTheirPortableConditions) {
    const auto code = [](int status) { return std::error_code(status, light_ffi::category()); };
    // std::errc turns into a condition, so the comparison asks the category for a match rather
    // than comparing numbers.
    EXPECT_EQ(code(LIGHT_SERVICE_NO_SUCH_LIGHT), std::errc::no_such_device);
    EXPECT_EQ(code(LIGHT_SERVICE_BAD_EFFECT), std::errc::invalid_argument);
    EXPECT_EQ(code(LIGHT_SERVICE_BAD_COLOR), std::errc::invalid_argument);
    EXPECT_EQ(code(LIGHT_SERVICE_UNSUPPORTED), std::errc::not_supported);
    EXPECT_EQ(code(LIGHT_SERVICE_PERMISSION_DENIED), std::errc::permission_denied);
    EXPECT_EQ(code(LIGHT_SERVICE_IO_ERROR), std::errc::io_error);
    EXPECT_EQ(code(LIGHT_FFI_INVALID_ARGUMENT), std::errc::invalid_argument);
    EXPECT_EQ(code(7).default_error_condition(), std::error_condition(7, light_ffi::category()));
    EXPECT_NE(code(-5), std::errc::io_error);
}

// The library's own refusal, of a null array with a colour to read, through
// the overload that takes a pointer and a count.
TEST_F(Category, TheLibrarysRefusalIsAnInvalidArgument) {
    std::error_code ec;
    // The count must be above 0, since a null array with count 0 is a valid empty list.
    light_ffi::turn_on_multi(2, nullptr, 1, ec);

    EXPECT_EQ(ec, std::error_code(LIGHT_FFI_INVALID_ARGUMENT, light_ffi::category()));
    EXPECT_EQ(simulated_light_service::received(Operation::turn_on_multi).calls, 0u);
}

}  // namespace
