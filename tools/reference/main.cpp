// velvet-grind-reference: writes the reference renders of the drive-pedal algorithm (output
// hashes and a compact 48 kHz excerpt) to a file, or checks the current build against one.
//   velvet-grind-reference write <file>
//   velvet-grind-reference check <file>   hashes must match bit for bit; prints each case
// (model 1's DC blocker, which came after the stored file, is left out of the check)
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "tools/reference/QVLReferenceRenders.h"

namespace {

int Usage() {
  std::cerr << "usage: velvet-grind-reference write|check <file>\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Usage();
  const std::string command = argv[1];
  const std::string path = argv[2];
  if (command == "write") {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << qvlreference::WriteReference();
    file.close();
    if (!file) {
      std::cerr << "velvet-grind-reference: cannot write " << path << "\n";
      return 1;
    }
    return 0;
  }
  if (command != "check") return Usage();
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  qvlreference::ParsedReference reference;
  if (!file || !qvlreference::ReadReference(text.str(), reference)) {
    std::cerr << "velvet-grind-reference: " << path << " is no reference file\n";
    return 1;
  }
  int mismatches = 0;
  for (const auto& h : reference.hashes) {
    const auto render =
        qvlreference::RenderCase(h.model, h.rate, static_cast<qvlreference::Signal>(h.signal),
                                 qvlreference::kHashSeconds,
                                 [](CQVLDrivePedalsSimulationDSP& alg) { alg.SetDCBlocking(false); });
    const bool same = qvlreference::HashOf(render) == h.hash;
    mismatches += same ? 0 : 1;
    std::printf("model %d  %6.0f Hz  %s  %s\n", h.model, h.rate,
                h.signal == 0 ? "demo phrase" : "noise burst", same ? "identical" : "DIFFERS");
  }
  std::printf("%d of %zu renders differ\n", mismatches, reference.hashes.size());
  return mismatches == 0 ? 0 : 1;
}
