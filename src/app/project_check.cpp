// The check of a whole project.
#include "app/project_check.h"

#include "app/messages.h"
#include "core/editor/action_check.h"
#include "core/materials/material_report.h"

namespace kestrel {

namespace {

std::vector<std::string> CheckMessagesWith(const Grid& page,
                                           const std::vector<MaterialUse>& strays) {
  std::vector<std::string> messages = ActionCheckMessages(page);
  // A name the pages use that no list holds cannot be published.
  if (!strays.empty()) messages.push_back(Message(UnregisteredMaterialsFailure(strays)));
  return messages;
}

std::vector<std::string> UnusableMessagesOf(const std::vector<MaterialUse>& report) {
  std::vector<std::string> messages;
  for (const MaterialUse& m : report) {
    if (m.fileState != FileInFolder::Outside && m.fileState != FileInFolder::NotRegular) continue;
    messages.push_back("素材「" + m.name +
                       (m.kind == MaterialKind::Cha ? " " + m.face : std::string()) +
                       "」のファイル " + std::string(MaterialKindKey(m.kind)) + "/" + m.file +
                       " は" + std::string(FileProblemText(m.fileState)) +
                       "。読み込まず、書き出しもしません。");
  }
  return messages;
}

}  // namespace

std::vector<std::string> ProjectCheckMessages(const Grid& page, const MaterialLists& lists) {
  return CheckMessagesWith(page, UnregisteredMaterials(page, lists));
}

std::vector<std::string> UnusableMaterialFileMessages(const Grid& page, const MaterialLists& lists,
                                                      const std::string& programFolder) {
  return UnusableMessagesOf(BuildMaterialReport(page, lists, programFolder));
}

ProjectFindings CheckProject(const Grid& page, const MaterialLists& lists,
                             const std::string& programFolder) {
  // The unregistered names are the same with or without a program folder.
  std::vector<MaterialUse> report = BuildMaterialReport(page, lists, programFolder);
  ProjectFindings found;
  found.unusable = UnusableMessagesOf(report);
  std::erase_if(report, [](const MaterialUse& use) { return use.registered; });
  found.check = CheckMessagesWith(page, report);
  return found;
}

}  // namespace kestrel
