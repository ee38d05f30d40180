/*
 * Writes and reads the text messages about presets and parameter texts that the editor exchanges
 * with the processing side. A message is a key followed directly by its payload; a preset list is
 * a key followed by tagged groups. Requests are recognised by QVLMatchRequest and
 * QVLMatchLaterRequest, while QVLApplyReply classifies a reply and updates the lists its caller
 * owns. Nothing is escaped, so a name has to pass QVLIsValidPresetName before it goes into a list.
 * The functions share only constant tables.
 */
#include "editor/QVLEditorMessages.h"

#include <iterator>
#include <limits>

namespace Quorvale {
namespace {

constexpr std::size_t Length(const char* text) { return std::char_traits<char>::length(text); }

bool StartsWith(const std::string& text, const char* key) {
  // A text shorter than the key compares unequal, so no length test is needed.
  return text.compare(0, Length(key), key) == 0;
}

// As the C locale's isspace, which a formatted stream uses to skip.
bool IsStreamSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

std::string QVLWriteNumber(std::int32_t number) { return std::to_string(number); }

std::string QVLMakeMessage(const char* key, const std::string& payload) {
  return std::string(key) + payload;
}

std::string QVLMakeNumberMessage(const char* key, std::int32_t number) {
  return QVLMakeMessage(key, QVLWriteNumber(number));
}

// The info tags are written even around an empty info. The name has no end tag: it runs to the
// next group's tag or the end of the text.
void QVLAppendPresetGroup(std::string& list, const std::string& info, const std::string& name) {
  list += kQVLPresetTag;
  list += kQVLPresetInfoTag;
  list += info;
  list += kQVLPresetInfoEndTag;
  list += name;
}

std::string QVLWritePresetList(const char* replyKey, const std::vector<std::string>& names,
                               const std::vector<std::string>& infos) {
  std::string list(replyKey);
  static const std::string kNoInfo;
  // The names decide the number of groups; a missing info becomes empty and a surplus one is
  // ignored.
  for (std::size_t i = 0; i < names.size(); ++i)
    QVLAppendPresetGroup(list, i < infos.size() ? infos[i] : kNoInfo, names[i]);
  return list;
}

// Skips leading space, takes one optional sign and reads digits up to the first other character,
// so " -12ab" gives -12. No digits or a value out of range gives 0, which the caller cannot tell
// from a real 0.
std::int32_t QVLReadNumber(const std::string& text, std::size_t from) {
  std::size_t i = from;
  const std::size_t n = text.size();
  while (i < n && IsStreamSpace(text[i])) ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i >= n || text[i] < '0' || text[i] > '9') return 0;
  // Accumulate as a magnitude; anything beyond the 32-bit range is no number.
  constexpr std::int64_t kLimit = static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + 1;
  std::int64_t magnitude = 0;
  for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
    magnitude = magnitude * 10 + (text[i] - '0');
    // Tested after each digit, so the magnitude is at most 2147483648 before the next
    // multiplication and the 64-bit product cannot overflow, however many digits follow.
    if (magnitude > kLimit) return 0;
  }
  // 2147483648 fits 32 bits only with a minus sign.
  if (!negative && magnitude == kLimit) return 0;
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

bool QVLFindKey(const std::string& text, const char* key, std::string* rest) {
  const std::size_t at = text.find(key);
  if (at == std::string::npos) return false;
  // Everything after the first occurrence of the key; when the key is absent, rest is left
  // untouched.
  if (rest) *rest = text.substr(at + Length(key));
  return true;
}

namespace {

// The keys found anywhere in a text, in the order they are tested.
const struct {
  const char* key;
  EQVLRequestKind kind;
} kFoundKeys[] = {
    {kQVLSetPresetAsSaveAs, EQVLRequestKind::kSetPresetAsSaveAs},
    {kQVLSetPresetSave, EQVLRequestKind::kSetPresetSave},
    {kQVLSetPresetDelete, EQVLRequestKind::kSetPresetDelete},
    {kQVLSetSelectedPresetNumber, EQVLRequestKind::kSetSelectedPresetNumber},
    {kQVLGetSelectedPresetNumber, EQVLRequestKind::kGetSelectedPresetNumber},
    {kQVLGetParameterTextMessage, EQVLRequestKind::kGetParameterText},
};

// The first of the found keys from position `from` on that the text holds.
QVLRequest MatchFoundKeys(const std::string& text, std::size_t from) {
  QVLRequest request;
  // Table order decides, not the place in the text: the save key is tested before the delete key
  // even when it stands behind it.
  for (std::size_t i = from; i < std::size(kFoundKeys); ++i) {
    if (QVLFindKey(text, kFoundKeys[i].key, &request.payload)) {
      request.kind = kFoundKeys[i].kind;
      return request;
    }
  }
  return request;
}

}  // namespace

QVLRequest QVLMatchRequest(const std::string& text) {
  QVLRequest request;
  // The two list requests must equal the whole text; the other keys are found anywhere in it.
  if (text == kQVLGetFactoryPresetsMessage) {
    request.kind = EQVLRequestKind::kGetFactoryPresets;
    return request;
  }
  if (text == kQVLGetUserPresetsMessage) {
    request.kind = EQVLRequestKind::kGetUserPresets;
    return request;
  }
  return MatchFoundKeys(text, 0);
}

QVLRequest QVLMatchLaterRequest(const std::string& text, EQVLRequestKind after) {
  // Goes on behind the row of the given kind: after kSetPresetSave (row 1) the search starts at
  // row 2, kSetPresetDelete. A kind without a row gives a default request.
  for (std::size_t i = 0; i < std::size(kFoundKeys); ++i)
    if (kFoundKeys[i].kind == after) return MatchFoundKeys(text, i + 1);
  return QVLRequest();
}

const char* QVLRequestKey(EQVLRequestKind kind) {
  switch (kind) {
    case EQVLRequestKind::kGetFactoryPresets: return kQVLGetFactoryPresetsMessage;
    case EQVLRequestKind::kGetUserPresets: return kQVLGetUserPresetsMessage;
    case EQVLRequestKind::kSetPresetAsSaveAs: return kQVLSetPresetAsSaveAs;
    case EQVLRequestKind::kSetPresetSave: return kQVLSetPresetSave;
    case EQVLRequestKind::kSetPresetDelete: return kQVLSetPresetDelete;
    case EQVLRequestKind::kSetSelectedPresetNumber: return kQVLSetSelectedPresetNumber;
    case EQVLRequestKind::kGetSelectedPresetNumber: return kQVLGetSelectedPresetNumber;
    case EQVLRequestKind::kGetParameterText: return kQVLGetParameterTextMessage;
    case EQVLRequestKind::kOther: break;
  }
  return nullptr;
}

EQVLReplyKind QVLClassifyReply(const std::string& text) {
  // Replies are recognised by their start, so a key inside a preset name does not change the kind.
  if (StartsWith(text, kQVLSetUserPresetsMessage)) return EQVLReplyKind::kUserPresets;
  if (StartsWith(text, kQVLSetFactoryPresetsMessage)) return EQVLReplyKind::kFactoryPresets;
  if (StartsWith(text, kQVLSetSelectedPresetNumber)) return EQVLReplyKind::kSelectedPresetNumber;
  return EQVLReplyKind::kIgnored;
}

// A group with info "x" and name "Lead", followed by one without info named "Clean", gives "Lead"
// and "Clean".
std::vector<std::string> QVLParsePresetNames(const std::string& text) {
  constexpr std::size_t kTag = Length(kQVLPresetTag);
  constexpr std::size_t kInfo = Length(kQVLPresetInfoTag);
  constexpr std::size_t kInfoEnd = Length(kQVLPresetInfoEndTag);
  std::vector<std::string> names;
  // Whatever stands before the first tag, such as the reply key, is skipped.
  std::size_t pos = text.find(kQVLPresetTag);
  if (pos == std::string::npos) return names;
  pos += kTag;
  for (;;) {
    // The info part belongs to the group only when it follows the group's tag directly; it is
    // skipped whole, so a "<CQVLPRESET>" inside it starts no group.
    if (text.compare(pos, kInfo, kQVLPresetInfoTag) == 0) {
      const std::size_t end = text.find(kQVLPresetInfoEndTag, pos + kInfo);
      if (end == std::string::npos) return names;  // unterminated info: no further groups
      pos = end + kInfoEnd;
    }
    const std::size_t next = text.find(kQVLPresetTag, pos);
    if (next == std::string::npos) {
      names.push_back(text.substr(pos));
      return names;
    }
    // An empty name is kept too, because QVLParseUserPresets numbers the names by their place in
    // the list.
    names.push_back(text.substr(pos, next - pos));
    pos = next + kTag;
  }
}

bool QVLParseFactoryPresets(const std::string& reply, std::vector<std::string>& factory) {
  if (!StartsWith(reply, kQVLSetFactoryPresetsMessage)) return false;
  factory = QVLParsePresetNames(reply);
  return true;
}

bool QVLParseUserPresets(const std::string& reply, std::size_t factoryCount,
                         std::map<std::string, int>& user) {
  if (!StartsWith(reply, kQVLSetUserPresetsMessage)) return false;
  // Cleared only once the reply is known to be a user list, so any other reply leaves the map as
  // it was.
  user.clear();
  const std::vector<std::string> names = QVLParsePresetNames(reply);
  // User numbers follow the factory ones, and a repeated name uses up its number: A, A, B after 20
  // factory presets gives A 20 and B 22.
  for (std::size_t k = 0; k < names.size(); ++k)
    user.emplace(names[k], static_cast<int>(factoryCount + k));  // the first of equal names stays
  return true;
}

std::int32_t QVLParseSelectedPresetNumber(const std::string& reply) {
  // Skips the key by its length without checking it, so the caller must have classified the reply
  // first.
  return QVLReadNumber(reply, Length(kQVLSetSelectedPresetNumber));
}

EQVLReplyKind QVLApplyReply(const std::string& reply, std::vector<std::string>& factory,
                            std::map<std::string, int>& user, std::int32_t& selected) {
  const EQVLReplyKind kind = QVLClassifyReply(reply);
  switch (kind) {
    // Numbers start at the factory count of this moment, so the factory reply has to be applied
    // first; a later one does not renumber the user presets.
    case EQVLReplyKind::kUserPresets: QVLParseUserPresets(reply, factory.size(), user); break;
    case EQVLReplyKind::kFactoryPresets: QVLParseFactoryPresets(reply, factory); break;
    case EQVLReplyKind::kSelectedPresetNumber: selected = QVLParseSelectedPresetNumber(reply); break;
    case EQVLReplyKind::kIgnored: break;
  }
  return kind;
}

// Keys and tags are searched for inside whole messages, so a name holding one could be read as a
// request or the start of a group. An empty name passes.
bool QVLIsValidPresetName(const std::string& name) {
  static const char* const kReserved[] = {
      kQVLPresetTag,
      kQVLPresetInfoTag,
      kQVLPresetInfoEndTag,
      kQVLGetFactoryPresetsMessage,
      kQVLGetUserPresetsMessage,
      kQVLGetSelectedPresetNumber,
      kQVLSetSelectedPresetNumber,
      kQVLSetPresetAsSaveAs,
      kQVLSetPresetSave,
      kQVLSetPresetDelete,
      kQVLGetParameterTextMessage,
      kQVLSetFactoryPresetsMessage,
      kQVLSetUserPresetsMessage,
      kQVLSetParameterTextMessage,
  };
  for (const char* reserved : kReserved)
    if (name.find(reserved) != std::string::npos) return false;
  return true;
}

}  // namespace Quorvale
