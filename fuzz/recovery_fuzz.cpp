// A recovery file and its name file, as a crash or a damaged disk may leave
// them, offered at start-up: whatever they hold, the editor starts, and a
// recovery file that is not restored is never offered again.
#include <filesystem>

#include "ui/main_model.h"
#include "app/recording_platform.h"
#include "fuzz_support.h"
#include "ui/services/recovery.h"
#include "core/text/files.h"

namespace {

namespace fs = std::filesystem;
using namespace kestrel;

struct Start {
  RecordingPlatform platform;
  std::unique_ptr<MainForm> form;
  Start(const std::string& data, MessageAnswer answer) {
    platform.decodePictures = false;
    platform.userDataFolder = data;
    platform.messageAnswers = {answer, answer, answer};
    form = std::make_unique<MainForm>(platform, fuzz::ScratchFolder());
    form->FormCreate({});
  }
};

bool AnyRecoveryFile(const std::string& folder) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (entry.path().extension() == ".kps") return true;
  }
  return false;
}

}  // namespace

// The first byte chooses: bit 0 a named project's key (else an unnamed
// one's), bit 1 the answer Yes (else No), bit 2 no name file at all. The
// name file holds the bytes up to the first NUL, the recovery file the rest.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string bytes = fuzz::Bytes(data + 1, size - 1);
  const bool named = data[0] & 1;
  const MessageAnswer answer = (data[0] & 2) ? MessageAnswer::Yes : MessageAnswer::No;
  const bool nameless = data[0] & 4;
  const size_t nul = bytes.find('\0');
  const std::string path = bytes.substr(0, nul);
  const std::string project = nul == std::string::npos ? std::string() : bytes.substr(nul + 1);

  const std::string home = fuzz::ScratchFolder() + "data";
  const std::string recovery = home + "/recovery";
  std::error_code error;
  fs::remove_all(home, error);
  fs::create_directories(recovery, error);
  fuzz::Check(!error, "the recovery folder can be made");
  const std::string base = recovery + "/" + RecoveryFileKey(named ? path : "", ::getpid());
  if (!nameless) fuzz::Check(WriteFileAtomic(base + ".path", path).ok(), "the name is written");
  fuzz::Check(WriteFileAtomic(base + ".kps", project).ok(), "the recovery file is written");

  Start first(home, answer);
  const bool restored = first.form->project.Unsaved();
  if (restored) {
    fuzz::Check(answer == MessageAnswer::Yes, "only what the author takes is restored");
    fuzz::Check(first.form->currentFileName.empty() || first.form->currentFileName == path,
                "restored work keeps its project's name or none");
    return 0;
  }
  fuzz::Check(first.form->currentFileName.empty(), "nothing restored, no project named");
  fuzz::Check(!AnyRecoveryFile(recovery), "a recovery file not restored is out of the way");
  Start second(home, answer);
  fuzz::Check(second.platform.messages.empty(), "nothing is offered twice");
  return 0;
}
