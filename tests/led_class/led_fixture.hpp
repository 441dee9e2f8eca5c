// What every test of the LED class service starts from: the standard fake
// tree, the log stand-in recording, and a way to say which files a call
// changed and to what, and in which order it wrote them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "light_service.h"
#include "nivlo_control.hpp"
#include "support/call_faults.h"
#include "support/led_tree.hpp"
#include "support/stand_ins.hpp"
#include "support/write_order.hpp"

namespace test_support {

using Files = std::map<std::string, std::string>;
// "NAME/ATTRIBUTE" and the text written, in the order of writing.
using Writes = std::vector<std::pair<std::string, std::string>>;

class LedClassTest : public ::testing::Test {
  protected:
    // The calls of the C library as they are, for the tree's next test too.
    ~LedClassTest() override { call_faults_clear(); }

    void SetUp() override {
        nivlo_stand_in::reset({});
        mark();
    }

    // Every file as it was at SetUp (or the last mark), but for changes, given
    // as "NAME/ATTRIBUTE" to contents.
    void expect_files(const Files &changes) const {
        Files expected = before_;
        for (const auto &[path, text] : changes) {
            expected["devices/" + path] = text;
        }
        EXPECT_EQ(tree_.snapshot(), expected);
    }
    void expect_unchanged() const { expect_files({}); }
    void mark() {
        before_ = tree_.snapshot();
        order_.reset();  // whose end would stop the new one's recording
        order_ = std::make_unique<WriteOrder>();
    }

    // The files a call wrote since the last mark, in this order and no other,
    // each text in one write call, and every file as it was but for the last
    // text written to each.
    void expect_writes(const Writes &writes) {
        Files changes;
        std::vector<std::string> order;
        for (const auto &[path, text] : writes) {
            changes[path] = text;
            order.push_back(path);
        }
        EXPECT_EQ(order_->take(), order);
        EXPECT_EQ(WriteOrder::calls(), writes);
        expect_files(changes);
    }

    // The one line written since SetUp, if one call failed with status.
    static void expect_failure_line(const std::string &prefix, std::int32_t status) {
        EXPECT_EQ(nivlo_stand_in::lines(),
                  std::vector{failure_line(prefix + std::to_string(status))});
    }

    LedTree tree_;
    Files before_;
    std::unique_ptr<WriteOrder> order_;
};

// A light as get_light_info lists it: its name's first 16 bytes and its
// capabilities.
struct Listed {
    const char *name;
    std::uint32_t capabilities;
};

// That get_light_info lists these lights and no others, in this order, each
// with one colour zone and an id no other has.
inline void expect_listed(const std::vector<Listed> &expected) {
    const Listing listing = list_lights();
    ASSERT_EQ(listing.status, 0);
    ASSERT_EQ(listing.records.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const OrvLightInfoOfC &record = listing.records[i];
        EXPECT_EQ(record_name(record), expected[i].name) << i;
        EXPECT_EQ(record.second_value, expected[i].capabilities) << expected[i].name;
        EXPECT_EQ(record.third_value, 1U) << expected[i].name;
        for (std::size_t j = 0; j < i; ++j) {
            EXPECT_NE(record.first_value, listing.records[j].first_value) << expected[i].name;
        }
    }
}

// The LED's entry gone from the folder, as the kernel takes it away when the
// LED is unregistered; its files stay, for the snapshot to show them unchanged.
inline void unplug(const std::string &name) {
    std::filesystem::remove(LedTree::leds() + "/" + name);
}

inline LightEffect steady(std::uint32_t rgb) {
    return {{rgb}, LIGHT_EFFECT_STEADY, 0, 0};
}
inline LightEffect blinking(std::uint32_t rgb, std::uint32_t on_ms, std::uint32_t off_ms) {
    return {{rgb}, LIGHT_EFFECT_BLINK, on_ms, off_ms};
}
inline LightEffect breathing(std::uint32_t rgb, std::uint32_t on_ms, std::uint32_t off_ms) {
    return {{rgb}, LIGHT_EFFECT_BREATHE, on_ms, off_ms};
}

// A switching call of an id, to run from a table of cases.
using Call = std::function<std::int32_t(std::uint32_t)>;
inline Call on(LightEffect effect) {
    return [effect](std::uint32_t id) { return turn_on_light(id, &effect); };
}
inline Call multi(std::vector<LightColorValue> colors) {
    return [colors](std::uint32_t id) {
        return turn_on_multi_lights(id, colors.data(), colors.size());
    };
}

}  // namespace test_support
