// The commands of the menus, the context menu and the key map, and the keys
// bound to them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

enum class Command {
  Open,
  // An earlier saved version of the project.
  OpenVersion,
  New,
  Save,
  SaveAs,
  Exit,
  InsertPage,
  DeletePage,
  DisplayWindow,
  Publish,
  PublishFromCurrentPage,
  MainSheet,
  MaterialSheet,
  ImportSheet,
  CheckSheet,
  OptionSheet,
  // The page overview tab.
  OverviewSheet,
  // The current page (main tab) or the selected pages (overview) one place
  // towards the start or the end.
  MovePageUp,
  MovePageDown,
  // The overview: the selected pages copied in after the last of them.
  DuplicatePages,
  // The find bar, and the find bar with its replace line.
  Find,
  Replace,
  // The project's undo and redo; in a text box with its own text undo (the
  // material name, the import view) the shell runs that instead.
  Undo,
  Redo,
  // Edit commands on the focused text box; the shell carries them out.
  Cut,
  Copy,
  Paste,
  SelectAll,
  NextPage,
  PreviousPage,
  NextSection,
  PreviousSection,
  SectionLineShortCut,
  SectionPointShortCut,
  ImportPointShortCut,
  InsertPageEX,
  MainTxtBreakLine,
  // The ヘルプ menu: the keys, a short guide, the version.
  HelpKeys,
  HelpGuide,
  About,
  // A copy of the sample story opens.
  OpenSample,
};

struct KeyBinding {
  std::string_view key;  // in QKeySequence's portable text form
  Command command;
};

// Every key of the key map. "Return" is the main key, "Enter" the keypad's;
// both are bound wherever a binding names Enter.
const std::vector<KeyBinding>& KeyMap();

// The first key bound to the command, for menus and tooltips ("Ctrl+Insert",
// "Shift+Enter"); empty when none is.
std::string KeyText(Command command);

struct MenuItem {
  std::string_view caption;  // empty for a separator
  Command command;
};

// The ファイル menu's commands, in order.
const std::vector<MenuItem>& MenuBarItems();
// ページ一覧's context menu: every command on the selected pages.
const std::vector<MenuItem>& OverviewMenuItems();
// The ヘルプ menu's commands.
const std::vector<MenuItem>& HelpMenuItems();
// The window's context menu, in order, with its separators.
const std::vector<MenuItem>& ContextMenuItems();

}  // namespace kestrel
