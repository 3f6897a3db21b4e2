// Publishing without a window.
#include "app/publish_service.h"

#include "core/materials/material_report.h"
#include "core/options/option_rules.h"
#include "core/publish/chara_aliases.h"
#include "core/publish/game_folder.h"
#include "core/publish/material_xml.h"
#include "core/publish/published_folder.h"
#include "core/publish/scenario_xml.h"
#include "core/text/files.h"
#include "core/text/sjis.h"
#include "core/text/system_calls.h"

namespace kestrel {

// Every file is built and checked before the first one is written, so bad
// data (a colour that is not a number, a character Shift-JIS cannot hold)
// leaves the published set as it was. The scenario file, by far the
// largest, is written in Shift-JIS straight away.
Result<std::vector<PublishedFile>> BuildPublishedFiles(const Grid& pages, const MaterialLists& lists,
                                                       int startPage,
                                                       const std::function<void(int)>& progress) {
  using Files = Result<std::vector<PublishedFile>>;
  // A name no list holds has no material id: the player would be given the
  // name itself, and show nothing.
  if (const auto strays = UnregisteredMaterials(pages, lists); !strays.empty()) {
    return Files::Fail(UnregisteredMaterialsFailure(strays));
  }
  const std::vector<std::string> sameCharaMemo = CollectSameCharaKeys(pages);
  MaterialLists aliased = lists;
  const int aliasRows = AddCharaAliasRows(aliased.charaMaterialGrid, sameCharaMemo);
  std::vector<std::pair<std::string, std::string>> texts;
  for (MaterialKind kind :
       {MaterialKind::Bgp, MaterialKind::Bgm, MaterialKind::Cha, MaterialKind::Se}) {
    texts.emplace_back(MaterialXmlFileName(kind), MaterialXml(kind, aliased.Of(kind)));
  }
  ScenarioOptions options;
  const ProjectOptions project = ReadProjectOptions(pages);
  options.loadCheck = project.loadCheck;
  options.maxTextLines = project.TextLines();
  options.startPage = startPage;
  options.charaAliasRows = aliasRows;
  std::string unencodable;
  auto scenario = ScenarioXmlCp932(
      pages, aliased, sameCharaMemo, options,
      [&progress](int percent) {
        if (progress) progress(percent);
      },
      unencodable);
  if (progress) progress(0);
  if (!scenario && unencodable.empty()) return Files::Fail(scenario);

  const auto cannotHold = [](const std::string& bad, const std::string& name) {
    return Files::Fail(ErrorCode::kCannotHoldCharacter, {.path = "xml/" + name, .name = bad});
  };
  std::vector<PublishedFile> files;
  for (auto& [name, text] : texts) {
    std::string bytes;
    bytes.reserve(text.size());
    if (const size_t at = AppendCp932(bytes, text); at != std::string::npos) {
      return cannotHold(CharacterAt(text, at), name);
    }
    files.push_back({name, std::move(bytes)});
  }
  if (!scenario) return cannotHold(unencodable, "data.xml");
  files.push_back({"data.xml", std::move(*scenario)});
  return Files::Ok(std::move(files));
}

Status WritePublishedFiles(const std::string& programFolder, const std::vector<PublishedFile>& files) {
  const std::string folder = programFolder + "xml";
  // A publish killed in the middle of swapping the xml folder (by two
  // renames, where folders cannot be swapped in one step) left it missing:
  // tidying the program folder finishes that swap first.
  RemoveStaleTemporaries(programFolder);
  if (KindBehindLinks(folder) != FileKind::Folder) {
    return Status::Fail(ErrorCode::kNoXmlFolder, {.path = folder});
  }
  // An exported game keeps the same files as a script for browsers that
  // refuse to read local files: published again, it gets that script anew,
  // or a reader opening it from disk would play the game as it was.
  // The files are one set: a failure (a full disk) or a crash leaves the
  // whole earlier set, never new lists beside an old data.xml.
  if (KindOf(folder + "/" + std::string(kPublishedScriptName)) == FileKind::Regular) {
    std::vector<PublishedFile> set = files;
    set.push_back({std::string(kPublishedScriptName), PublishedFilesScript(files)});
    return WritePublishedFolder(folder, set);
  }
  return WritePublishedFolder(folder, files);
}

}  // namespace kestrel
