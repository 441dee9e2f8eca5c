// Files that are not attributes where attributes should be, as a user with
// odd files or an attacker may leave them: no call waits on one, and each is
// refused as a missing or failing attribute is. The calls run in a child
// process that is ended after a bound, so a call that waits fails its test
// rather than hanging the run.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "led_class/led_fixture.hpp"
#include "support/child_process.hpp"
#include "support/held_access.hpp"

namespace {

namespace fs = std::filesystem;
using test_support::blinking;
using test_support::Files;
using test_support::in_child;
using test_support::LedClassTest;
using test_support::list_lights;
using test_support::listed_id;

using LedHostile = LedClassTest;

enum class Kind { fifo, fifo_with_reader, socket, directory, link };

const char *kind_name(Kind kind) {
    switch (kind) {
        case Kind::fifo:
            return "a FIFO";
        case Kind::fifo_with_reader:
            return "a FIFO with a reader";
        case Kind::socket:
            return "a socket";
        case Kind::directory:
            return "a directory";
        case Kind::link:
            return "a link to the real file";
    }
    return "";
}

// Puts a file of that kind in place of path. The link leads to the file as
// it was, kept beside it, so that following it would show. A FIFO's reader
// is the caller's to open.
void replace(const std::string &path, Kind kind) {
    switch (kind) {
        case Kind::fifo:
        case Kind::fifo_with_reader:
            fs::remove(path);
            ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0);
            break;
        case Kind::socket: {
            fs::remove(path);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            ASSERT_LT(path.size(), sizeof address.sun_path);
            std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
            const int sock = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr *>(&address), sizeof address),
                      0);
            ::close(sock);
            break;
        }
        case Kind::directory:
            fs::remove(path);
            fs::create_directory(path);
            break;
        case Kind::link:
            fs::rename(path, path + ".real");
            fs::create_symlink(fs::path(path).filename().string() + ".real", path);
            break;
    }
}

// The capabilities name is listed with, or nothing when it is left out.
std::optional<std::uint32_t> listed_capabilities(const std::string &name) {
    for (const OrvLightInfoOfC &record : list_lights().records) {
        if (std::string(record.name, strnlen(record.name, sizeof record.name)) == name) {
            return record.second_value;
        }
    }
    return std::nullopt;
}

// Every attribute of an LED that can show colours and blink, each replaced in
// turn by each kind of file; the LED is listed as the attribute's absence
// leaves it, and blinking answers as it does and writes what comes before. A
// FIFO with a reader can be opened for writing, and is refused once open.
TEST_F(LedHostile, NoCallWaitsOnAFileInPlaceOfAnAttribute) {
    struct Case {
        const char *attribute;
        std::optional<std::uint32_t> listed;
        std::int32_t status;
        Files changes;
    };
    constexpr std::uint32_t kBoth = LIGHT_CAP_COLOR | LIGHT_CAP_BLINK;
    const Files level = {{"rgb:status/multi_intensity", "255 0 0 0"},
                         {"rgb:status/brightness", "255"},
                         {"rgb:status/trigger", "timer"}};
    Files level_and_on = level;
    level_and_on["rgb:status/delay_on"] = "100";
    const std::vector<Case> cases = {
        {"brightness", std::nullopt, LIGHT_SERVICE_NO_SUCH_LIGHT, {}},
        {"max_brightness", std::nullopt, LIGHT_SERVICE_NO_SUCH_LIGHT, {}},
        {"trigger", LIGHT_CAP_COLOR, LIGHT_SERVICE_IO_ERROR, {}},
        {"multi_index", LIGHT_CAP_BLINK, LIGHT_SERVICE_IO_ERROR, {}},
        {"multi_max_intensity", kBoth, LIGHT_SERVICE_IO_ERROR, {}},
        {"multi_intensity", kBoth, LIGHT_SERVICE_IO_ERROR, {}},
        {"delay_on", kBoth, LIGHT_SERVICE_IO_ERROR, level},
        {"delay_off", kBoth, LIGHT_SERVICE_IO_ERROR, level_and_on},
    };
    const std::uint32_t id = listed_id("rgb:status");
    for (const Case &c : cases) {
        for (const Kind kind :
             {Kind::fifo, Kind::fifo_with_reader, Kind::socket, Kind::directory, Kind::link}) {
            SCOPED_TRACE(std::string(c.attribute) + " is " + kind_name(kind));
            const test_support::LedTree tree;
            tree.set("rgb:status", "multi_max_intensity", "255 255 255 255\n");
            tree.set("rgb:status", "delay_on", "500\n");
            tree.set("rgb:status", "delay_off", "500\n");
            const std::string path = tree.path("rgb:status", c.attribute);
            replace(path, kind);
            const int reader = kind == Kind::fifo_with_reader
                                   ? ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)
                                   : -1;
            mark();
            EXPECT_TRUE(in_child([&] {
                EXPECT_EQ(listed_capabilities("rgb:status"), c.listed);
                EXPECT_EQ(list_lights().records.size(), c.listed ? 5U : 4U);
                const LightEffect blink = blinking(0x00FF00, 100, 100);
                EXPECT_EQ(turn_on_light(id, &blink), c.status);
            }));
            expect_files(c.changes);
            if (reader >= 0) {
                char taken[16];
                EXPECT_LE(::read(reader, taken, sizeof taken), 0) << "a value went into the FIFO";
                ::close(reader);
            }
        }
    }
}

TEST_F(LedHostile, AnEntryThatIsALinkLoopIsNoLed) {
    tree_.add("loop", {{"brightness", "0\n"}, {"max_brightness", "1\n"}});
    const std::uint32_t would_be = listed_id("loop");  // the id it has as an LED
    ASSERT_NE(would_be, 0U);
    tree_.remove("loop");
    mark();
    fs::create_symlink("loop", tree_.leds() + "/loop");
    EXPECT_TRUE(in_child([would_be] {
        EXPECT_EQ(list_lights().status, LIGHT_SERVICE_OK);
        EXPECT_EQ(list_lights().records.size(), 5U);
        EXPECT_EQ(listed_id("loop"), 0U);
        EXPECT_EQ(turn_off_light(would_be), LIGHT_SERVICE_NO_SUCH_LIGHT);
    }));
    fs::remove(tree_.leds() + "/loop");  // before the snapshot, which would follow it
    expect_unchanged();
}

// brightness swapped for a FIFO while the call reads multi_index, after the
// LED was found: refused at its write, whether or not the FIFO has a reader
// that would have taken the value.
TEST_F(LedHostile, AnAttributeSwappedForAFifoDuringACallIsRefused) {
    if (const std::string why = test_support::HeldAccess::unavailable(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    for (const bool with_reader : {false, true}) {
        SCOPED_TRACE(with_reader ? "a reader waits on the FIFO" : "no reader");
        const test_support::LedTree tree;
        const std::uint32_t id = listed_id("rgb:status");
        // The watch lives in the child, so that no thread is forked.
        EXPECT_TRUE(in_child([&tree, id, with_reader] {
            const std::string brightness = tree.path("rgb:status", "brightness");
            int reader = -1;
            const test_support::HeldAccess held(
                tree.path("rgb:status", "multi_index"), test_support::HeldAccess::Held::open, [&] {
                    replace(brightness, Kind::fifo);
                    if (with_reader) {
                        reader = ::open(brightness.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
                    }
                });
            const LightEffect red = test_support::steady(0xFF0000);
            EXPECT_EQ(turn_on_light(id, &red), LIGHT_SERVICE_IO_ERROR);
            EXPECT_TRUE(held.ran());
            if (with_reader) {
                char taken[16];
                EXPECT_LE(::read(reader, taken, sizeof taken), 0) << "the value went into the FIFO";
                ::close(reader);
            }
        }));
    }
}

}  // namespace
