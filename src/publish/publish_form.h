// Publishing: the publish command, the progress bar beside its button, the
// character aliases and the preview's web view.
#pragma once

#include <string>
#include <vector>

#include "form/controls.h"
#include "text/result.h"

namespace kestrel {

class MainForm;

class Publisher {
 public:
  explicit Publisher(MainForm& form);

  Button PublishBtn{"Kestrel生成"};
  ProgressBar PublishBar;
  std::vector<std::string> sameCharaMemo;

  // The publish command (F12); a failure is shown to the user and returned.
  Status Publish();
  void PublishBtnClick() { Publish(); }
  // Loads the player page, or "about:blank", into the preview.
  void ShowPlayerPage();
  void UnloadPlayerPage();

 private:
  MainForm& f;
};

}  // namespace kestrel
