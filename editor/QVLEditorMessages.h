// The editor's text messages: the one place that knows the request and reply keys, the preset-list
// markup and how numbers are written and read. Used by the editor, by every controller and by the
// VST3 processor behind its controller.
//
// A message is one byte string: a key, then for some keys a payload with no separator. Preset lists
// are the reply key followed by one group per preset:
//   "<CQVLPRESET>" "<CQVLPRESETINFO>" info "</CQVLPRESETINFO>" name
// Names and info texts are not escaped: a name that holds a tag or a key (QVLIsValidPresetName)
// is refused by the editor when typed and never stored by a binding (engine/QVLPresetActions),
// and one stored by an earlier build is not listed; anything else reaching the lists parses as
// best it can.
//
// Threads: pure functions over their arguments; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Quorvale {

// Requests (editor -> controller).
inline constexpr char kQVLGetFactoryPresetsMessage[] = "CQVLGetFactoryPresetsMessage";
inline constexpr char kQVLGetUserPresetsMessage[] = "CQVLGetUserPresetsMessage";
inline constexpr char kQVLGetSelectedPresetNumber[] = "CQVLGetSelectedPresetNumber";
inline constexpr char kQVLSetSelectedPresetNumber[] = "CQVLSetSelectedPresetNumber";  // + number; also the reply
inline constexpr char kQVLSetPresetAsSaveAs[] = "CQVLSetPresetAsSaveAs";              // + name
inline constexpr char kQVLSetPresetSave[] = "CQVLSetPresetSave";                      // + name
inline constexpr char kQVLSetPresetDelete[] = "CQVLSetPresetDelete";                  // + name
inline constexpr char kQVLGetParameterTextMessage[] = "CQVLGetParameterTextMessage";  // + index

// Replies (controller -> editor's ProcessMessage).
inline constexpr char kQVLSetFactoryPresetsMessage[] = "CQVLSetFactoryPresetsMessage";  // + groups
inline constexpr char kQVLSetUserPresetsMessage[] = "CQVLSetUserPresetsMessage";        // + groups
// kQVLSetSelectedPresetNumber + number
inline constexpr char kQVLSetParameterTextMessage[] = "CQVLSetParameterTextMessage";  // + display text

// Preset-list markup.
inline constexpr char kQVLPresetTag[] = "<CQVLPRESET>";
inline constexpr char kQVLPresetInfoTag[] = "<CQVLPRESETINFO>";
inline constexpr char kQVLPresetInfoEndTag[] = "</CQVLPRESETINFO>";

// ---- Writing ------------------------------------------------------------------------------

// Signed decimal, no leading zeros or blanks, a minus sign only when negative.
std::string QVLWriteNumber(std::int32_t number);

// key + payload, as every sender writes a message.
std::string QVLMakeMessage(const char* key, const std::string& payload = std::string());
// key + QVLWriteNumber(number), e.g. a preset selection or the selected-number reply.
std::string QVLMakeNumberMessage(const char* key, std::int32_t number);

// Appends one preset group to a list reply under construction.
void QVLAppendPresetGroup(std::string& list, const std::string& info, const std::string& name);
// The whole list reply: the key, then one group per name in order. Info i is infos[i], or empty
// when infos is shorter than names. No names: the bare key.
std::string QVLWritePresetList(const char* replyKey, const std::vector<std::string>& names,
                               const std::vector<std::string>& infos);

// ---- Reading numbers ----------------------------------------------------------------------

// Reads a signed 32-bit decimal from text starting at byte `from`, as a formatted stream reads one:
// leading white space skipped, optional sign, digits up to the first non-digit. 0 when no number
// can be read, when the number lies outside the 32-bit range, or when `from` is past the end.
std::int32_t QVLReadNumber(const std::string& text, std::size_t from = 0);

// ---- Receiving side (controllers, the VST3 processor) -----------------------------------------

enum class EQVLRequestKind {
  kOther,
  kGetFactoryPresets,
  kGetUserPresets,
  kSetPresetAsSaveAs,
  kSetPresetSave,
  kSetPresetDelete,
  kSetSelectedPresetNumber,
  kGetSelectedPresetNumber,
  kGetParameterText,
};

struct QVLRequest {
  EQVLRequestKind kind = EQVLRequestKind::kOther;
  std::string payload;  // the text after the key's first occurrence (empty for the list requests)
};

// The two list requests only when the whole text equals the key; otherwise the first key found
// anywhere in the text, tested in the order save-as, save, delete, select, get selected number,
// parameter text. No key: kOther with an empty payload.
QVLRequest QVLMatchRequest(const std::string& text);
// The request a text holds among the keys tested after `after` (one of the keys found anywhere),
// for a binding whose handling of one request goes on to the later keys. kOther when none.
QVLRequest QVLMatchLaterRequest(const std::string& text, EQVLRequestKind after);

// The key of a request kind, as senders put it first in their text; null for kOther. For
// transports that carry the kind apart from the text (the VST3 processor's attribute names).
const char* QVLRequestKey(EQVLRequestKind kind);

// For bindings that test keys in an order of their own: true when text contains key; *rest (when
// given) receives the text after the key's first occurrence.
bool QVLFindKey(const std::string& text, const char* key, std::string* rest = nullptr);

// ---- Editor side --------------------------------------------------------------------------

enum class EQVLReplyKind { kIgnored, kUserPresets, kFactoryPresets, kSelectedPresetNumber };

// Which reply a text is; the key must stand at the start of the text (every sender puts it first,
// and a preset name holding another reply's key must not reroute a list). The parameter-text
// reply and anything else: kIgnored.
EQVLReplyKind QVLClassifyReply(const std::string& text);

// The preset names of the groups in a text, in order. The info part is recognised only directly
// after its "<CQVLPRESET>" and skipped whole; an info part without its closing tag ends the groups
// there (nothing from it or after it). No "<CQVLPRESET>": no names.
std::vector<std::string> QVLParsePresetNames(const std::string& text);

// Factory list reply -> factory names in list order (index = preset number). A text that does not
// start with the factory reply key leaves the list unchanged and answers false.
bool QVLParseFactoryPresets(const std::string& reply, std::vector<std::string>& factory);

// User list reply -> map name -> preset number, number = factoryCount + position in the reply;
// the first of two equal names keeps its entry (the later one's number is still consumed). A text
// that does not start with the user reply key leaves the map unchanged and answers false.
bool QVLParseUserPresets(const std::string& reply, std::size_t factoryCount,
                         std::map<std::string, int>& user);

// The number of a selected-number reply: read after the key's 27 characters.
std::int32_t QVLParseSelectedPresetNumber(const std::string& reply);

// The editor's whole reply handling: classifies the reply and updates the list, the map or the
// selected number it carries; kIgnored changes nothing. The user numbers follow factory.size().
EQVLReplyKind QVLApplyReply(const std::string& reply, std::vector<std::string>& factory,
                            std::map<std::string, int>& user, std::int32_t& selected);

// True when a name typed for save-as may be sent: it holds none of the three tags and none of the
// eleven keys (eight requests, three further replies), any of which would corrupt later lists or
// turn a later request into another one. The empty name passes this check.
bool QVLIsValidPresetName(const std::string& name);

}  // namespace Quorvale
