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
  aliasRows_ = AddCharaAliasRows(f.charaMaterialGrid, sameCharaMemo);
}

void Publisher::RemoveCharaAliases() {
  RemoveCharaAliasRows(f.charaMaterialGrid, aliasRows_);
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
// leaves the published set as it was; each file is replaced atomically. The
// scenario file, by far the largest, is written in Shift-JIS straight away.
Status Publisher::PublishFiles() {
  std::vector<OutputFile> files;
  for (MaterialKind kind :
       {MaterialKind::Bgp, MaterialKind::Bgm, MaterialKind::Cha, MaterialKind::Se}) {
    files.push_back({MaterialXmlFileName(kind), MaterialXml(kind, f.materials.Of(kind)), {}});
  }

  ScenarioOptions options;
  options.loadCheck = f.options.loadRadioGroup.ItemIndex();
  options.maxTextLines = f.options.TextLines();
  options.startPage = f.options.startCheckBox.Checked() ? f.options.startBar.Position() : 0;
  options.charaAliasRows = aliasRows_;
  std::string unencodable;
  auto scenario =
      ScenarioXmlCp932(f.mainDataGrid, f.materials, sameCharaMemo, options,
                       [this](int percent) { PublishBar.SetPosition(percent); }, unencodable);
  PublishBar.SetPosition(0);
  if (!scenario && unencodable.empty()) return Status::Fail(scenario.error);

  const auto cannotHold = [](const std::string& bad, const std::string& name) {
    return Status::Fail("「" + bad + "」は Shift-JIS で書き出せない文字のため、xml/" + name +
                        " を作成できません。");
  };
  for (OutputFile& file : files) {
    file.bytes.reserve(file.text.size());
    if (const size_t at = AppendCp932(file.bytes, file.text); at != std::string::npos) {
      return cannotHold(CharacterAt(file.text, at), file.name);
    }
  }
  if (!scenario) return cannotHold(unencodable, "data.xml");
  files.push_back({"data.xml", {}, std::move(*scenario)});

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
