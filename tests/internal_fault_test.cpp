// An internal fault ends the process: no status comes back and no line is
// written. So does any unwinding that reaches an entry point, a thread's
// cancellation or another language's exception, since the entry points are
// noexcept. The log stand-in prints here, so a line, even a partial one, would
// show; each dying statement prints the status it got after the call, so a
// call that returned would show too.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <unwind.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "support/library_allocations.hpp"
#include "support/stand_ins.hpp"

namespace {

using test_support::Operation;
using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr char kReturned[] = "call returned status ";

// What a thread's cancellation inside a call leaves on standard error. The C
// library unwinds a cancelled thread with the GNU unwinder, which it loads
// itself: the GNU C++ runtime then meets the noexcept entry point and calls
// std::terminate, while LLVM's C++ runtime cannot read that unwinder's frames,
// and the process dies of a fault without a word.
#if defined(_LIBCPP_VERSION)
constexpr char kCancellationEnd[] = "";
#else
constexpr char kCancellationEnd[] = "terminat";
#endif

void print_status(std::int32_t status) {
    std::fprintf(stderr, "%s%d\n", kReturned, status);
}

// The child's standard error: the fault that ended it, and neither a status
// after the call nor any line of the library's.
::testing::Matcher<const std::string &> ended_by(const std::string &fault) {
    return AllOf(HasSubstr(fault), Not(HasSubstr(kReturned)), Not(HasSubstr("light_ffi:")));
}

class InternalFaultDeathTest : public test_support::StandInTest {
  protected:
    void SetUp() override {
        StandInTest::SetUp();
        nivlo_stand_in::reset({.print = true});
    }
};

TEST_F(InternalFaultDeathTest, ServiceThatThrowsEndsTheProcess) {
    for (const auto &entry : test_support::status_form_calls()) {
        EXPECT_DEATH(
            {
                simulated_light_service::script_throw(entry.operation);
                print_status(entry.call());
            },
            ended_by("scripted fault in "))
            << entry.name;
    }
}

TEST_F(InternalFaultDeathTest, CallbackThatThrowsEndsTheProcess) {
    const AllocCMemCallback throwing = [](void *, void *, const OrvLightInfoOfC *,
                                          std::uint64_t) -> std::int32_t {
        throw std::runtime_error("callback fault");
    };
    EXPECT_DEATH(print_status(get_light_info(throwing, nullptr, nullptr)),
                 ended_by("callback fault"));
}

// Unwinding that is no C++ exception reaches the noexcept entry point all the
// same, and ends the process there: an exception of another language's
// runtime, raised through the unwinder from the callback.
TEST_F(InternalFaultDeathTest, ForeignExceptionFromTheCallbackEndsTheProcess) {
    const AllocCMemCallback raising = [](void *, void *, const OrvLightInfoOfC *,
                                         std::uint64_t) -> std::int32_t {
        static _Unwind_Exception foreign{};
        foreign.exception_class = 0x4f54484552000000;  // "OTHER": no C++ exception
        const _Unwind_Reason_Code code = _Unwind_RaiseException(&foreign);
        std::fprintf(stderr, "nothing caught it: %d\n", static_cast<int>(code));
        return 0;
    };
    EXPECT_DEATH(print_status(get_light_info(raising, nullptr, nullptr)),
                 AllOf(ended_by("terminat"), Not(HasSubstr("nothing caught it"))));
}

// Runs start on a thread made with pthread_create, so that nothing but the
// library stands between a cancellation and the thread's start, and returns
// what the thread ended with.
void *on_own_thread(void *(*start)(void *), void *arg = nullptr) {
    pthread_t thread{};
    if (pthread_create(&thread, nullptr, start, arg) != 0) {
        std::abort();
    }
    void *result = nullptr;
    pthread_join(thread, &result);
    return result;
}

// Cancellation unwinds the thread too: here the callback cancels its own.
TEST_F(InternalFaultDeathTest, ThreadCancelledInTheCallbackEndsTheProcess) {
    EXPECT_DEATH(on_own_thread([](void *) -> void * {
                     const AllocCMemCallback cancelling = [](void *, void *,
                                                             const OrvLightInfoOfC *,
                                                             std::uint64_t) -> std::int32_t {
                         pthread_cancel(pthread_self());
                         pthread_testcancel();
                         return 0;
                     };
                     print_status(get_light_info(cancelling, nullptr, nullptr));
                     return nullptr;
                 }),
                 ended_by(kCancellationEnd));
}

// A cancellation already pending meets a cancellation point inside the call:
// the log service writes its line to standard error.
TEST_F(InternalFaultDeathTest, CancellationPendingAtACallEndsTheProcess) {
    EXPECT_DEATH(on_own_thread([](void *) -> void * {
                     pthread_cancel(pthread_self());
                     print_status(turn_off_light(99));
                     return nullptr;
                 }),
                 AllOf(HasSubstr(kCancellationEnd), Not(HasSubstr(kReturned))));
}

// What a caller that cancels threads does instead: with cancellation disabled
// around the call, the call returns its status, and the cancellation takes the
// thread once it is enabled again, outside the library.
using Cancellation = InternalFaultDeathTest;  // the same stand-ins, and no death

TEST_F(Cancellation, DisabledAroundACallItWaitsForTheCallToReturn) {
    struct Outcome {
        bool returned = false;
        std::int32_t status = 0;
    } outcome;
    void *const ended = on_own_thread(
        [](void *arg) -> void * {
            auto &o = *static_cast<Outcome *>(arg);
            int state = 0;
            pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &state);
            pthread_cancel(pthread_self());
            o.status = turn_off_light(99);
            o.returned = true;
            pthread_setcancelstate(state, nullptr);
            pthread_testcancel();
            return nullptr;
        },
        &outcome);

    EXPECT_EQ(ended, PTHREAD_CANCELED);
    EXPECT_TRUE(outcome.returned);
    EXPECT_EQ(outcome.status, LIGHT_SERVICE_NO_SUCH_LIGHT);
    EXPECT_THAT(nivlo_stand_in::lines(),
                ElementsAre(test_support::failure_line("turn_off_light failed, ret = 1")));
}

// The service would throw if it were reached, and so name itself.
TEST_F(InternalFaultDeathTest, ColourCopyThatCannotBeAllocatedEndsTheProcess) {
    const LightColorValue colors[] = {{1}, {2}};
    EXPECT_DEATH(
        {
            simulated_light_service::script_throw(Operation::turn_on_multi);
            test_support::fail_next_library_allocation();
            print_status(turn_on_multi_lights(3, colors, 2));
        },
        AllOf(ended_by("library allocation of 8 bytes refused"), Not(HasSubstr("scripted fault"))));
}

// The callback would say so if it were reached.
TEST_F(InternalFaultDeathTest, RecordArrayThatCannotBeAllocatedEndsTheProcess) {
    const AllocCMemCallback reporting = [](void *, void *, const OrvLightInfoOfC *,
                                           std::uint64_t) -> std::int32_t {
        std::fprintf(stderr, "called back\n");
        return 0;
    };
    EXPECT_DEATH(
        {
            test_support::fail_next_library_allocation();
            print_status(get_light_info(reporting, nullptr, nullptr));
        },
        AllOf(ended_by("library allocation of 112 bytes refused"), Not(HasSubstr("called back"))));
}

// The largest count the size test lets through reaches the allocation, which
// asks for the whole (2^61 - 1) * 4 bytes and cannot have them.
TEST_F(InternalFaultDeathTest, LargestAcceptedCountPassesTheSizeTest) {
    const LightColorValue colors[] = {{1}};
    EXPECT_DEATH(print_status(turn_on_multi_lights(3, colors, (std::size_t{1} << 61) - 1)),
                 ended_by("library allocation of 9223372036854775804 bytes refused"));
}

}  // namespace
