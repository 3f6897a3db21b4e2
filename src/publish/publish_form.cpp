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
#include "text/numbers.h"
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
  const int pages = PageCount(f);
  const int start = f.options.startCheckBox.Checked() ? f.options.startBar.Position() : 1;
  const int written = start > 1 ? pages - start + 1 : pages;
  f.platform.ShowStatus("公開しました: " + IntToText(written) + " ページを xml" + kPathSeparator +
                        "data.xml に書き出しました。");
  ShowPlayerPage();
  f.MainPage.SetIndex(kCheckSheet);
  return status;
}

// Every file is built and checked before the first one is written, so bad
// data (a colour that is not a number, a character Shift-JIS cannot hold)
// leaves the published set as it was.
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
  auto scenario = ScenarioXml(f.mainDataGrid, f.materials, sameCharaMemo, options,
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
  // The five files are one set: the player reads material ids from
  // data.xml and their files from the lists, so a failure while writing (a
  // full disk) must leave the whole earlier set, not new lists beside an old
  // data.xml.
  std::vector<FileContent> contents;
  for (OutputFile& file : files) {
    contents.push_back({folder + kPathSeparator + file.name, std::move(file.bytes)});
  }
  return WriteFileSetAtomic(contents);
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
