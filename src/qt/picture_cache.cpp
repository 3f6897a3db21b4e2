// The decoded-picture cache and its worker threads.
#include "qt/picture_cache.h"

#include <QRunnable>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <bit>
#include <cstring>

#include "core/text/system_calls.h"

namespace kestrel::qt {
namespace {

// What was asked for comes before what is only likely to be.
constexpr int kRequestPriority = 1;
constexpr int kPreparePriority = 0;
constexpr int kFreePriority = 2;
// What a refusal costs the budget: its message.
constexpr size_t kRefusalBytes = 256;

// Pixel x of a row of RGBA bytes as QRgb (0xAARRGGBB): one word read,
// red and blue changing places.
inline QRgb ArgbAt(const std::uint8_t* row, int x) {
  std::uint32_t v;
  std::memcpy(&v, row + 4 * static_cast<size_t>(x), 4);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
  return (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16);
}

// Whether the picture has pixels and all that its size says.
bool HoldsItsPixels(const Picture& p) {
  return p.width > 0 && p.height > 0 &&
         p.pixels.size() >= static_cast<size_t>(p.width) * p.height * 4;
}

}  // namespace

QImage PaintableImage(const Picture& p) {
  if (!HoldsItsPixels(p)) return {};
  // An opaque picture (every JPEG, many PNGs) is painted as one: a plain
  // copy of its pixels, and no scan for transparency at every showing.
  const bool opaque = p.opaque || EveryPixelOpaque(p);
  // Converted here rather than by QImage::convertToFormat, which splits a
  // large picture over every thread of Qt's shared pool: that would wake
  // them all for each picture and keep the window's own painting, which
  // uses the same pool, waiting behind the workers.
  QImage image(p.width, p.height,
               opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return {};
  const std::uint8_t* from = p.pixels.data();
  const size_t rowBytes = static_cast<size_t>(p.width) * 4;
  for (int y = 0; y < p.height; ++y, from += rowBytes) {
    auto* to = reinterpret_cast<QRgb*>(image.scanLine(y));
    if (p.layout == PixelLayout::kPremultipliedArgb) {
      std::memcpy(to, from, rowBytes);
    } else if (opaque) {
      for (int x = 0; x < p.width; ++x) to[x] = ArgbAt(from, x);
    } else {
      // Most pixels of a character are solid or clear: only the edges
      // need the multiplications.
      for (int x = 0; x < p.width; ++x) {
        const QRgb pixel = ArgbAt(from, x);
        const std::uint32_t alpha = pixel >> 24;
        to[x] = alpha == 0xFFu ? pixel : alpha == 0 ? 0 : qPremultiply(pixel);
      }
    }
  }
  return image;
}

QImage PaintableImage(std::shared_ptr<const Picture> picture) {
  if (!picture) return {};
  const Picture& p = *picture;
  if (p.layout != PixelLayout::kPremultipliedArgb || !HoldsItsPixels(p)) return PaintableImage(p);
  // The image reads the picture's own words and holds the picture until the
  // last copy of the image goes; painting on it would copy it first.
  auto* owner = new std::shared_ptr<const Picture>(std::move(picture));
  QImage image(
      p.pixels.data(), p.width, p.height, static_cast<qsizetype>(p.width) * 4,
      p.opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied,
      [](void* kept) { delete static_cast<std::shared_ptr<const Picture>*>(kept); }, owner);
  if (image.isNull()) {
    delete owner;
    return PaintableImage(p);
  }
  return image;
}

PictureCache::PictureCache(size_t budgetBytes, Decoder decoder)
    : budget_(budgetBytes), decoder_(std::move(decoder)) {
  // Two workers at least, so that one slow picture never holds up the rest.
  pool_.setMaxThreadCount(std::clamp(QThread::idealThreadCount() / 2, 2, 4));
}

PictureCache::~PictureCache() {
  pool_.clear();
  pool_.waitForDone();
}

bool PictureCache::VersionOf(const std::string& path, Version& version) {
  // The inode, or on Windows the file index, with the write time in full.
  const auto found = VersionOfFile(path);
  if (!found) return false;
  version.modified = found->modifiedNanoseconds;
  version.size = found->size;
  version.inode = found->identity;
  return true;
}

bool PictureCache::VersionThisTurn(const std::string& path, Version& version) {
  if (lookedThisTurn_.empty()) {
    QTimer::singleShot(0, this, [this] { lookedThisTurn_.clear(); });
  }
  auto [it, added] = lookedThisTurn_.try_emplace(path);
  if (added) {
    Version now;
    if (VersionOf(path, now)) it->second = now;
  }
  if (!it->second) return false;
  version = *it->second;
  return true;
}

std::string PictureCache::VersionKey(const std::string& path) {
  Version version;
  if (!VersionOf(path, version)) return {};
  return FlightKey({}, version);
}

std::string PictureCache::FlightKey(const std::string& path, const Version& version) {
  return path + '\0' + std::to_string(version.modified) + ':' + std::to_string(version.size) + ':' +
         std::to_string(version.inode);
}

PictureCache::Entry* PictureCache::Find(const std::string& path, const Version& version) {
  const auto it = held_.find(path);
  if (it == held_.end()) return nullptr;
  if (!(it->second.version == version)) {
    Drop(path);  // the file changed since
    return nullptr;
  }
  uses_.splice(uses_.begin(), uses_, it->second.use);
  return &it->second;
}

bool PictureCache::Holds(const std::string& path) const { return held_.contains(path); }

QImage PictureCache::Shown(const Picture* picture) const {
  if (!picture) return {};
  for (const auto& [path, entry] : held_) {
    if (entry.decoded && entry.decoded->get() == picture) return entry.shown;
  }
  return {};
}

void PictureCache::Request(const std::string& path, Done done) {
  Version version;
  if (!VersionThisTurn(path, version)) {
    // Nothing to wait for.
    done(Decoded::Fail(kestrel::ErrorCode::kFileNotFound, {.path = path}));
    return;
  }
  if (Entry* entry = Find(path, version)) {
    done(entry->decoded);
    return;
  }
  const std::string key = FlightKey(path, version);
  if (auto it = flying_.find(key); it != flying_.end()) {
    Flight& flight = it->second;
    flight.waiting.push_back(std::move(done));
    // Queued ahead of time, behind others perhaps, and not started: it is
    // wanted now.
    if (!flight.urgent && !flight.claimed->load()) {
      flight.urgent = true;
      Start({Task{path, version, flight.claimed}}, kRequestPriority);
    }
    return;
  }
  Flight& flight = Launch(path, version, true);
  flight.waiting.push_back(std::move(done));
  Start({Task{path, version, flight.claimed}}, kRequestPriority);
}

void PictureCache::Prepare(const std::vector<std::string>& paths) {
  std::vector<Task> tasks;
  for (const std::string& path : paths) {
    Version version;
    if (!VersionThisTurn(path, version)) continue;
    if (Find(path, version) || flying_.contains(FlightKey(path, version))) continue;
    tasks.push_back({path, version, Launch(path, version, false).claimed});
  }
  if (!tasks.empty()) Start(std::move(tasks), kPreparePriority);
}

PictureCache::Flight& PictureCache::Launch(const std::string& path, const Version& version,
                                           bool urgent) {
  Flight& flight = flying_[FlightKey(path, version)];
  flight.claimed = std::make_shared<std::atomic<bool>>(false);
  flight.urgent = urgent;
  return flight;
}

void PictureCache::Start(std::vector<Task> tasks, int priority) {
  pool_.start(QRunnable::create([this, tasks = std::move(tasks), decoder = decoder_] {
                for (const Task& task : tasks) {
                  if (task.claimed->exchange(true)) continue;  // another worker has it
                  auto picture = decoder(task.path);
                  Decoded decoded = Decoded::Fail(kestrel::ErrorCode::kFailed);
                  QImage shown;
                  if (picture) {
                    auto kept = std::make_shared<const Picture>(std::move(*picture));
                    shown = PaintableImage(kept);
                    decoded = Decoded::Ok(std::move(kept));
                  } else {
                    decoded = Decoded::Fail(picture.AsStatus());
                  }
                  // The cache waits for its workers before it goes, so
                  // `this` is there; the answer is delivered on the cache's
                  // own thread.
                  QMetaObject::invokeMethod(
                      this,
                      [this, path = task.path, version = task.version, decoded = std::move(decoded),
                       shown = std::move(shown)]() mutable {
                        Finished(path, version, std::move(decoded), std::move(shown));
                      },
                      Qt::QueuedConnection);
                }
              }),
              priority);
}

void PictureCache::Finished(const std::string& path, const Version& version, Decoded decoded,
                            QImage shown) {
  const auto it = flying_.find(FlightKey(path, version));
  std::vector<Done> waiting;
  if (it != flying_.end()) {
    waiting = std::move(it->second.waiting);
    flying_.erase(it);
  }
  // A file that changed while it was decoded is not kept as its present
  // version; the ones waiting still get what was read.
  Version now;
  if (VersionOf(path, now) && now == version) Keep(path, version, decoded, std::move(shown));
  for (Done& done : waiting) done(decoded);
}

void PictureCache::Keep(const std::string& path, const Version& version, const Decoded& decoded,
                        QImage shown) {
  Drop(path);
  size_t bytes = kRefusalBytes;
  if (decoded) {
    // A painted image that reads the picture's own pixels costs nothing more.
    const auto& pixels = (*decoded)->pixels;
    bytes = pixels.size();
    if (shown.constBits() != pixels.data()) bytes += static_cast<size_t>(shown.sizeInBytes());
  }
  if (bytes > budget_) return;
  while (heldBytes_ + bytes > budget_ && !uses_.empty()) Drop(uses_.back());
  uses_.push_front(path);
  held_[path] = Entry{version, decoded, std::move(shown), bytes, uses_.begin()};
  heldBytes_ += bytes;
}

void PictureCache::Drop(const std::string& path) {
  const auto it = held_.find(path);
  if (it == held_.end()) return;
  heldBytes_ -= it->second.bytes;
  uses_.erase(it->second.use);
  // Freeing a picture gives its pages back to the system, which would cost
  // the window's thread a good part of a page move: a worker lets it go,
  // ahead of the pictures waiting to be decoded.
  auto gone = std::make_shared<Entry>(std::move(it->second));
  held_.erase(it);
  pool_.start([gone = std::move(gone)]() mutable { gone.reset(); }, kFreePriority);
}

}  // namespace kestrel::qt
