// Publishing: the publish command, the progress bar beside its button, the
// character aliases, the preview's web view and the export of a game folder
// for readers.
#pragma once

#include <string>
#include <vector>

#include "app/export_service.h"
#include "ui/controls.h"
#include "core/materials/material_lists.h"
#include "core/publish/game_folder.h"
#include "core/text/result.h"

namespace kestrel {

class MainForm;

class Publisher {
 public:
  explicit Publisher(MainForm& form);

  Button PublishBtn{"Kestrel生成"};
  ProgressBar PublishBar;

  // The publish command (F12): the four material lists and the scenario
  // into the program folder's xml folder, then the preview tab. A failure
  // is shown to the user and returned; the project is left as it was.
  Status Publish();
  void PublishBtnClick() { (void)Publish(); }  // a failure was shown
  // Publishes from the page the editor shows and plays it (Shift+F12): the
  // quick check of the page being written. The start-page option of the
  // options tab is neither used nor changed.
  Status PublishFromCurrentPage();

  // Export: a self-contained game folder for readers, written to `dir` (see
  // game_folder.h). The published files are those F12 writes with the
  // project's own options, from the first page. Nothing in the program
  // folder or the project changes. A failure is shown and returned.
  Button ExportBtn{"ゲーム書き出し"};
  Status Export(const ExportChoice& choice);
  Status Export(const std::string& dir) { return Export(ExportChoice{dir, false, {}, false}); }
  // Asks for the title and the folder or ZIP file, exports, and says where
  // the game now is.
  void ExportBtnClick();
  // What the export dialog offers next: the folder last exported to (or the
  // ZIP file's folder) to choose from, the last target, the title and the
  // form last chosen.
  std::string exportFolder;
  std::string exportTarget;
  std::string exportTitle;
  std::string exportTitleProject;  // the project exportTitle was given for
  bool exportZip = false;
  // The game's title as the export offers it and the preview plays it: the
  // one given for this project last time, else the project's name (empty
  // while it has none).
  std::string GameTitle() const;


  // Loads the player page, or "about:blank", into the preview. The page is
  // told which publish it plays ("?publish=N"), so it never offers to
  // resume a game another publish left, and the game's title ("&title=");
  // `start`: it starts the story at once, without its title screen
  // (Shift+F12).
  void ShowPlayerPage(bool start = false);
  void UnloadPlayerPage();
  // What the preview tab says it plays: the project, and the page it
  // starts from when it does not start at the first.
  Label previewLabel;

 private:
  // The five files for a publish from `startPage` (0: the whole scenario),
  // built with the aliases in place and checked, or the reason why not.
  Result<std::vector<PublishedFile>> BuildFiles(int startPage);
  Status PublishFrom(int startPage);
  Status WriteFiles(std::vector<PublishedFile> files);

  MainForm& f;
  std::string publishId_;  // of the files in the xml folder, as this run published them
  bool startAtOnce_ = false;  // the last publish came from the current page
  bool startNextLoad_ = false;  // the next load of the player page starts the story
};

}  // namespace kestrel
