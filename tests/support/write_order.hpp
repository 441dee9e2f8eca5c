// The order in which a call wrote the fake tree's attributes, which the files
// alone do not show: inotify reports each attribute closed after writing, in
// the order the writes ended. And the write calls that made them, which
// neither shows: a value the kernel is to take must come in one call.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

class WriteOrder {
  public:
    // Watches every LED directory that the fake tree holds now, and records
    // every write call on a file of the tree.
    WriteOrder();
    WriteOrder(const WriteOrder &) = delete;
    WriteOrder &operator=(const WriteOrder &) = delete;
    ~WriteOrder();

    // "NAME/ATTRIBUTE" of each write since the watch began or the last call,
    // oldest first.
    std::vector<std::string> take();

    // "NAME/ATTRIBUTE" and the bytes of each write call since the watch
    // began, oldest first.
    [[nodiscard]] static std::vector<std::pair<std::string, std::string>> calls();

  private:
    int fd_;
    std::map<int, std::string> leds_;  // watch descriptor to LED name
};

}  // namespace test_support
