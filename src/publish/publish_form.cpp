// The publish command: builds the material lists and the scenario file for
// the player page, writes them into the xml folder and shows the page.
#include "publish/publish_form.h"

#include <filesystem>
#include <utility>

#include "form/main_form.h"
#include "publish/chara_aliases.h"
#include "publish/material_xml.h"
#include "publish/scenario_xml.h"
#include "text/files.h"
#include "text/sjis.h"

namespace kestrel {
namespace {

struct OutputFile {
  std::string name;   // inside the xml folder
  std::string text;   // UTF-8
  std::string bytes;  // CP932
};

}  // namespace

Publisher::Publisher(MainForm& form) : f(form) {
  PublishBtn.onClick = [this] { PublishBtnClick(); };
}

void Publisher::CheckSameChara() {
  sameCharaMemo = CollectSameCharaKeys(f.mainDataGrid);
  lists_ = f.materials;
  aliasRows_ = AddCharaAliasRows(lists_.charaMaterialGrid, sameCharaMemo);
}

void Publisher::RemoveCharaAliases() {
  lists_ = MaterialLists{};
  aliasRows_ = 0;
  sameCharaMemo.clear();
}

Status Publisher::Publish() {
  CheckSameChara();
  Status status = PublishFiles();
  RemoveCharaAliases();
  if (!status.ok()) {
    f.platform.ShowMessage(status.error, MessageIcon::Error, MessageButtons::Ok);
    return status;
  }
  ShowPlayerPage();
  f.MainPage.SetIndex(kCheckSheet);
  return status;
}

// Every file is built and checked before the first one is written, so bad
// data (a colour that is not a number, a character Shift-JIS cannot hold)
// leaves the published set as it was; each file is replaced atomically.
Status Publisher::PublishFiles() {
  std::vector<OutputFile> files;
  for (MaterialKind kind :
       {MaterialKind::Bgp, MaterialKind::Bgm, MaterialKind::Cha, MaterialKind::Se}) {
    files.push_back({MaterialXmlFileName(kind), MaterialXml(kind, lists_.Of(kind)), {}});
  }

  ScenarioOptions options;
  options.loadCheck = f.options.loadRadioGroup.ItemIndex();
  options.maxTextLines = f.options.TextLines();
  options.startPage = f.options.startCheckBox.Checked() ? f.options.startBar.Position() : 0;
  options.charaAliasRows = aliasRows_;
  auto scenario = ScenarioXml(f.mainDataGrid, lists_, sameCharaMemo, options,
                              [this](int percent) { PublishBar.SetPosition(percent); });
  PublishBar.SetPosition(0);
  if (!scenario) return Status::Fail(scenario.error);
  files.push_back({"data.xml", std::move(*scenario), {}});

  for (OutputFile& file : files) {
    auto bytes = EncodeCp932(file.text);
    if (!bytes) {
      std::string bad;
      NormalizeCp932(file.text, &bad);
      return Status::Fail("「" + bad + "」は Shift-JIS で書き出せない文字のため、xml/" + file.name +
                          " を作成できません。");
    }
    file.bytes = std::move(*bytes);
  }

  const std::string folder = f.programFolder + "xml";
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    return Status::Fail("書き出し先の xml フォルダがありません。\r\n" + folder);
  }
  for (const OutputFile& file : files) {
    const Status written = WriteFileAtomic(folder + kPathSeparator + file.name, file.bytes);
    if (!written.ok()) return written;
  }
  return Status::Ok();
}

void Publisher::ShowPlayerPage() {
  const std::string page = f.programFolder + "kpw.html";
  // The player page is not part of this program; without it the preview can
  // only show the web view's own error page, so say what is missing.
  std::error_code error;
  if (!std::filesystem::is_regular_file(page, error)) {
    f.platform.ShowMessage("プレイヤーページ kpw.html が見つかりません。\r\n" + page,
                           MessageIcon::Warning, MessageButtons::Ok);
  }
  f.platform.Web().Navigate(page);
}

void Publisher::UnloadPlayerPage() { f.platform.Web().Navigate("about:blank"); }

}  // namespace kestrel
