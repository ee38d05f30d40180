// The bundle as a host sees it: only its exported functions and interface pointers, loaded by
// the own test host.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/QVLTestHelpers.h"
#include "tests/vst3/ScratchPresetFolder.h"
#include "tests/vst3/host/QVLTestHost.h"
#include "tools/render/CQVLDemoPhrase.h"
#include "tools/render/CQVLSoundFile.h"

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace QVLTestHost;

namespace {

// The build tree's bundle and renderer, unless the environment names others.
struct BuildTreePaths {
  // Runs before main, so the paths are set when the first test asks for them. The final 0 tells
  // setenv to keep a value that is already in the environment.
  BuildTreePaths() {
    setenv("VG_VST3_BUNDLE", VG_TEST_BUNDLE, 0);
    setenv("VG_RENDERER", VG_TEST_RENDERER, 0);
  }
} gBuildTreePaths;

// The ids are written out here, so a changed class id in the plug-in fails these tests. Hosts find
// a plug-in again by this id.
const FUID kProcessor{0x05D1888A, 0xE3BFFCEE, 0x45452C85, 0x939C4405};
const FUID kController{0x6AD4BD23, 0xABE371E3, 0x91F53138, 0xB6374996};

std::string SoPath() { return BundlePath() + "/Contents/x86_64-linux/VelvetGrindVST3.so"; }

// Returns what the command prints to standard output. A line longer than the buffer arrives in
// pieces that are joined again, and a command that cannot be started gives an empty string.
std::string Output(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
    pclose(p);
  }
  return out;
}

// The text of a fixed field, and whether every byte after it is zero.
std::string Field(const char* field, size_t width, bool& zeroPadded) {
  // A text that fills the whole field has no terminator and counts as not padded. With "Fx" in a
  // field of 8 bytes, n is 2 and bytes 2 to 7 must all be zero.
  const size_t n = strnlen(field, width);
  zeroPadded = n < width;
  for (size_t i = n; i < width; ++i) zeroPadded = zeroPadded && field[i] == 0;
  return std::string(field, n);
}

}  // namespace

TEST(VST3Bundle, ExportsOnlyTheFiveEntryPoints) {
  const std::string symbols = Output("nm -D --defined-only '" + SoPath() + "'");
  std::set<std::string> names;
  size_t start = 0;
  while (start < symbols.size()) {
    size_t end = symbols.find('\n', start);
    const std::string line = symbols.substr(start, end - start);
    // Each nm line ends with the symbol's name after an address and a type letter, so the text
    // behind the last space is the name.
    const size_t space = line.rfind(' ');
    if (space != std::string::npos) names.insert(line.substr(space + 1));
    // A last line without a newline ends the loop here instead of wrapping round through npos + 1.
    start = end == std::string::npos ? symbols.size() : end + 1;
  }
  // The sets must be equal, so an additional exported symbol fails the test just as a missing one
  // does.
  EXPECT_EQ(names, (std::set<std::string>{"GetPluginFactory", "ModuleEntry", "ModuleExit",
                                          "bundleEntry", "bundleExit"}));
}

TEST(VST3Bundle, EntryAndExitShareOneCounter) {
  // Loaded with plain dlopen, so that every entry and exit call on the counter is made by this
  // test itself.
  void* handle = dlopen(SoPath().c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(handle, nullptr) << dlerror();
  auto entry = reinterpret_cast<bool (*)(void*)>(dlsym(handle, "ModuleEntry"));
  auto exitFn = reinterpret_cast<bool (*)()>(dlsym(handle, "ModuleExit"));
  auto bundleEntry = reinterpret_cast<bool (*)(void*)>(dlsym(handle, "bundleEntry"));
  auto bundleExit = reinterpret_cast<bool (*)()>(dlsym(handle, "bundleExit"));
  ASSERT_TRUE(entry && exitFn && bundleEntry && bundleExit);
  // The counter starts at 0, so this exit is refused. The two entries take it to 2 whichever name
  // is used, the two exits bring it back to 0, and the last exit is refused again.
  EXPECT_FALSE(exitFn());
  EXPECT_TRUE(entry(handle));
  EXPECT_TRUE(bundleEntry(handle));
  EXPECT_TRUE(exitFn());
  EXPECT_TRUE(bundleExit());
  EXPECT_FALSE(exitFn());
  dlclose(handle);
}

TEST(VST3Bundle, FactoryInformationAndClassEntries) {
  Module module(BundlePath());
  ASSERT_TRUE(module.Ok()) << module.Error();
  IPluginFactory* f = module.Factory();
  PFactoryInfo info;
  // The filler makes unwritten bytes visible: a factory that wrote only the text and its
  // terminator would leave 0xAB behind and fail the padding checks.
  std::memset(&info, 0xAB, sizeof(info));
  ASSERT_EQ(f->getFactoryInfo(&info), kResultOk);
  bool padded = false;
  EXPECT_EQ(Field(info.vendor, sizeof(info.vendor), padded), "Quorvale");
  EXPECT_TRUE(padded);
  const std::string url = Field(info.url, sizeof(info.url), padded);
  EXPECT_TRUE(padded);
  EXPECT_EQ(url.rfind("https://", 0), 0u) << url;
  EXPECT_EQ(url.find('/', 8), std::string::npos) << url;  // scheme and host only
  const std::string email = Field(info.email, sizeof(info.email), padded);
  EXPECT_TRUE(padded);
  EXPECT_EQ(email.rfind("mailto:", 0), 0u);
  EXPECT_NE(email.find('@'), std::string::npos);
  EXPECT_EQ(info.flags, 16);

  ASSERT_EQ(f->countClasses(), 2);
  IPluginFactory2* f2 = nullptr;
  ASSERT_EQ(f->queryInterface(IPluginFactory2::iid.data, reinterpret_cast<void**>(&f2)), kResultOk);
  IPluginFactory3* f3 = nullptr;
  ASSERT_EQ(f->queryInterface(IPluginFactory3::iid.data, reinterpret_cast<void**>(&f3)), kResultOk);
  struct Entry {
    FUID cid;
    const char *category, *name;
    uint32 flags;
    const char* sub;
  };
  // The order is part of the check, since entry i is compared with the factory's class at index i:
  // processor first, controller second.
  const Entry entries[2] = {{kProcessor, "Audio Module Class", "Velvet Grind", 1, "Fx"},
                            {kController, "Component Controller Class", "Velvet GrindController", 0, ""}};
  for (int32 i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    PClassInfo2 c;
    std::memset(&c, 0xAB, sizeof(c));
    ASSERT_EQ(f2->getClassInfo2(i, &c), kResultOk);
    EXPECT_EQ(std::memcmp(c.cid, entries[i].cid.data, 16), 0);
    EXPECT_EQ(c.cardinality, 0x7FFFFFFF);
    EXPECT_EQ(c.classFlags, entries[i].flags);
    // The vendor is expected to be empty in each class entry, although the factory information
    // names one.
    const std::pair<const char*, std::pair<const char*, size_t>> fields[] = {
        {entries[i].category, {c.category, sizeof(c.category)}},
        {entries[i].name, {c.name, sizeof(c.name)}},
        {entries[i].sub, {c.subCategories, sizeof(c.subCategories)}},
        {"", {c.vendor, sizeof(c.vendor)}},
        {"1.0.0.4", {c.version, sizeof(c.version)}},
        {"VST 3.5.1", {c.sdkVersion, sizeof(c.sdkVersion)}}};
    for (const auto& field : fields) {
      EXPECT_EQ(Field(field.second.first, field.second.second, padded), field.first);
      EXPECT_TRUE(padded) << field.first;
    }
    PClassInfo plain;
    ASSERT_EQ(f->getClassInfo(i, &plain), kResultOk);
    // PClassInfo2 begins with the same fields as PClassInfo, so the shorter record must equal the
    // start of the longer one byte for byte, padding of the text fields included.
    EXPECT_EQ(std::memcmp(&plain, &c, sizeof(plain)), 0);
    PClassInfoW w;
    ASSERT_EQ(f3->getClassInfoUnicode(i, &w), kResultOk);
    EXPECT_EQ(std::u16string(w.name), std::u16string(entries[i].name, entries[i].name + std::strlen(entries[i].name)));
    EXPECT_EQ(std::u16string(w.version), u"1.0.0.4");
    EXPECT_EQ(std::u16string(w.sdkVersion), u"VST 3.5.1");
    EXPECT_EQ(std::u16string(w.vendor), u"");
    EXPECT_EQ(std::string(w.category), entries[i].category);
    EXPECT_EQ(w.classFlags, entries[i].flags);
  }
  PClassInfo plain;
  // Index 2 is the first one past the end. The next calls pair a valid index with a null record,
  // then a negative index with a null record.
  EXPECT_EQ(f->getClassInfo(2, &plain), kInvalidArgument);
  EXPECT_EQ(f->getClassInfo(0, nullptr), kInvalidArgument);
  EXPECT_EQ(f2->getClassInfo2(-1, nullptr), kInvalidArgument);
  EXPECT_EQ(f3->setHostContext(nullptr), kResultOk);
  f3->release();
  f2->release();
}

TEST(VST3Bundle, OneFactoryWhileItLivesAndANewOneAfterwards) {
  Module module(BundlePath());
  ASSERT_TRUE(module.Ok()) << module.Error();
  auto get = reinterpret_cast<IPluginFactory* (*)()>(module.Symbol("GetPluginFactory"));
  IPluginFactory* first = module.Factory();
  // addRef returns the count after adding, so one less is the count before this call. The release
  // that follows puts it back.
  const uint32 count = first->addRef() - 1;
  first->release();
  IPluginFactory* second = get();
  EXPECT_EQ(second, first);
  // The second request must hand out the same object with one more reference. If count was 1,
  // get() makes it 2, addRef returns 3, and 3 - 1 equals count + 1.
  EXPECT_EQ(first->addRef() - 1, count + 1);
  first->release();
  second->release();
  module.DropFactory();  // the last reference
  // The new factory may land at the old address, so the pointers are not compared; it has to prove
  // itself by listing its classes.
  IPluginFactory* fresh = get();
  ASSERT_NE(fresh, nullptr);
  ASSERT_EQ(fresh->countClasses(), 2);
  PClassInfo info;
  ASSERT_EQ(fresh->getClassInfo(0, &info), kResultOk);
  EXPECT_EQ(std::memcmp(info.cid, kProcessor.data, 16), 0);
  fresh->release();
}

TEST(VST3Bundle, InstancesByClassID) {
  Module module(BundlePath());
  ASSERT_TRUE(module.Ok()) << module.Error();
  IPluginFactory* f = module.Factory();
  IComponent* component = nullptr;
  ASSERT_EQ(f->createInstance(kProcessor.data, IComponent::iid.data, reinterpret_cast<void**>(&component)),
            kResultOk);
  TUID cid;
  ASSERT_EQ(component->getControllerClassId(cid), kResultOk);
  EXPECT_EQ(std::memcmp(cid, kController.data, 16), 0);
  IAudioProcessor* processor = nullptr;
  ASSERT_EQ(component->queryInterface(IAudioProcessor::iid.data, reinterpret_cast<void**>(&processor)),
            kResultOk);
  FUnknown* a = nullptr;
  FUnknown* b = nullptr;
  component->queryInterface(FUnknown::iid.data, reinterpret_cast<void**>(&a));
  processor->queryInterface(FUnknown::iid.data, reinterpret_cast<void**>(&b));
  // The interface pointers of one object may differ, but asking any of them for FUnknown must give
  // the same pointer, because hosts compare objects that way.
  EXPECT_EQ(a, b);
  EXPECT_NE(a, nullptr);
  // Starts as a non-null value, so the test sees that a refused query really writes null. The
  // refused createInstance calls below are checked in the same way.
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(component->queryInterface(IEditController::iid.data, &none), kNoInterface);
  EXPECT_EQ(none, nullptr);
  // Creation and the three successful queries each gave one reference, so four releases balance
  // them.
  for (FUnknown* u : std::initializer_list<FUnknown*>{a, b, processor, component}) u->release();

  const FUID unknown{1, 2, 3, 4};
  void* obj = reinterpret_cast<void*>(1);
  EXPECT_EQ(f->createInstance(unknown.data, IComponent::iid.data, &obj), kNoInterface);
  EXPECT_EQ(obj, nullptr);
  obj = reinterpret_cast<void*>(1);
  EXPECT_EQ(f->createInstance(kProcessor.data, unknown.data, &obj), kNoInterface);
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(f->createInstance(nullptr, IComponent::iid.data, &obj), kInvalidArgument);
  IEditController* controller = nullptr;
  ASSERT_EQ(f->createInstance(kController.data, IEditController::iid.data,
                              reinterpret_cast<void**>(&controller)), kResultOk);
  controller->release();
}

// ---- End to end -------------------------------------------------------------------------------

namespace {

struct Scratch {
  qvltest::TempFolder folder{"vg-e2e"};
  // Initialised from folder, so it must stay declared after it.
  const std::filesystem::path dir{folder.Path()};
};

using Channels = std::vector<std::vector<float>>;

// Float samples keep the file from rounding the signal, which the bit-exact comparisons depend on.
// At least one channel is required, and the first one's length is used for all.
void WriteWav(const std::string& path, const Channels& channels) {
  CQVLSoundFileWriter writer(path, 48000, static_cast<int>(channels.size()), EQVLSampleFormat::kFloat);
  std::vector<const float*> ptrs;
  for (const auto& c : channels) ptrs.push_back(c.data());
  writer.Write(ptrs.data(), static_cast<long>(channels[0].size()));
  writer.Commit();
}

Channels ReadWav(const std::string& path) {
  CQVLSoundFileReader reader(path);
  Channels channels(static_cast<size_t>(reader.Channels()), std::vector<float>(static_cast<size_t>(reader.Frames())));
  std::vector<float*> ptrs;
  for (auto& c : channels) ptrs.push_back(c.data());
  reader.Read(ptrs.data(), reader.Frames());
  return channels;
}

// Renders through the bundle, 512 frames a block; the queues of block 0 carry `settings`.
Channels RenderThroughBundle(Instance& inst, const Channels& input,
                             const std::vector<std::pair<ParamID, double>>& settings,
                             IBStream* restore = nullptr, MemoryStream* saved = nullptr) {
  const int32 c = static_cast<int32>(input.size());
  // Only mono asks for an arrangement; two channels run on the one the component starts with.
  if (c == 1) {
    SpeakerArrangement mono = SpeakerArr::kMono;
    EXPECT_EQ(inst.processor->setBusArrangements(&mono, 1, &mono, 1), kResultOk);
  }
  ProcessSetup setup{kRealtime, kSample32, 512, 48000.0};
  EXPECT_EQ(inst.processor->setupProcessing(setup), kResultOk);
  if (restore) {
    // The state goes in before activation, so block 0 already runs with it.
    EXPECT_EQ(inst.component->setState(restore), kResultOk);
  }
  EXPECT_EQ(inst.component->setActive(true), kResultOk);
  EXPECT_EQ(inst.processor->setProcessing(true), kResultOk);
  const int32 frames = static_cast<int32>(input[0].size());
  Channels out(input.size(), std::vector<float>(input[0].size()));
  for (int32 done = 0; done < frames; done += 512) {
    // The last block may be short: 264000 frames make 515 full blocks and one of 320.
    const int32 n = std::min(512, frames - done);
    ProcessBlock b(c, c, n);
    for (int32 ch = 0; ch < c; ++ch) std::copy(&input[ch][done], &input[ch][done] + n, b.In(ch));
    if (done == 0)
      for (const auto& s : settings) b.inChanges.Add(s.first, {{0, s.second}});
    EXPECT_EQ(inst.processor->process(b.data), kResultOk);
    for (int32 ch = 0; ch < c; ++ch) std::copy(b.Out(ch), b.Out(ch) + n, &out[ch][done]);
  }
  inst.processor->setProcessing(false);
  inst.component->setActive(false);
  if (saved) {
    EXPECT_EQ(inst.component->getState(saved), kResultOk);
  }
  return out;
}

// QVLFreshPresets is a base and so is constructed before the members, which means VG_PRESET_DIR
// points at an empty folder before module is loaded. The renderer process inherits the same
// variable.
class VST3EndToEnd : public ::testing::Test, QVLFreshPresets {
 protected:
  void SetUp() override {
    ASSERT_TRUE(module.Ok()) << module.Error();
    ASSERT_NE(std::getenv("VG_RENDERER"), nullptr);
    phrase = CQVLDemoPhrase::Synthesise(48000.0);
  }
  // The paths are quoted for the shell, while options stays unquoted so that it splits into
  // separate arguments. The block size matches the 512 frames of RenderThroughBundle.
  Channels Renderer(const Channels& input, const std::string& options) {
    const std::string in = (scratch.dir / "in.wav").string(), out = (scratch.dir / "out.wav").string();
    WriteWav(in, input);
    const std::string command = std::string("'") + std::getenv("VG_RENDERER") + "' -q -b 512 " + options +
                                " '" + in + "' '" + out + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return ReadWav(out);
  }
  Module module{BundlePath()};
  Scratch scratch;
  std::vector<float> phrase;
  // These values and the options below describe the same sound and must change together: parameter
  // 1 at 3/7 is -m 3, and parameters 2, 3 and 4 at 0.7, 0.5 and 0.3 are knobs 1, 2 and 3 at 70, 50
  // and 30.
  const std::vector<std::pair<ParamID, double>> settings = {{1, 3.0 / 7.0}, {2, 0.7}, {3, 0.5}, {4, 0.3}};
  const std::string options = "-m 3 -k 1=70 -k 2=50 -k 3=30";
};

}  // namespace

TEST_F(VST3EndToEnd, StereoIsBitIdenticalToTheRenderer) {
  Channels input = {phrase, phrase};
  // The right channel is the phrase at half level, rotated by 997 samples, so swapped or mixed
  // channels cannot go unnoticed.
  for (size_t i = 0; i < phrase.size(); ++i) input[1][i] = 0.5f * phrase[(i + 997) % phrase.size()];
  Instance inst(module.Factory(), kProcessor);
  ASSERT_TRUE(inst.ok);
  const Channels ours = RenderThroughBundle(inst, input, settings);
  const Channels expected = Renderer(input, options);
  ASSERT_EQ(expected.size(), 2u);
  EXPECT_TRUE(ours == expected);
  // Without this, two paths that both passed the input through untouched would count as a match.
  EXPECT_FALSE(ours == input);
}

TEST_F(VST3EndToEnd, MonoIsBitIdenticalToTheRenderer) {
  const Channels input = {phrase};
  Instance inst(module.Factory(), kProcessor);
  ASSERT_TRUE(inst.ok);
  const Channels ours = RenderThroughBundle(inst, input, settings);
  const Channels expected = Renderer(input, options);
  ASSERT_EQ(expected.size(), 1u);
  EXPECT_TRUE(ours == expected);
}

TEST_F(VST3EndToEnd, AStateRestoredIntoAFreshInstanceSoundsTheSame) {
  const Channels input = {phrase, phrase};
  MemoryStream saved;
  Channels first;
  {
    // The first instance is gone before the second is made, so the sound can only carry over
    // through the saved bytes.
    Instance inst(module.Factory(), kProcessor);
    ASSERT_TRUE(inst.ok);
    first = RenderThroughBundle(inst, input, settings, nullptr, &saved);
  }
  ASSERT_EQ(saved.data.size(), 32u);
  Instance fresh(module.Factory(), kProcessor);
  ASSERT_TRUE(fresh.ok);
  MemoryStream restore(saved.data);
  // No settings are sent this time, so an equal result has to come from the restored state.
  EXPECT_TRUE(RenderThroughBundle(fresh, input, {}, &restore) == first);
}
