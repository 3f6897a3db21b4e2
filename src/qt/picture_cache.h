// Decoded pictures for the image boxes. Files are decoded on worker
// threads, so no picture (a huge one, a slow disk) holds up the window, and
// kept by file version (path, modification time, size, inode) within a
// memory budget, least recently used first, so that moving between pages
// does not decode the same files again. Pictures are decoded straight to
// the words the window paints, which its images read in place.
#pragma once

#include <QImage>
#include <QObject>
#include <QThreadPool>
#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/imaging/picture.h"
#include "core/text/result.h"

namespace kestrel::qt {

// The picture in the raster engine's own formats (opaque, or premultiplied),
// so that painting it needs no conversion; null for a picture without
// pixels. A picture decoded in the painted layout is shown through its own
// pixels, which the image keeps alive; any other is converted.
QImage PaintableImage(std::shared_ptr<const Picture> picture);
// Always a copy of the pixels.
QImage PaintableImage(const Picture& picture);

class PictureCache : public QObject {
  Q_OBJECT
 public:
  using Decoded = Result<std::shared_ptr<const Picture>>;
  using Done = std::function<void(Decoded)>;
  using Decoder = std::function<Result<Picture>(const std::string& path)>;

  static constexpr size_t kDefaultBudget = size_t{64} << 20;

  explicit PictureCache(size_t budgetBytes = kDefaultBudget,
                        Decoder decoder = [](const std::string& path) {
                          return DecodePictureFile(path, {}, PixelLayout::kPremultipliedArgb);
                        });
  // Waits for the pictures being decoded; the ones still queued are dropped.
  ~PictureCache() override;

  // Answers on this thread: at once when the file's present version is
  // held (or the file cannot be looked at), else once a worker decoded it.
  void Request(const std::string& path, Done done);
  // Decodes files ahead of their request, after everything requested.
  void Prepare(const std::vector<std::string>& paths);

  // The picture as the window paints it (premultiplied ARGB), when it came
  // from this cache; a null image otherwise.
  QImage Shown(const Picture* picture) const;

  // Replaces the decoder for the pictures asked for from now on (tests
  // slow it down).
  void SetDecoder(Decoder decoder) { decoder_ = std::move(decoder); }

  // The file's version as the cache tells versions apart (modification
  // time, size, inode); empty when the file cannot be looked at.
  static std::string VersionKey(const std::string& path);

  size_t HeldBytes() const { return heldBytes_; }
  bool Holds(const std::string& path) const;
  // Pictures being decoded or queued.
  bool Busy() const { return !flying_.empty(); }

 private:
  struct Version {
    std::int64_t modified = 0;  // nanoseconds
    std::int64_t size = 0;
    std::uint64_t inode = 0;
    bool operator==(const Version&) const = default;
  };
  struct Entry {
    Version version;
    Decoded decoded;
    QImage shown;
    size_t bytes = 0;
    std::list<std::string>::iterator use;
  };
  // A file version on its way. It may be queued twice, ahead of time and
  // then urgently: whichever worker claims it first decodes it.
  struct Flight {
    std::vector<Done> waiting;
    std::shared_ptr<std::atomic<bool>> claimed;
    bool urgent = false;  // queued at the request priority
  };
  struct Task {
    std::string path;
    Version version;
    std::shared_ptr<std::atomic<bool>> claimed;
  };

  // False when the file cannot be looked at.
  static bool VersionOf(const std::string& path, Version& version);
  // The same, looked at once per turn of the event loop: one page move asks
  // for the same files several times (the stage, and the pages around it,
  // which mostly share their pictures).
  bool VersionThisTurn(const std::string& path, Version& version);
  static std::string FlightKey(const std::string& path, const Version& version);
  // The held entry for the present version, marked as just used; a held
  // older version is dropped.
  Entry* Find(const std::string& path, const Version& version);
  // The flight of a version not yet on its way.
  Flight& Launch(const std::string& path, const Version& version, bool urgent);
  // One worker decodes the tasks in turn: a page's pictures wake one thread.
  void Start(std::vector<Task> tasks, int priority);
  void Finished(const std::string& path, const Version& version, Decoded decoded, QImage shown);
  void Keep(const std::string& path, const Version& version, const Decoded& decoded, QImage shown);
  void Drop(const std::string& path);

  size_t budget_;
  Decoder decoder_;
  std::unordered_map<std::string, Entry> held_;
  std::list<std::string> uses_;  // most recently used first
  size_t heldBytes_ = 0;
  // One decode per file version at a time, by FlightKey.
  std::unordered_map<std::string, Flight> flying_;
  std::unordered_map<std::string, std::optional<Version>> lookedThisTurn_;
  QThreadPool pool_;
};

}  // namespace kestrel::qt
