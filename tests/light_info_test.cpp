// get_light_info: the records it builds and its callback protocol.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/stand_ins.hpp"

namespace {

using test_support::CallbackRecord;
using test_support::failure_line;
using test_support::Operation;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Drives get_light_info with a scripted or built-in light list and checks what reaches the
// callback, byte by byte. A CallbackRecord passed as the first context keeps the call count, the
// pointer and size received and a copy of the bytes. The expected bytes are built here
// independently of the library, by expected_record for one light and expected_records for a list.
// The later tests cover the protocol around the records: the contexts, the status returned, the
// lines logged on failure, nested calls and a null callback.
constexpr std::size_t kRecordSize = sizeof(OrvLightInfoOfC);

// The 28 bytes a light must become: the first 16 bytes of its name, zero
// fill, then the three words in native byte order.
std::array<unsigned char, kRecordSize> expected_record(const OrvLightInfo &light) {
    // The braces zero the whole array, which gives the zero fill: for "abc", bytes 3 to 15 stay 0.
    std::array<unsigned char, kRecordSize> bytes{};
    // The smaller of length and 16 keeps a long name out of the words: a name of 40 bytes copies
    // 16, an empty one copies none.
    std::memcpy(bytes.data(), light.name.data(), std::min<std::size_t>(light.name.size(), 16));
    const std::uint32_t words[] = {light.first_value, light.second_value, light.third_value};
    // Three words of 4 bytes from offset 16 end at byte 28, so the record is filled exactly.
    std::memcpy(bytes.data() + 16, words, sizeof words);
    return bytes;
}

// Joins the records with nothing between them, so any padding or reordering by the library shows
// as a byte difference.
std::vector<unsigned char> expected_records(const std::vector<OrvLightInfo> &lights) {
    std::vector<unsigned char> bytes;
    for (const OrvLightInfo &light : lights) {
        const auto record = expected_record(light);
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    return bytes;
}

using LightInfo = test_support::StandInTest;

TEST_F(LightInfo, NamesAreCopiedByteForByteAndCutAt16) {
    // Names with zero bytes are built with an explicit length, since a plain literal would end at
    // the first zero and "ab\0cd" would become "ab". The last name has its only nonzero byte at
    // the end, so a copy that stops at a zero loses it.
    const std::string names[] = {
        "",
        "abc",
        "0123456789abcdef",              // exactly 16: no terminator
        "0123456789abcdefg",             // 17: cut
        std::string(40, 'x'),            // 40: cut
        std::string("ab\0cd", 5),        // a zero byte inside
        "\x80\xFF\xC3\xA9 caf\xC3\xA9",  // bytes above 0x7F
        std::string("\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x01", 16),
    };
    for (const std::string &name : names) {
        const std::vector<OrvLightInfo> lights = {{name, 7, 8, 9}};
        simulated_light_service::script_lights(lights);
        // A fresh record each round, so the comparison sees only the bytes of this name.
        CallbackRecord record;

        EXPECT_EQ(get_light_info(&CallbackRecord::callback, &record, nullptr), 0);

        EXPECT_EQ(record.bytes, expected_records(lights)) << ::testing::PrintToString(name);
    }
}

// Every length meets the bounds of its copy, and no record's copy spills into
// its neighbours: one list holds each length from 0 to 17 bytes.
TEST_F(LightInfo, EveryNameLengthIsCopiedExactly) {
    // Seventeen different letters: a copy that is shifted or one byte short changes a letter, and
    // only the full length has to be cut.
    const std::string bytes = "ABCDEFGHIJKLMNOPQ";
    std::vector<OrvLightInfo> lights;
    for (std::size_t length = 0; length <= bytes.size(); ++length) {
        // With every bit of the words set, a name or zero fill that runs past byte 16 alters a
        // word and is seen.
        lights.push_back({bytes.substr(0, length), 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF});
    }
    simulated_light_service::script_lights(lights);
    CallbackRecord record;

    EXPECT_EQ(get_light_info(&CallbackRecord::callback, &record, nullptr), 0);

    EXPECT_EQ(record.bytes, expected_records(lights));
}

TEST_F(LightInfo, RecordsLieBackToBackInListOrder) {
    const std::vector<OrvLightInfo> lights = {
        {"first", 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
        {"second", 1, 0x80000000, 0},
        {"third-light-name", 0, 2, 0x7FFFFFFF},
    };
    simulated_light_service::script_lights(lights);
    CallbackRecord record;

    EXPECT_EQ(get_light_info(&CallbackRecord::callback, &record, nullptr), 0);

    EXPECT_EQ(record.calls, 1);
    // Three records of 28 bytes.
    EXPECT_EQ(record.records_size, 84u);
    EXPECT_EQ(record.bytes, expected_records(lights));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(record.records) % alignof(OrvLightInfoOfC), 0u);
    EXPECT_EQ(record.copied(1).second_value, 0x80000000u);  // record i at byte 28 * i
    EXPECT_EQ(record.copied(2).third_value, 0x7FFFFFFFu);
    EXPECT_EQ(nivlo_stand_in::calls(), "");
}

TEST_F(LightInfo, BuiltInDeviceListsItsLights) {
    CallbackRecord record;

    EXPECT_EQ(get_light_info(&CallbackRecord::callback, &record, nullptr), 0);

    EXPECT_EQ(record.records_size, 4 * kRecordSize);
    // The length is given because a 16-byte name fills its field and leaves no terminator to stop
    // at.
    EXPECT_EQ(std::string(record.copied(2).name, 16), "keyboard-backlit");
    EXPECT_EQ(std::string(record.copied(3).name, 16), "rear-camera-flas");
    // Callers' tests rely on these words: none of the lights breathes.
    const std::uint32_t words[4][3] = {{1, LIGHT_CAP_BLINK, 1},
                                       {2, LIGHT_CAP_COLOR | LIGHT_CAP_BLINK, 3},
                                       {3, LIGHT_CAP_COLOR, 4},
                                       {4, 0, 1}};
    for (std::size_t i = 0; i < 4; ++i) {
        const OrvLightInfoOfC light = record.copied(i);
        EXPECT_EQ(light.first_value, words[i][0]) << i;
        EXPECT_EQ(light.second_value, words[i][1]) << i;
        EXPECT_EQ(light.third_value, words[i][2]) << i;
    }
}

TEST_F(LightInfo, EmptyListStillCallsBackOnceWithAddress4) {
    simulated_light_service::script_lights({});
    CallbackRecord record;

    EXPECT_EQ(get_light_info(&CallbackRecord::callback, &record, nullptr), 0);

    EXPECT_EQ(record.calls, 1);
    EXPECT_EQ(record.records_size, 0u);
    // With no records the pointer is still not null, but there is nothing to read behind it: a
    // callback must go by the size.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(record.records), 4u);
    EXPECT_EQ(nivlo_stand_in::calls(), "");
}

TEST_F(LightInfo, ContextsArePassedThroughUnread) {
    CallbackRecord record;
    // An address not expected to be mapped: a library that read through the context would crash
    // here instead of passing it on.
    void *const unreadable = reinterpret_cast<void *>(std::uintptr_t{0x10});

    EXPECT_EQ(get_light_info(&CallbackRecord::callback, &record, unreadable), 0);

    EXPECT_EQ(record.context_a, &record);
    EXPECT_EQ(record.context_b, unreadable);
}

TEST_F(LightInfo, FailingServiceSkipsTheCallback) {
    simulated_light_service::script_status(Operation::get_info, -3);
    CallbackRecord record;

    // The service's status comes back unchanged, and the same number appears in the logged line.
    EXPECT_EQ(get_light_info(&CallbackRecord::callback, &record, nullptr), -3);

    EXPECT_EQ(record.calls, 0);
    EXPECT_THAT(nivlo_stand_in::lines(), ElementsAre(failure_line("get_info failed, ret = -3")));
}

TEST_F(LightInfo, FailingCallbackResultIsReturnedWithAPlainLine) {
    // -22 too: the caller's own value, though the library refuses with it as well.
    for (const std::int32_t result : {1, -1, 0x7FFFFFFF, LIGHT_FFI_INVALID_ARGUMENT}) {
        // Resetting each round empties the log, so the single "L" and the single line below belong
        // to this result alone.
        nivlo_stand_in::reset({.private_switch = true});
        CallbackRecord record{.result = result};

        EXPECT_EQ(get_light_info(&CallbackRecord::callback, &record, nullptr), result);

        EXPECT_EQ(record.calls, 1);
        EXPECT_EQ(nivlo_stand_in::calls(), "L");
        EXPECT_THAT(nivlo_stand_in::lines(), ElementsAre(failure_line("alloc_c_mem failed")));
    }
}

// The callback may call every entry point, get_light_info included: each
// nested call answers as it would alone, a nested failure writes its own line,
// and the outer call's records stay as they were until its callback returns.
TEST_F(LightInfo, CallbackMayCallEveryEntryPoint) {
    // Reached through the first context, since a lambda that converts to a plain function pointer
    // can capture nothing. The inner listing has a CallbackRecord of its own, apart from the outer
    // call's bytes.
    struct Nested {
        std::vector<unsigned char> before;
        std::vector<unsigned char> after;
        CallbackRecord inner;
        std::vector<std::int32_t> statuses;
    } nested;
    const AllocCMemCallback reentering = [](void *context, void *, const OrvLightInfoOfC *records,
                                            std::uint64_t records_size) -> std::int32_t {
        auto &n = *static_cast<Nested *>(context);
        const auto *bytes = reinterpret_cast<const unsigned char *>(records);
        n.before.assign(bytes, bytes + records_size);
        const LightEffect effect = {{0xFF8800}, LIGHT_EFFECT_STEADY, 0, 0};
        const LightColorValue colors[] = {{0x00FF00}, {0x0000FF}};
        // A braced list is evaluated from left to right, so the statuses stand in call order.
        // Light 99 is not in the built-in list, whose ids are 1 to 4, and gives the one failure.
        n.statuses = {get_light_info(&CallbackRecord::callback, &n.inner, nullptr),
                      turn_on_light(2, &effect), turn_on_multi_lights(2, colors, 2),
                      turn_off_light(2), turn_off_light(99)};
        // Reads the same outer pointer again after the nested calls; storage that they reused or
        // released could differ from the first copy.
        n.after.assign(bytes, bytes + records_size);
        return 0;
    };

    EXPECT_EQ(get_light_info(reentering, &nested, nullptr), 0);

    EXPECT_THAT(nested.statuses, ElementsAre(0, 0, 0, 0, LIGHT_SERVICE_NO_SUCH_LIGHT));
    EXPECT_EQ(nested.before.size(), 4 * kRecordSize);
    EXPECT_EQ(nested.inner.bytes, nested.before);
    EXPECT_EQ(nested.after, nested.before);
    // Exactly one line: the four nested calls that succeed and the outer call add none.
    EXPECT_THAT(nivlo_stand_in::lines(),
                ElementsAre(failure_line("turn_off_light failed, ret = 1")));
}

TEST_F(LightInfo, NullCallbackIsRefusedBeforeTheServiceIsAsked) {
    EXPECT_EQ(get_light_info(nullptr, nullptr, nullptr), LIGHT_FFI_INVALID_ARGUMENT);

    // No get_info call was counted, so the refusal came before the service was asked; the line
    // logged is the same as for a failing callback.
    EXPECT_EQ(simulated_light_service::received(Operation::get_info).calls, 0u);
    EXPECT_EQ(nivlo_stand_in::calls(), "L");
    EXPECT_THAT(nivlo_stand_in::lines(), ElementsAre(failure_line("alloc_c_mem failed")));
}

}  // namespace
