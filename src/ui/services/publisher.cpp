// The publish command: builds the material lists and the scenario file for
// the player page, writes them into the xml folder and shows the page; and
// the export of the same files as a game folder for readers.
#include "ui/services/publisher.h"

#include <chrono>
#include <utility>

#include "app/export_service.h"
#include "app/messages.h"
#include "app/publish_service.h"
#include "core/materials/material_report.h"
#include "core/options/option_rules.h"
#include "core/publish/chara_aliases.h"
#include "core/publish/material_xml.h"
#include "core/publish/published_folder.h"
#include "core/publish/scenario_xml.h"
#include "core/scenario/columns.h"
#include "core/text/files.h"
#include "core/text/numbers.h"
#include "core/text/sjis.h"
#include "core/text/utf8.h"
#include "ui/main_model.h"

namespace kestrel {
namespace {
// What a project without a file is called.
constexpr std::string_view kUntitled = "無題";
}  // namespace

Publisher::Publisher(MainForm& form) : f(form) {
  PublishBtn.onClick = [this] { PublishBtnClick(); };
  ExportBtn.onClick = [this] { ExportBtnClick(); };
}

Status Publisher::Publish() {
  startAtOnce_ = false;
  const Project::PublishStart& start = f.project.publishStart;
  return PublishFrom(start.fromPage ? start.page : 0);
}

Status Publisher::PublishFromCurrentPage() {
  startAtOnce_ = true;
  return PublishFrom(TextToInt(f.mainDataGrid.Cell(col::kPage, f.Row())).value_or(0));
}

Status Publisher::PublishFrom(int startPage) {
  auto files = BuildFiles(startPage);
  Status status = files ? WriteFiles(std::move(*files)) : files.AsStatus();
  if (!status.ok()) {
    f.platform.ShowMessage(Message(status), MessageIcon::Error, MessageButtons::Ok);
    return status;
  }
  const int pages = PageCount(f);
  const int written = startPage > 1 ? pages - startPage + 1 : pages;
  const std::string from = startPage > 1 ? "（ページ " + IntToText(startPage) + " から）" : "";
  f.status.Show(StatusCause::Notice, "公開しました: " + IntToText(written) + " ページを xml" +
                                         kPathSeparator + "data.xml に書き出しました" + from + "。");
  // A new publish: the player keeps no place from an earlier one.
  publishId_ = IntToText(std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count());
  const std::string project =
      f.currentFileName.empty() ? std::string(kUntitled) : FileNameOf(f.currentFileName);
  previewLabel.SetCaption("動作確認: " + project + from);
  // The switch to the preview is the author's own (the find bar closes, the
  // import view's timer stops), and it loads the page this publish plays.
  startNextLoad_ = startAtOnce_;
  f.SetCheckSheet();
  return status;
}

Result<std::vector<PublishedFile>> Publisher::BuildFiles(int startPage) {
  return BuildPublishedFiles(f.mainDataGrid, f.materials, startPage,
                             [this](int percent) { PublishBar.SetPosition(percent); });
}

Status Publisher::WriteFiles(std::vector<PublishedFile> files) {
  return WritePublishedFiles(f.programFolder, files);
}

Status Publisher::Export(const ExportChoice& choice) {
  ExportHooks hooks;
  hooks.confirmReplace = [this](const std::string& target) { return f.ConfirmReplace(target); };
  hooks.confirmForeignFiles = [this](const std::string& question) {
    return f.platform.ShowMessage(question, MessageIcon::Warning, MessageButtons::YesNo,
                                  std::string(kReplaceFileTitle)) == MessageAnswer::Yes;
  };
  hooks.begins = [this](const std::string& folder) { return f.recovery.ExportBegins(folder); };
  hooks.ended = [this](const std::string& note) { f.recovery.ExportEnded(note); };
  hooks.progress = [this](int percent) { PublishBar.SetPosition(percent); };
  const Status status = ExportGame(
      {f.mainDataGrid, f.materials, f.programFolder, f.currentFileName, choice}, hooks);
  // A question answered no needs no word more.
  if (!status.ok() && status.code != ErrorCode::kExportCancelled) {
    f.platform.ShowMessage(Message(status), MessageIcon::Error, MessageButtons::Ok);
  }
  return status;
}

void Publisher::ExportBtnClick() {
  ExportDialogRequest request;
  request.folder = !exportFolder.empty() ? exportFolder
                   : !f.currentFileName.empty()
                       ? FolderPartOf(f.currentFileName)
                       : f.programFolder;
  request.title = GameTitle();
  request.zip = exportZip;
  request.target = exportTarget;
  request.blankTitle = DefaultGameTitle(f.currentFileName, "");
  auto chosen = f.platform.ShowExportDialog(request);
  if (!chosen || chosen->target.empty()) return;
  if (chosen->zip) chosen->target = WithFileExtension(chosen->target, ".zip");
  // The choices are offered again next time, also after a refusal (a
  // parent folder that does not exist, a full disk): the author mends what
  // was wrong instead of typing it all again.
  exportTarget = chosen->target;
  exportTitle = chosen->title;
  exportTitleProject = f.currentFileName;
  exportZip = chosen->zip;
  if (!Export(ExportChoice{chosen->target, chosen->zip, chosen->title, true}).ok()) return;
  exportFolder = chosen->zip ? FolderPartOf(chosen->target) : chosen->target;
  f.platform.ShowMessage(
      chosen->zip ? "ゲームを ZIP ファイルに書き出しました。\r\n" + chosen->target +
                        "\r\n\r\nこのファイルをそのまま読者に渡すか、ゲームの公開サイトに"
                        "アップロードしてください。展開した中の index.html（kpw.html）を"
                        "ブラウザで開くと遊べます。"
                  : "ゲームフォルダを書き出しました。\r\n" + chosen->target +
                        "\r\n\r\nこのフォルダをそのまま読者に渡してください。"
                        "フォルダの中の kpw.html をブラウザで開くと遊べます。",
      MessageIcon::Information, MessageButtons::Ok);
}

std::string Publisher::GameTitle() const {
  // The title given for this project last time, else its name.
  return exportTitleProject == f.currentFileName && !exportTitle.empty()
             ? exportTitle
             : DefaultGameTitle(f.currentFileName, "");
}

void Publisher::ShowPlayerPage(bool start) {
  const std::string page = f.programFolder + "kpw.html";
  // The player page is not part of this program; without it the preview can
  // only show the web view's own error page, so say what is missing.
  if (KindBehindLinks(page) != FileKind::Regular) {
    f.platform.ShowMessage(Message(Status::Fail(ErrorCode::kPlayerPageNotFound, {.path = page})),
                           MessageIcon::Warning, MessageButtons::Ok);
  }
  std::string query;
  if (std::exchange(startNextLoad_, false)) start = true;
  if (!publishId_.empty()) query = "?publish=" + publishId_;
  if (start && !publishId_.empty()) query += "&start=1";
  // The preview plays the story under the title a reader will see, not
  // the page's own: the one the export gives it.
  if (!publishId_.empty()) {
    const std::string title = GameTitle();
    query += "&title=" + PercentEncoded(title.empty() ? std::string(kUntitled) : title);
  }
  f.platform.Web().Navigate(page + query);
}

void Publisher::UnloadPlayerPage() { f.platform.Web().Navigate("about:blank"); }

}  // namespace kestrel
