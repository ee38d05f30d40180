#include "protools/CQVLEffectGroup.h"

#include "platform/digidesign/CPlugInView.h"
#include "protools/CQVLEffectView.h"
#include "protools/QVLProToolsConstants.h"

CQVLEffectGroup::CQVLEffectGroup() = default;
CQVLEffectGroup::~CQVLEffectGroup() = default;

void CQVLEffectGroup::Initialize() {
  CDSPProcessGroup::Initialize();
  CCustomView::AddNewViewProc(kQVLViewName, CreateCQVLTemplateView);
}

long CQVLEffectGroup::GetUniqueNodeInfo(long* id) {
  if (!id) return 0;
  // Identifiers are signed 32-bit; a caller's value outside that range starts again at 1.
  int64_t candidate = *id;
  if (candidate == 0 || candidate > INT32_MAX || candidate < INT32_MIN) candidate = 1;
  // At most one full turn: the set can never hold every identifier.
  while (uniqueNodeIds.count(static_cast<int32_t>(candidate))) {
    candidate = candidate == INT32_MAX ? 1 : candidate + 1;
  }
  uniqueNodeIds.insert(static_cast<int32_t>(candidate));
  *id = static_cast<long>(candidate);
  return *id;
}

void CQVLEffectGroup::DeleteUniqueNodeInfo(long id) {
  if (id < INT32_MIN || id > INT32_MAX) return;
  uniqueNodeIds.erase(static_cast<int32_t>(id));
}
