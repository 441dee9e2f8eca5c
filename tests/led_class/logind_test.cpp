// The way in through logind, for a user who may not write an LED's
// brightness: over a private bus of the tests' own, with a stand-in for
// org.freedesktop.login1 (logind_stand_in.py) that records each request and
// writes the level as logind would, while the caller runs as an unprivileged
// user over files only root may write.
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <sched.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "led_class/led_fixture.hpp"
#include "support/child_process.hpp"
#include "support/spawned.hpp"

namespace {

namespace fs = std::filesystem;
using test_support::Call;
using test_support::LedTree;

// A program running beside the test, started with the test's environment,
// until the object goes; first_line() is the first line it printed.
class Started {
  public:
    explicit Started(std::vector<std::string> command) {
        const auto [pid, out] = test_support::spawn(std::move(command));
        pid_ = pid;
        for (char c = 0; ::read(out, &c, 1) == 1 && c != '\n';) {
            line_ += c;
        }
        ::close(out);
    }
    Started(const Started &) = delete;
    Started &operator=(const Started &) = delete;
    ~Started() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    [[nodiscard]] const std::string &first_line() const { return line_; }

  private:
    pid_t pid_ = -1;
    std::string line_;
};

std::string read_file(const std::string &path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_file(const std::string &path, const std::string &text) {
    std::ofstream(path) << text;
}

// In a mount namespace of the process's own, so that what it mounts is its
// alone.
void private_mounts() {
    ASSERT_EQ(::unshare(CLONE_NEWNS), 0);
    ASSERT_EQ(::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0);
}

// libsystemd made unloadable for the process: /dev/null over every copy
// where the loader looks, the emulator's sysroot among them.
void hide_libsystemd() {
    private_mounts();
    for (const char *folder :
         {"/usr/lib/x86_64-linux-gnu", "/usr/lib/aarch64-linux-gnu", "/lib/x86_64-linux-gnu",
          "/lib/aarch64-linux-gnu", "/usr/lib", "/lib", "/usr/aarch64-linux-gnu/lib"}) {
        const std::string library = std::string(folder) + "/libsystemd.so.0";
        if (::access(library.c_str(), F_OK) == 0) {
            ASSERT_EQ(::mount("/dev/null", library.c_str(), nullptr, MS_BIND, nullptr), 0)
                << library;
        }
    }
    void *library = ::dlopen("libsystemd.so.0", RTLD_NOW);
    ASSERT_EQ(library, nullptr) << "libsystemd is still there to load";
}

class Logind : public test_support::LedClassTest {
  protected:
    void SetUp() override {
        if (::geteuid() != 0) {
            GTEST_SKIP() << "needs root: the caller may not write what the stand-in writes";
        }
        LedClassTest::SetUp();
        bus_folder_ = LedTree::root() + ".logind";
        fs::create_directory(bus_folder_);
        ::chmod(bus_folder_.c_str(), 0755);  // for the caller to reach the bus
        const std::string socket = bus_folder_ + "/bus";
        write_file(bus_folder_ + "/bus.conf",
                   "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
                   "1.0//EN\" \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                   "<busconfig>\n"
                   "  <listen>unix:path=" +
                       socket +
                       "</listen>\n"
                       "  <auth>EXTERNAL</auth>\n"
                       "  <policy context=\"default\">\n"
                       "    <allow user=\"*\"/>\n"
                       "    <allow own=\"*\"/>\n"
                       "    <allow send_destination=\"*\"/>\n"
                       "    <allow receive_sender=\"*\"/>\n"
                       "  </policy>\n"
                       "</busconfig>\n");
        bus_ = std::make_unique<Started>(
            std::vector<std::string>{"dbus-daemon", "--nofork", "--print-address",
                                     "--config-file=" + bus_folder_ + "/bus.conf"});
        ASSERT_FALSE(bus_->first_line().empty()) << "dbus-daemon did not start: is it installed?";
        no_bus_ = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");  // as the tree has it
        ::setenv("DBUS_SYSTEM_BUS_ADDRESS", bus_->first_line().c_str(), 1);
        logind_ = std::make_unique<Started>(std::vector<std::string>{
            "/usr/bin/python3", LOGIND_STAND_IN, LedTree::leds(), bus_folder_});
        ASSERT_EQ(logind_->first_line(), "ready")
            << "the stand-in did not start: are python3-dbus and python3-gi installed?";
    }

    void TearDown() override {
        if (bus_folder_.empty()) {
            return;  // skipped
        }
        logind_.reset();
        bus_.reset();
        ::setenv("DBUS_SYSTEM_BUS_ADDRESS", no_bus_.c_str(), 1);
        std::error_code ignored;
        fs::remove_all(bus_folder_, ignored);
    }

    // Every attribute of every LED, as the kernel makes them: only root
    // may write them.
    static void only_root_may_write() {
        for (const auto &file : fs::recursive_directory_iterator(LedTree::root() + "/devices")) {
            if (file.is_regular_file()) {
                ::chmod(file.path().c_str(), 0444);
            }
        }
    }

    // What the stand-in recorded since the last forget(): one line a request.
    [[nodiscard]] std::string record() const { return read_file(bus_folder_ + "/record"); }
    void forget() const { fs::remove(bus_folder_ + "/record"); }
    void refuse(bool refusing) const {
        if (refusing) {
            write_file(bus_folder_ + "/refuse", "");
        } else {
            fs::remove(bus_folder_ + "/refuse");
        }
    }

    std::string bus_folder_;
    std::string no_bus_;
    std::unique_ptr<Started> bus_;
    std::unique_ptr<Started> logind_;
};

// Each row's request, where one is made, is recorded with the LED's lock
// still held by the call, as any other holder would find it.
TEST_F(Logind, ALoneLedsLevelIsSetWhereTheCallerMayNotWriteIt) {
    enum class Way { stand_in, refusing, no_bus, no_libsystemd };
    // A switching call and the entry point's name, for its failure line.
    struct Named {
        Call call;
        const char *name;
    };
    struct Case {
        const char *what;
        const char *light;
        const char *trigger;  // the LED's, nullptr: as it is
        Named call;
        Way way;
        std::int32_t status;
        const char *level;  // asked of logind, nullptr: nothing asked
    };
    const Named white = {test_support::on(test_support::steady(0xFFFFFF)), "turn_on_light"};
    const Named grey = {test_support::on(test_support::steady(0x808080)), "turn_on_light"};
    const Named blue = {test_support::multi({{0x0000FF}}), "turn_on_multi_lights"};
    const Named blink = {test_support::on(test_support::blinking(0xFFFFFF, 100, 100)),
                         "turn_on_light"};
    const Named black_blink = {test_support::on(test_support::blinking(0x000000, 100, 100)),
                               "turn_on_light"};
    const Named fade = {test_support::on(test_support::breathing(0xFFFFFF, 100, 100)),
                        "turn_on_light"};
    const Named off = {[](std::uint32_t id) { return turn_off_light(id); }, "turn_off_light"};
    const char *const kbd = "[none] kbd-capslock\n";
    const char *const heartbeat = "none [heartbeat] timer pattern\n";
    const std::vector<Case> cases = {
        {"steady", "mmc0::", nullptr, grey, Way::stand_in, 0, "128"},
        {"multi", "tpacpi::kbd_backlight", nullptr, blue, Way::stand_in, 0, "100"},
        {"off", "input3::capslock", kbd, off, Way::stand_in, 0, "0"},
        // Switched off, the kernel ends the trigger, which logind cannot.
        {"off with a trigger active", "ACT", nullptr, off, Way::stand_in, 0, "0"},
        {"refused", "mmc0::", nullptr, white, Way::refusing, 5, "255"},
        {"no bus", "mmc0::", nullptr, white, Way::no_bus, 5, nullptr},
        {"no libsystemd", "ACT", nullptr, off, Way::no_libsystemd, 5, nullptr},
        // What the level alone cannot show.
        {"a colour LED", "rgb:status", nullptr, white, Way::stand_in, 5, nullptr},
        {"a colour LED off", "rgb:status", nullptr, off, Way::stand_in, 5, nullptr},
        {"a group", "thingm0:rgb:led0", nullptr, white, Way::stand_in, 5, nullptr},
        {"a group off", "thingm0:rgb:led0", nullptr, off, Way::stand_in, 5, nullptr},
        {"a blink", "mmc0::", nullptr, blink, Way::stand_in, 5, nullptr},
        {"a blink of black", "mmc0::", nullptr, black_blink, Way::stand_in, 5, nullptr},
        {"a fade", "mmc0::", nullptr, fade, Way::stand_in, 5, nullptr},
        {"a level over a trigger", "mmc0::", heartbeat, white, Way::stand_in, 5, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const LedTree tree;
        tree.add_trios();
        if (c.trigger != nullptr) {
            tree.set(c.light, "trigger", c.trigger);
        }
        only_root_may_write();
        const std::uint32_t id = test_support::listed_id(c.light);
        ASSERT_NE(id, 0U);
        forget();
        refuse(c.way == Way::refusing);
        mark();
        EXPECT_TRUE(test_support::in_child([this, &c, id] {
            if (c.way == Way::no_bus) {
                ::setenv("DBUS_SYSTEM_BUS_ADDRESS", no_bus_.c_str(), 1);
            }
            if (c.way == Way::no_libsystemd) {
                hide_libsystemd();
            }
            ASSERT_TRUE(test_support::become_unprivileged_user());
            nivlo_stand_in::reset({});
            EXPECT_EQ(c.call.call(id), c.status);
            if (c.status != LIGHT_SERVICE_OK) {
                expect_failure_line(std::string(c.call.name) + " failed, ret = ", c.status);
            }
        }));
        const std::string level = c.level == nullptr ? "" : c.level;
        EXPECT_EQ(record(),
                  level.empty() ? "" : "leds " + std::string(c.light) + " " + level + " locked\n");
        if (c.status == LIGHT_SERVICE_OK) {
            expect_files({{std::string(c.light) + "/brightness", level}});
        } else {
            expect_unchanged();
        }
    }
}

// A setuid program never asks logind, which would take it for its user's
// session, nor a bus that its user named: here the bus its user named is also
// the one at the system bus's own address, so that the request, were it made,
// would reach the stand-in.
TEST_F(Logind, APrivilegedProgramNeverAsks) {
    std::vector<std::string> command = test_support::command_words(LIBRARY_CALLS_COMMAND);
    if (command.size() != 1) {
        GTEST_SKIP() << "under an emulator, which would run set-user-id itself and hand the "
                        "program its libraries through LD_LIBRARY_PATH, ignored then";
    }
    only_root_may_write();
    const std::uint32_t id = test_support::listed_id("ACT");
    const std::string program = bus_folder_ + "/setuid-program";
    fs::copy_file(command.front(), program);
    ASSERT_EQ(::chmod(program.c_str(), 04755), 0);
    command.front() = program;
    command.insert(command.end(), {"off", std::to_string(id)});
    forget();
    mark();
    const std::string socket = bus_folder_ + "/bus";
    EXPECT_TRUE(test_support::in_child([&command, &socket] {
        // The fake folder at /sys/class/leds, and the bus at the system
        // bus's address, for this process alone.
        private_mounts();
        ASSERT_EQ(::mount(LedTree::root().c_str(), "/sys/class", nullptr, MS_BIND, nullptr), 0);
        const bool has_folder = fs::is_directory("/run/dbus");
        ASSERT_EQ(::mount("tmpfs", has_folder ? "/run/dbus" : "/run", "tmpfs", 0, nullptr), 0);
        fs::create_directories("/run/dbus");
        write_file("/run/dbus/system_bus_socket", "");
        ASSERT_EQ(::mount(socket.c_str(), "/run/dbus/system_bus_socket", nullptr, MS_BIND, nullptr),
                  0);
        // Root's, once the program runs, without the capabilities that let
        // root write the LED's files regardless of their mode.
        for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
            ASSERT_EQ(::prctl(PR_CAPBSET_DROP, capability, 0, 0, 0), 0);
        }
        ASSERT_TRUE(test_support::become_unprivileged_user());
        Started program(command);
        EXPECT_EQ(program.first_line(), "5");
    }));
    EXPECT_EQ(record(), "");
    expect_unchanged();
}

}  // namespace
