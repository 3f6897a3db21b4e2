// The key map and the menus.
#include "ui/commands.h"

#include <utility>

namespace kestrel {

const std::vector<KeyBinding>& KeyMap() {
  static const std::vector<KeyBinding> kMap = {
      {"Ctrl+O", Command::Open},
      {"Ctrl+N", Command::New},
      {"Ctrl+S", Command::Save},
      {"Ctrl+W", Command::SaveAs},
      {"Ctrl+Q", Command::Exit},
      {"Ctrl+Ins", Command::InsertPage},
      {"Ctrl+Del", Command::DeletePage},
      {"Ctrl+Backspace", Command::DisplayWindow},
      {"F12", Command::Publish},
      {"Shift+F12", Command::PublishFromCurrentPage},
      {"F1", Command::MainSheet},
      {"F2", Command::MaterialSheet},
      {"F3", Command::ImportSheet},
      {"F4", Command::CheckSheet},
      {"F5", Command::OptionSheet},
      {"F6", Command::OverviewSheet},
      {"Alt+Up", Command::MovePageUp},
      {"Alt+Down", Command::MovePageDown},
      {"Ctrl+D", Command::DuplicatePages},
      {"Ctrl+F", Command::Find},
      {"Ctrl+H", Command::Replace},
      {"Ctrl+A", Command::SelectAll},
      {"Ctrl+Z", Command::Undo},
      {"Ctrl+Y", Command::Redo},
      {"Ctrl+Shift+Z", Command::Redo},
      {"Ctrl+X", Command::Cut},
      {"Ctrl+C", Command::Copy},
      {"Ctrl+V", Command::Paste},
      {"Ctrl+Right", Command::NextPage},
      {"Ctrl+Left", Command::PreviousPage},
      {"Alt+Right", Command::NextSection},
      {"Alt+Left", Command::PreviousSection},
      {"Shift+Return", Command::SectionLineShortCut},
      {"Shift+Enter", Command::SectionLineShortCut},
      {"Ctrl+Return", Command::SectionPointShortCut},
      {"Ctrl+Enter", Command::SectionPointShortCut},
      {"Alt+Return", Command::ImportPointShortCut},
      {"Alt+Enter", Command::ImportPointShortCut},
      {"Ctrl+Shift+Ins", Command::InsertPageEX},
      {"Ctrl+Shift+Return", Command::MainTxtBreakLine},
      {"Ctrl+Shift+Enter", Command::MainTxtBreakLine},
  };
  return kMap;
}

std::string KeyText(Command command) {
  for (const KeyBinding& binding : KeyMap()) {
    if (binding.command != command) continue;
    std::string text(binding.key);
    // The key map's short portable names read better spelt out.
    for (auto [from, to] : {std::pair<std::string_view, std::string_view>{"Return", "Enter"},
                            {"Ins", "Insert"},
                            {"Del", "Delete"}}) {
      const size_t at = text.find(from);
      if (at != std::string::npos && at + from.size() == text.size())
        text.replace(at, from.size(), to);
    }
    return text;
  }
  return {};
}

const std::vector<MenuItem>& MenuBarItems() {
  static const std::vector<MenuItem> kItems = {
      {"開く(&O)", Command::Open},
      {"新規作成(&N)", Command::New},
      {"上書き保存(&S)", Command::Save},
      {"名前をつけて保存(&W)", Command::SaveAs},
      {"以前の版を開く(&R)", Command::OpenVersion},
      {"サンプルを開く(&E)", Command::OpenSample},
      {"終了(&Q)", Command::Exit},
  };
  return kItems;
}

const std::vector<MenuItem>& OverviewMenuItems() {
  static const std::vector<MenuItem> kItems = {
      {"複製(&D)", Command::DuplicatePages},
      {"上へ(&U)", Command::MovePageUp},
      {"下へ(&N)", Command::MovePageDown},
      {"", Command::Undo},
      {"切り取り(&X)", Command::Cut},
      {"コピー(&C)", Command::Copy},
      {"貼り付け(&V)", Command::Paste},
  };
  return kItems;
}

const std::vector<MenuItem>& HelpMenuItems() {
  static const std::vector<MenuItem> kItems = {
      {"キー操作の一覧(&K)", Command::HelpKeys},
      {"はじめてのゲーム作り(&G)", Command::HelpGuide},
      {"バージョン情報(&A)", Command::About},
  };
  return kItems;
}

const std::vector<MenuItem>& ContextMenuItems() {
  static const std::vector<MenuItem> kItems = {
      {"元に戻す(&Z)", Command::Undo},
      {"やり直し(&Y)", Command::Redo},
      {"切り取り(&X)", Command::Cut},
      {"コピー(&C)", Command::Copy},
      {"貼り付け(&V)", Command::Paste},
      {"", Command::Undo},
      {"全てを選択(&A)", Command::SelectAll},
      {"", Command::Undo},
      {"次のページに挿入(&Ins)", Command::InsertPage},
      {"現在のページを削除(&Del)", Command::DeletePage},
  };
  return kItems;
}

}  // namespace kestrel
