// Opening a project file through the headless form's Open, as a user would:
// any bytes give either the reset new project and a message, or a project
// that saves, opens again and saves again to the same bytes.
#pragma once

#include <string>

#include "ui/main_model.h"
#include "app/recording_platform.h"
#include "fuzz_support.h"
#include "core/project/save_file.h"
#include "core/text/files.h"

namespace kestrel::fuzz {

struct Session {
  RecordingPlatform platform;
  MainForm form{platform, ScratchFolder()};

  Session() {
    platform.decodePictures = false;
    form.FormCreate({});
  }

  // The project as a save would write it.
  std::string Composed() const { return JoinProjectLines(form.projectFiles.ComposeProjectLines()); }

  bool Open(const std::string& path) {
    platform.openAnswers = {path};
    form.Run(Command::Open);
    return form.currentFileName == path;
  }

  // Save As without the page-length check, which only guards the menu.
  std::string SaveAs(const std::string& path) {
    platform.saveAnswers = {path};
    Check(form.projectFiles.SaveData(), "an opened project can be saved");
    Check(form.currentFileName == path, "a saved project takes the file's name");
    auto bytes = ReadFileBytes(path);
    Check(bytes.ok(), "the saved file can be read");
    return *bytes;
  }
};

inline void FuzzOpenProject(const std::string& bytes, const std::string& extension) {
  const std::string input = ScratchFolder() + "input" + extension;
  Check(WriteFileAtomic(input, bytes).ok(), "the input can be written");
  Session session;
  if (!session.Open(input)) {
    Session fresh;
    Check(session.Composed() == fresh.Composed(), "a refused file leaves the reset new project");
    Check(session.form.currentFileName.empty(), "a refused file leaves no file name");
    Check(!session.platform.messages.empty(), "a refused file is reported");
    return;
  }
  const std::string first = session.SaveAs(ScratchFolder() + "first.kps");
  Session again;
  Check(again.Open(ScratchFolder() + "first.kps"), "a saved project opens again");
  const std::string second = again.SaveAs(ScratchFolder() + "second.kps");
  Check(first == second, "a reopened project saves to the same bytes");
}

}  // namespace kestrel::fuzz
