// The check of a whole project.
#include "app/project_check.h"

#include "app/messages.h"
#include "core/editor/action_check.h"
#include "core/materials/material_report.h"

namespace kestrel {

std::vector<std::string> ProjectCheckMessages(const Grid& page, const MaterialLists& lists) {
  std::vector<std::string> messages = ActionCheckMessages(page);
  // A name the pages use that no list holds cannot be published.
  const std::vector<MaterialUse> strays = UnregisteredMaterials(page, lists);
  if (!strays.empty()) messages.push_back(Message(UnregisteredMaterialsFailure(strays)));
  return messages;
}

std::vector<std::string> UnusableMaterialFileMessages(const Grid& page, const MaterialLists& lists,
                                                      const std::string& programFolder) {
  std::vector<std::string> messages;
  for (const MaterialUse& m : BuildMaterialReport(page, lists, programFolder)) {
    if (m.fileState != FileInFolder::Outside && m.fileState != FileInFolder::NotRegular) continue;
    messages.push_back("素材「" + m.name +
                       (m.kind == MaterialKind::Cha ? " " + m.face : std::string()) +
                       "」のファイル " + std::string(MaterialKindKey(m.kind)) + "/" + m.file +
                       " は" + std::string(FileProblemText(m.fileState)) +
                       "。読み込まず、書き出しもしません。");
  }
  return messages;
}

}  // namespace kestrel
