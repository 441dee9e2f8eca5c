// The order in which a call wrote the fake tree's attributes, which the files
// alone do not show: inotify reports each attribute closed after writing, in
// the order the writes ended.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace test_support {

class WriteOrder {
  public:
    // Watches every LED directory that the fake tree holds now.
    WriteOrder();
    WriteOrder(const WriteOrder &) = delete;
    WriteOrder &operator=(const WriteOrder &) = delete;
    ~WriteOrder();

    // "NAME/ATTRIBUTE" of each write since the watch began or the last call,
    // oldest first.
    std::vector<std::string> take();

  private:
    int fd_;
    std::map<int, std::string> leds_;  // watch descriptor to LED name
};

}  // namespace test_support
