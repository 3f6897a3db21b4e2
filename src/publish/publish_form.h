// Publishing: the publish command, the progress bar beside its button, the
// character aliases and the preview's web view.
#pragma once

#include <string>
#include <vector>

#include "form/controls.h"
#include "materials/material_lists.h"
#include "text/result.h"

namespace kestrel {

class MainForm;

class Publisher {
 public:
  explicit Publisher(MainForm& form);

  Button PublishBtn{"Kestrel生成"};
  ProgressBar PublishBar;
  // The doubled character keys; filled only while a publish runs.
  std::vector<std::string> sameCharaMemo;

  // The publish command (F12): the four material lists and the scenario
  // into the program folder's xml folder, then the preview tab. A failure
  // is shown to the user and returned; the project is left as it was.
  Status Publish();
  void PublishBtnClick() { Publish(); }

  // Fills sameCharaMemo and takes a working copy of the material lists with
  // the alias rows on top of its character list (publishing is not an edit:
  // the project's lists stay as they are); RemoveCharaAliases drops it.
  void CheckSameChara();
  void RemoveCharaAliases();

  // Loads the player page, or "about:blank", into the preview.
  void ShowPlayerPage();
  void UnloadPlayerPage();

 private:
  Status PublishFiles();

  MainForm& f;
  int aliasRows_ = 0;  // alias rows CheckSameChara added
  MaterialLists lists_;  // the lists being published
};

}  // namespace kestrel
