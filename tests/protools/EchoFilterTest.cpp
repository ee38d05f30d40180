// The host-echo rule on its own: which host updates are the echo of the plug-in's own writes
// (and so are not applied again), and what stays listed after each sequence of writes and updates.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "protools/CQVLEchoFilter.h"

namespace {

enum class EStep { kWrite, kBlock, kHost };

struct Step {
  EStep kind;
  long index;
  long value;  // kWrite: the value written to the host; kHost: the value the host sends
  bool echo;   // kHost: whether the update must be taken for an echo
};

Step Write(long index, long value) { return {EStep::kWrite, index, value, false}; }
Step Block(long index) { return {EStep::kBlock, index, 0, false}; }
Step Host(long index, long value, bool echo) { return {EStep::kHost, index, value, echo}; }

struct Row {
  const char* name;
  std::vector<Step> steps;
  std::vector<SQVLEchoEntry> listed;  // echoList afterwards, in order
};

const std::vector<Row> kRows = {
    {"own write comes back", {Write(3, 0), Host(3, 0, true)}, {}},
    {"different value is a host change",
     {Write(3, 100), Host(3, 200, false), Host(3, 100, false)},
     {}},
    {"blocked index matches any value", {Block(2), Host(2, 12345, true), Host(2, 12345, false)}, {}},
    {"two writes listed once with the last value", {Write(5, 10), Write(5, 20)}, {{5, 20, false}}},
    {"two writes one echo then host change",
     {Write(5, 10), Write(5, 20), Host(5, 20, true), Host(5, 20, false)},
     {}},
    {"write after block is value specific", {Block(4), Write(4, 7), Host(4, 8, false)}, {}},
    {"block after write keeps the value", {Write(4, 7), Block(4)}, {{4, 7, false}}},
    {"block twice listed once", {Block(2), Block(2)}, {{2, 0, true}}},
    {"other index untouched", {Write(1, 0), Host(2, 0, false)}, {{1, 0, false}}},
    {"removal keeps the order",
     {Write(1, 11), Block(2), Write(3, 33), Host(2, 99, true), Write(2, 22)},
     {{1, 11, false}, {3, 33, false}, {2, 22, false}}},
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

class EchoFilterTest : public ::testing::TestWithParam<Row> {};

TEST_P(EchoFilterTest, UpdatesAndListAfterwards) {
  CQVLEchoFilter filter;
  int n = 0;
  for (const Step& step : GetParam().steps) {
    ++n;
    switch (step.kind) {
      case EStep::kWrite:
        filter.EchoAdd(step.index, step.value);
        break;
      case EStep::kBlock:
        filter.addBlockedParameter(step.index);
        break;
      case EStep::kHost:
        EXPECT_EQ(filter.TakeEcho(step.index, step.value), step.echo) << "step " << n;
        break;
    }
  }
  const std::vector<SQVLEchoEntry>& want = GetParam().listed;
  ASSERT_EQ(filter.echoList.size(), want.size());
  for (size_t k = 0; k < want.size(); ++k) {
    EXPECT_EQ(filter.echoList[k].index, want[k].index) << "entry " << k;
    EXPECT_EQ(filter.echoList[k].blocked, want[k].blocked) << "entry " << k;
    if (!want[k].blocked) {
      EXPECT_EQ(filter.echoList[k].value, want[k].value) << "entry " << k;
    }
    EXPECT_EQ(filter.FindEcho(want[k].index), k);
  }
  // An index never listed is not found.
  EXPECT_EQ(filter.FindEcho(-7), filter.echoList.size());
}

INSTANTIATE_TEST_SUITE_P(Rows, EchoFilterTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                           std::string name;
                           bool upper = true;
                           for (const char* p = info.param.name; *p; ++p) {
                             if (*p == ' ') {
                               upper = true;
                               continue;
                             }
                             const auto c = static_cast<unsigned char>(*p);
                             name += static_cast<char>(upper ? std::toupper(c) : c);
                             upper = false;
                           }
                           return name;
                         });

}  // namespace
