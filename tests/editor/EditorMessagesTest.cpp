// The editor's text messages: numbers, list replies, the receivers' matcher, the name check.
#include <gtest/gtest.h>

#include <random>

#include "editor/QVLEditorMessages.h"

using namespace Quorvale;

namespace {

// Eight names, so a user list applied after this factory list starts its numbers at 8.
const std::vector<std::string> kFactoryNames = {"Treble Boost", "Plus Crunch", "Bat Wall", "Over",
                                                "Super", "Nine", "Eight-O-Eight", "Metal"};

// One list entry: the preset tag, the info between its own two tags, then the bare name. The name
// has no closing tag; it ends where the next preset tag or the text ends.
std::string Group(const std::string& info, const std::string& name) {
  return std::string("<CQVLPRESET><CQVLPRESETINFO>") + info + "</CQVLPRESETINFO>" + name;
}

// ---- numbers ------------------------------------------------------------------------------

struct NumberCase {
  const char* payload;
  std::int32_t expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// NumberCase. A failing case then prints its payload instead of raw bytes.
void PrintTo(const NumberCase& c, std::ostream* os) { *os << '"' << c.payload << '"'; }

class SelectedNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(SelectedNumberTest, ReadAfterTheKeyAsAStreamReadsAnInt) {
  const std::string reply = std::string("CQVLSetSelectedPresetNumber") + GetParam().payload;
  // The lists start with one entry each and the number with 99, so the checks can tell a reply
  // that touches the lists, or one that leaves the number alone where 0 is expected.
  std::vector<std::string> factory = {"keep"};
  std::map<std::string, int> user = {{"keep", 8}};
  std::int32_t selected = 99;
  EXPECT_EQ(QVLApplyReply(reply, factory, user, selected), EQVLReplyKind::kSelectedPresetNumber);
  EXPECT_EQ(selected, GetParam().expected);
  EXPECT_EQ(factory.size(), 1u);
  EXPECT_EQ(user.size(), 1u);
}

// Leading blanks and tabs are skipped, one sign is taken, and digits are read up to the first
// other character, so "12abc" gives 12 and "+-3" gives 0. A value outside 32 bits gives 0 and is
// not clamped: 2147483647 is kept, 2147483648 becomes 0.
INSTANTIATE_TEST_SUITE_P(Table, SelectedNumberTest,
                         ::testing::Values(NumberCase{"12", 12}, NumberCase{"", 0},
                                           NumberCase{"abc", 0}, NumberCase{"-1", -1},
                                           NumberCase{"  7", 7}, NumberCase{"\t7", 7},
                                           NumberCase{"+3", 3}, NumberCase{"12abc", 12},
                                           NumberCase{"-", 0}, NumberCase{"+-3", 0},
                                           NumberCase{"007", 7},
                                           NumberCase{"2147483647", 2147483647},
                                           NumberCase{"2147483648", 0},
                                           NumberCase{"99999999999999999999", 0},
                                           NumberCase{"-2147483648", INT32_MIN},
                                           NumberCase{"-2147483649", 0}));

TEST(EditorMessagesNumbers, WriterAndReaderAgreeAcrossTheRange) {
  // INT32_MIN is in the list because its magnitude does not fit a 32-bit int, so a writer that
  // simply negates the number would overflow on it.
  for (std::int32_t n : {0, 1, -1, 8, 10, -10, 123456, INT32_MAX, INT32_MIN}) {
    const std::string text = QVLWriteNumber(n);
    EXPECT_EQ(QVLReadNumber(text), n) << text;
    // The text begins with a digit or a minus sign. No blank may come first, since the number is
    // joined directly to a message key.
    EXPECT_NE(text[0], ' ');
    EXPECT_EQ(text[0] == '-', n < 0);
  }
  EXPECT_EQ(QVLWriteNumber(0), "0");
  EXPECT_EQ(QVLWriteNumber(-42), "-42");
  // The key is 27 characters long and no separator follows it, so a reader starts at offset 27 to
  // find the "9".
  EXPECT_EQ(QVLMakeNumberMessage(kQVLSetSelectedPresetNumber, 9), "CQVLSetSelectedPresetNumber9");
  // A start past the end reads nothing (a text shorter than the key).
  EXPECT_EQ(QVLReadNumber("CQVL", 27), 0);
}

// ---- list replies -------------------------------------------------------------------------

struct ListCase {
  // Labels the case in failure output and, once the name generator below has changed it, in the
  // test name. Two labels that differ only in punctuation would therefore clash.
  const char* what;
  std::string reply;
  std::vector<std::string> expected;
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.what; }

class FactoryListTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(FactoryListTest, GroupsBecomeNamesInOrder) {
  // The old entry shows that a reply replaces the list instead of adding to it, and that the cases
  // expecting an empty list really empty it.
  std::vector<std::string> factory = {"old"};
  std::map<std::string, int> user;
  std::int32_t selected = 0;
  EXPECT_EQ(QVLApplyReply(GetParam().reply, factory, user, selected),
            EQVLReplyKind::kFactoryPresets);
  EXPECT_EQ(factory, GetParam().expected);
}

// Spelled out instead of using the shared constant, so a change to the key's text makes these
// cases fail.
const std::string kF = "CQVLSetFactoryPresetsMessage";

// A name runs from the closing info tag, or from the preset tag if there is no info, to the next
// preset tag. An info runs to the next closing info tag, so a preset tag inside it starts no
// group. If that closing tag never comes, parsing stops and the names found so far stay: in the
// "broken" case only "A" is left.
INSTANTIATE_TEST_SUITE_P(
    Table, FactoryListTest,
    ::testing::Values(
        ListCase{"bare key empties", kF, {}},
        ListCase{"one group", kF + Group("drive", "A"), {"A"}},
        ListCase{"written list", QVLWritePresetList(kQVLSetFactoryPresetsMessage, kFactoryNames, {}),
                 kFactoryNames},
        ListCase{"empty info", kF + Group("", "A") + Group("", "B"), {"A", "B"}},
        ListCase{"blanks and UTF-8 kept", kF + Group("x", " Crème  brûlée ") + Group("x", "\xF0\x9F\x8E\xB8"),
                 {" Crème  brûlée ", "\xF0\x9F\x8E\xB8"}},
        ListCase{"info holding a preset tag", kF + Group("a<CQVLPRESET>b", "Name") + Group("", "Next"),
                 {"Name", "Next"}},
        ListCase{"key with junk but no group empties", kF + "junk", {}},
        ListCase{"unterminated info ends the groups",
                 kF + Group("", "A") + "<CQVLPRESET><CQVLPRESETINFO>broken<CQVLPRESET>C", {"A"}},
        ListCase{"info skipped up to the next closing tag",
                 kF + "<CQVLPRESET><CQVLPRESETINFO>x<CQVLPRESET>" + Group("", "C"), {"C"}},
        ListCase{"group without info, then one with", kF + "<CQVLPRESET>A" + Group("i", "B"),
                 {"A", "B"}},
        ListCase{"a typed tag splits a name", kF + Group("", "My<CQVLPRESET>Tone"), {"My", "Tone"}},
        ListCase{"empty name", kF + Group("", "") + Group("", "B"), {"", "B"}}),
    [](const ::testing::TestParamInfo<ListCase>& info) {
      // GoogleTest takes only letters, digits and underscores in a parameter name, so "blanks and
      // UTF-8 kept" becomes "blanks_and_UTF_8_kept".
      std::string n = info.param.what;
      // The cast in the loop is needed because isalnum is undefined for negative values, which a
      // plain char can hold.
      for (char& c : n)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      return n;
    });

// User numbers continue from the size of the factory list at the moment the user reply is applied.
// The order of the replies therefore matters: the same user list gets other numbers if it arrives
// before the factory list.
TEST(EditorMessagesLists, UserMapNumbersFollowTheFactoryList) {
  std::vector<std::string> factory;
  std::map<std::string, int> user;
  std::int32_t selected = 0;
  // Before any factory list the user numbers start at 0.
  QVLApplyReply(QVLWritePresetList(kQVLSetUserPresetsMessage, {"x", "y"}, {}), factory, user, selected);
  EXPECT_EQ(user, (std::map<std::string, int>{{"x", 0}, {"y", 1}}));

  QVLApplyReply(QVLWritePresetList(kQVLSetFactoryPresetsMessage, kFactoryNames, {}), factory, user,
                selected);
  // The factory presets take numbers 0 to 7, which leaves 8 for the first user name below.
  ASSERT_EQ(factory.size(), 8u);
  // b, a, b: the first b keeps number 8, the second b's number 10 is consumed and dropped.
  EXPECT_EQ(QVLApplyReply(QVLWritePresetList(kQVLSetUserPresetsMessage, {"b", "a", "b"}, {"I", "I"}),
                          factory, user, selected),
            EQVLReplyKind::kUserPresets);
  // The entries "x" and "y" from the earlier reply are gone, because each user list replaces the
  // map as a whole.
  EXPECT_EQ(user, (std::map<std::string, int>{{"a", 9}, {"b", 8}}));

  // Byte-wise order: upper case and bytes above 0x7f sort as unsigned bytes.
  QVLApplyReply(QVLWritePresetList(kQVLSetUserPresetsMessage, {"\xC3\xA9", "b", "B"}, {}), factory,
                user, selected);
  // Walking the map gives its key order. The first bytes are 0x42 for "B", 0x62 for "b" and 0xC3
  // for the accented letter; compared as signed chars, 0xC3 would be negative and come first.
  std::vector<std::string> order;
  for (const auto& e : user) order.push_back(e.first);
  EXPECT_EQ(order, (std::vector<std::string>{"B", "b", "\xC3\xA9"}));

  // The bare key empties the map.
  QVLApplyReply(kQVLSetUserPresetsMessage, factory, user, selected);
  EXPECT_TRUE(user.empty());
}

TEST(EditorMessagesLists, RoutingByTheKeyAtTheStart) {
  // All three outputs start with values of their own, so a reply sent down the wrong route shows
  // up in the checks at the end.
  std::vector<std::string> factory = {"F"};
  std::map<std::string, int> user = {{"U", 1}};
  std::int32_t selected = 5;
  // No key: lists untouched even though the text holds a group.
  EXPECT_EQ(QVLApplyReply("hello<CQVLPRESET>x", factory, user, selected), EQVLReplyKind::kIgnored);
  // The parameter text reply has a key of its own, yet it changes neither the lists nor the number
  // and is reported as ignored here.
  EXPECT_EQ(QVLApplyReply("CQVLSetParameterTextMessageGain 50 %", factory, user, selected),
            EQVLReplyKind::kIgnored);
  // A factory name holding the user key stays a factory list.
  EXPECT_EQ(QVLApplyReply(kF + Group("", "CQVLSetUserPresetsMessage"), factory, user, selected),
            EQVLReplyKind::kFactoryPresets);
  // The whole user key comes back as a plain preset name, because only the start of the reply
  // decides the route.
  EXPECT_EQ(factory, std::vector<std::string>{"CQVLSetUserPresetsMessage"});
  EXPECT_EQ(user, (std::map<std::string, int>{{"U", 1}}));
  EXPECT_EQ(selected, 5);
  // The parse functions themselves refuse a text without their key.
  EXPECT_FALSE(QVLParseFactoryPresets("CQVLSetUserPresetsMessage", factory));
  // A key that does not stand at the very start does not count, and the factory key would not do
  // for the user parser in any case.
  EXPECT_FALSE(QVLParseUserPresets("x" + kF, 0, user));
}

TEST(EditorMessagesLists, WriterParserRoundTripOverRandomNames) {
  // The fixed seed repeats the same names on each run with the same standard library, so the round
  // number in a failure is enough to find the case again.
  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> byte(0, 255), length(0, 24), count(0, 12);
  for (int round = 0; round < 300; ++round) {
    std::vector<std::string> names, infos;
    const int n = count(rng);
    // Loops until n names have passed the check, not n times, because refused names are skipped.
    // Empty names and duplicates are allowed, as the factory list is a plain vector.
    while (static_cast<int>(names.size()) < n) {
      std::string name;
      // Each byte may be anything from 0 to 255, so embedded zeros and invalid UTF-8 must also
      // survive the round trip.
      for (int i = length(rng); i > 0; --i) name += static_cast<char>(byte(rng));
      // Bias towards markup fragments so near-misses are exercised too.
      if (byte(rng) < 40) name += "<CQVLPRESE";
      // Hits about 40 times in 256, like the tag fragment above. A name that ends in that fragment
      // is followed directly by the next group's real tag, which the parser must still find.
      if (byte(rng) < 40) name = "CQVLSet" + name;
      if (!QVLIsValidPresetName(name)) continue;
      names.push_back(name);
      // Odd rounds write an info text and even rounds an empty one; the names must come out the
      // same either way.
      infos.push_back(round % 2 ? "drive" : "");
    }
    std::vector<std::string> factory;
    ASSERT_TRUE(QVLParseFactoryPresets(QVLWritePresetList(kQVLSetFactoryPresetsMessage, names, infos),
                                       factory));
    ASSERT_EQ(factory, names) << "round " << round;
  }
}

// ---- receiving side -----------------------------------------------------------------------

struct RequestCase {
  std::string text;
  EQVLRequestKind kind;
  std::string payload;
};

void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.text; }

class RequestMatchTest : public ::testing::TestWithParam<RequestCase> {};

TEST_P(RequestMatchTest, KindAndPayload) {
  // The payload is checked for kOther too, where it must be empty.
  const QVLRequest r = QVLMatchRequest(GetParam().text);
  EXPECT_EQ(r.kind, GetParam().kind) << GetParam().text;
  EXPECT_EQ(r.payload, GetParam().payload) << GetParam().text;
}

using K = EQVLRequestKind;
// In these cases a get request without payload must be the whole text, so one extra blank or a
// leading "x" gives kOther. A key with a payload may stand anywhere, and the payload is all that
// follows its first occurrence. Keys are tried in a fixed order, not by position: save-as is tried
// before delete, so it wins although the delete key comes first in the text.
INSTANTIATE_TEST_SUITE_P(
    Table, RequestMatchTest,
    ::testing::Values(
        RequestCase{"CQVLGetFactoryPresetsMessage", K::kGetFactoryPresets, ""},
        RequestCase{"CQVLGetUserPresetsMessage", K::kGetUserPresets, ""},
        RequestCase{"CQVLGetSelectedPresetNumber", K::kGetSelectedPresetNumber, ""},
        RequestCase{"CQVLSetSelectedPresetNumber12", K::kSetSelectedPresetNumber, "12"},
        RequestCase{"CQVLSetPresetAsSaveAsMy Tone", K::kSetPresetAsSaveAs, "My Tone"},
        RequestCase{"CQVLSetPresetSaveMy Tone", K::kSetPresetSave, "My Tone"},
        RequestCase{"CQVLSetPresetDeleteMy Tone", K::kSetPresetDelete, "My Tone"},
        RequestCase{"CQVLSetPresetSave", K::kSetPresetSave, ""},
        RequestCase{"CQVLGetParameterTextMessage3", K::kGetParameterText, "3"},
        RequestCase{"CQVLGetFactoryPresetsMessage ", K::kOther, ""},
        RequestCase{"xCQVLGetUserPresetsMessage", K::kOther, ""},
        RequestCase{"xxCQVLSetPresetSaveA", K::kSetPresetSave, "A"},
        RequestCase{"CQVLSetPresetSaveACQVLSetPresetSaveB", K::kSetPresetSave, "ACQVLSetPresetSaveB"},
        RequestCase{"CQVLSetPresetDeletexCQVLSetPresetAsSaveAsy", K::kSetPresetAsSaveAs, "y"},
        RequestCase{"hello", K::kOther, ""}, RequestCase{"", K::kOther, ""}));

TEST(EditorMessagesRequests, FindKeyGivesTheRestAfterTheFirstOccurrence) {
  // The rest is written only on a hit, so a caller keeps its old text after a miss. The pointer
  // may also be left out, as in the last call.
  std::string rest = "unchanged";
  EXPECT_FALSE(QVLFindKey("hello", kQVLSetPresetDelete, &rest));
  EXPECT_EQ(rest, "unchanged");
  EXPECT_TRUE(QVLFindKey("aCQVLSetPresetDeletebCQVLSetPresetDeletec", kQVLSetPresetDelete, &rest));
  EXPECT_EQ(rest, "bCQVLSetPresetDeletec");
  EXPECT_TRUE(QVLFindKey("CQVLSetPresetDelete", kQVLSetPresetDelete));
}

TEST(EditorMessagesRequests, LaterKeysAfterARequestAndTheKeyOfEachKind) {
  struct Row {
    const char* text;
    // The kind already handled. The search goes on with the keys tried after this one, wherever
    // they stand in the text.
    K after;
    K kind;
    const char* payload;
  } rows[] = {
      {"CQVLSetPresetDeleteXCQVLSetSelectedPresetNumber4", K::kSetPresetDelete,
       K::kSetSelectedPresetNumber, "4"},
      {"CQVLSetPresetDeleteX", K::kSetPresetDelete, K::kOther, ""},
      // Only keys tested after the given one count: a save-as key is tested before.
      {"CQVLSetPresetDeleteXCQVLSetPresetAsSaveAsY", K::kSetPresetDelete, K::kOther, ""},
      {"CQVLSetPresetSaveCQVLGetParameterTextMessage2", K::kSetPresetSave, K::kGetParameterText, "2"},
      {"CQVLGetParameterTextMessage2", K::kGetParameterText, K::kOther, ""},
  };
  for (const Row& row : rows) {
    const QVLRequest r = QVLMatchLaterRequest(row.text, row.after);
    // In the first row the delete key is passed over and the number key is found behind it, giving
    // the payload "4". Parameter text as the starting kind finds nothing, not even its own key
    // again.
    EXPECT_EQ(r.kind, row.kind) << row.text;
    EXPECT_EQ(r.payload, row.payload) << row.text;
  }
  const std::pair<K, const char*> keys[] = {
      {K::kGetFactoryPresets, "CQVLGetFactoryPresetsMessage"},
      {K::kGetUserPresets, "CQVLGetUserPresetsMessage"},
      {K::kSetPresetAsSaveAs, "CQVLSetPresetAsSaveAs"},
      {K::kSetPresetSave, "CQVLSetPresetSave"},
      {K::kSetPresetDelete, "CQVLSetPresetDelete"},
      {K::kSetSelectedPresetNumber, "CQVLSetSelectedPresetNumber"},
      {K::kGetSelectedPresetNumber, "CQVLGetSelectedPresetNumber"},
      {K::kGetParameterText, "CQVLGetParameterTextMessage"}};
  for (const auto& [kind, key] : keys) EXPECT_STREQ(QVLRequestKey(kind), key);
  // No key belongs to kOther, so a caller must check for null before it uses the result as a
  // string.
  EXPECT_EQ(QVLRequestKey(K::kOther), nullptr);
}

// ---- name check ---------------------------------------------------------------------------

TEST(EditorMessagesNames, NamesHoldingATagOrAKeyAreRefused) {
  EXPECT_TRUE(QVLIsValidPresetName("My Tone"));
  EXPECT_TRUE(QVLIsValidPresetName(""));
  // A tag without its last two characters and a bare key prefix are allowed; only a complete tag
  // or key is refused.
  EXPECT_TRUE(QVLIsValidPresetName("<CQVLPRESE> CQVLSetPreset \xC3\xA9"));
  // The three tags and the message keys. A preset tag inside a name would split it in two, as in
  // the "My" and "Tone" case above, and a key inside a name could turn a save or delete request
  // into another kind.
  const char* reserved[] = {"<CQVLPRESET>", "<CQVLPRESETINFO>", "</CQVLPRESETINFO>",
                            "CQVLGetFactoryPresetsMessage", "CQVLGetUserPresetsMessage",
                            "CQVLGetSelectedPresetNumber", "CQVLSetSelectedPresetNumber",
                            "CQVLSetPresetAsSaveAs", "CQVLSetPresetSave", "CQVLSetPresetDelete",
                            "CQVLGetParameterTextMessage", "CQVLSetFactoryPresetsMessage",
                            "CQVLSetUserPresetsMessage", "CQVLSetParameterTextMessage"};
  for (const char* r : reserved) {
    EXPECT_FALSE(QVLIsValidPresetName(r)) << r;
    // Text on both sides shows that the check searches the whole name, not just its start.
    EXPECT_FALSE(QVLIsValidPresetName(std::string("x") + r + "y")) << r;
  }
}

}  // namespace
