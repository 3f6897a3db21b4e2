// The command dispatch of the main form: which commands the key map takes
// on which tab, what each command of the menus, the context menu and the
// key map runs, and the names of the steps commands make.
#include "ui/edit_scope.h"
#include "ui/main_model.h"
#include "ui/help.h"

namespace kestrel {

std::string_view CommandLabel(Command command) {
  switch (command) {
    case Command::InsertPage:
      return "ページの挿入";
    case Command::InsertPageEX:
      return "ページの分割";
    case Command::DeletePage:
      return "ページの削除";
    case Command::SectionLineShortCut:
    case Command::SectionPointShortCut:
    case Command::MainTxtBreakLine:
      return "セクション";
    case Command::NextPage:
    case Command::PreviousPage:
    case Command::NextSection:
    case Command::PreviousSection:
      return "ページの移動";
    default:
      return {};
  }
}

bool MainForm::KeyMapTakes(Command command) const {
  if (MainPage.Index() != kCheckSheet) return true;
  switch (command) {
    case Command::Open:
    case Command::OpenVersion:
    case Command::New:
    case Command::Save:
    case Command::SaveAs:
    case Command::Exit:
    case Command::Publish:
    case Command::PublishFromCurrentPage:
    case Command::MainSheet:
    case Command::MaterialSheet:
    case Command::ImportSheet:
    case Command::CheckSheet:
    case Command::OptionSheet:
    case Command::OverviewSheet:
    // Alt+Left and Alt+Right would move the web view back and forth in its
    // history, away from the player; they do nothing off the main sheet.
    case Command::NextSection:
    case Command::PreviousSection:
      return true;
    default:
      return false;
  }
}

void MainForm::Run(Command command) {
  switch (command) {
    case Command::Undo:
      if (!TextUndoHasFocus()) Undo();
      return;
    case Command::Redo:
      if (!TextUndoHasFocus()) Redo();
      return;
    default:
      break;
  }
  // Any command ends a burst of typing.
  project.Journal().EndBurst();
  EditScope scope(*this, CommandLabel(command));
  const bool onMainSheet = MainPage.Index() == kMainSheet;
  // On the overview the edit commands act on the pages, unless a text box
  // of the find bar has the keys.
  const bool onPages = MainPage.Index() == kOverviewSheet && !findBar.findEdit.Focused() &&
                       !findBar.replaceEdit.Focused();
  switch (command) {
    case Command::Open:
      projectFiles.OpenClick();
      break;
    case Command::New:
      NewClick();
      break;
    case Command::Save:
      projectFiles.SaveClick();
      break;
    case Command::OpenVersion:
      recovery.OpenSavedVersion();
      break;
    case Command::HelpKeys:
      platform.ShowMessage(KeyListText(), MessageIcon::Information, MessageButtons::Ok, "キー操作の一覧");
      break;
    case Command::HelpGuide:
      platform.ShowMessage(GuideText(), MessageIcon::Information, MessageButtons::Ok,
                           "はじめてのゲーム作り");
      break;
    case Command::About:
      platform.ShowMessage(AboutText(), MessageIcon::Information, MessageButtons::Ok, "バージョン情報");
      break;
    case Command::OpenSample:
      projectFiles.OpenSample();
      break;
    case Command::SaveAs:
      projectFiles.SaveAsClick();
      break;
    case Command::Exit:
      projectFiles.ExitClick();
      break;
    case Command::InsertPage:
      pageOperations.InsertPage();
      break;
    case Command::DeletePage:
      pageOperations.DeletePage();
      break;
    case Command::DisplayWindow:
      editor.DisplayWindow();
      break;
    case Command::Publish:
      // A failure was shown to the author; the status is the tool's.
      (void)publisher.Publish();
      break;
    case Command::PublishFromCurrentPage:
      (void)publisher.PublishFromCurrentPage();
      break;
    case Command::MainSheet:
      SetMainSheet();
      break;
    case Command::MaterialSheet:
      SetMaterialSheet();
      break;
    case Command::ImportSheet:
      SetImportSheet();
      break;
    case Command::CheckSheet:
      SetCheckSheet();
      break;
    case Command::OptionSheet:
      SetOptionSheet();
      break;
    case Command::OverviewSheet:
      SetOverviewSheet();
      break;
    case Command::MovePageUp:
    case Command::MovePageDown: {
      const int delta = command == Command::MovePageUp ? -1 : 1;
      if (onMainSheet) overview.MoveCurrentPage(delta);
      if (onPages) overview.MoveSelection(delta);
      break;
    }
    case Command::DuplicatePages:
      if (onPages) overview.DuplicatePages();
      break;
    case Command::Find:
      findBar.Open(false);
      break;
    case Command::Replace:
      findBar.Open(true);
      break;
    case Command::NextPage:
      if (onMainSheet) navigation.PushRightPage();
      break;
    case Command::PreviousPage:
      if (onMainSheet) navigation.PushLeftPage();
      break;
    case Command::NextSection:
      if (onMainSheet) navigation.PushRightSection();
      break;
    case Command::PreviousSection:
      if (onMainSheet) navigation.PushLeftSection();
      break;
    case Command::SectionLineShortCut:
      navigation.SetSectionLineShortCut();
      break;
    case Command::SectionPointShortCut:
      navigation.SetSectionPointShortCut();
      break;
    case Command::InsertPageEX:
      pageOperations.InsertPageEX();
      break;
    case Command::ImportPointShortCut:
      importTab.SetImportPointShortCut();
      break;
    case Command::MainTxtBreakLine:
      importTab.SetMainTxtBreakLine();
      break;
    case Command::Cut:
      if (onPages) overview.CutPages();
      break;
    case Command::Copy:
      if (onPages) overview.CopyPages();
      break;
    case Command::Paste:
      if (onPages) overview.PastePages();
      break;
    case Command::Undo:
    case Command::Redo:
    case Command::SelectAll:
      // Edit commands act on the focused widget; the shell carries them out.
      break;
  }
  scope.Commit();
}

}  // namespace kestrel
