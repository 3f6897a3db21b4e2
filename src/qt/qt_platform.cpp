// The Qt implementation of the form's platform interfaces.
#include "qt/qt_platform.h"

#include <QAudioOutput>
#include <QColorDialog>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLibraryInfo>
#include <QLocale>
#include <QMediaPlayer>
#include <QMessageBox>
#include <QStyle>
#include <QToolButton>
#include <QTranslator>
#include <QUrl>
#include <QWebEngineView>

#include "qt/qt_text.h"

namespace kestrel::qt {

bool InstallJapaneseQtTexts(QCoreApplication& app) {
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(QLocale(QLocale::Japanese, QLocale::Japan), "qtbase", "_",
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      !QCoreApplication::installTranslator(translator.get())) {
    return false;
  }
  // The application owns it from here, so it lasts as long as the texts.
  translator.release()->setParent(&app);
  return true;
}

QtAudioPlayer::QtAudioPlayer() = default;
QtAudioPlayer::~QtAudioPlayer() = default;

// Created on first use: most sessions never preview a sound.
QMediaPlayer& QtAudioPlayer::Player() {
  if (!player_) {
    player_ = std::make_unique<QMediaPlayer>();
    output_ = std::make_unique<QAudioOutput>();
    player_->setAudioOutput(output_.get());
  }
  return *player_;
}

bool QtAudioPlayer::Open(const std::string& path) {
  const QString file = ToQ(path);
  if (!QFileInfo(file).isFile()) return false;
  Player().setSource(QUrl::fromLocalFile(file));
  return true;
}

void QtAudioPlayer::Play() { Player().play(); }
void QtAudioPlayer::Pause() {
  if (player_) player_->pause();
}
void QtAudioPlayer::Stop() {
  if (player_) player_->stop();
}
void QtAudioPlayer::Close() {
  if (player_) {
    player_->stop();
    player_->setSource(QUrl());
  }
}

QWidget* QtAudioPlayer::Controls(QWidget* parent) {
  if (controls_) return controls_;
  controls_ = new QWidget(parent);
  auto* layout = new QHBoxLayout(controls_);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* play = new QToolButton(controls_);
  play->setIcon(controls_->style()->standardIcon(QStyle::SP_MediaPlay));
  play->setObjectName("MediaPlayerPlay");
  auto* pause = new QToolButton(controls_);
  pause->setIcon(controls_->style()->standardIcon(QStyle::SP_MediaPause));
  pause->setObjectName("MediaPlayerPause");
  layout->addWidget(play);
  layout->addWidget(pause);
  layout->addStretch();
  QObject::connect(play, &QToolButton::clicked, controls_, [this] {
    if (player_ && !player_->source().isEmpty()) player_->play();
  });
  QObject::connect(pause, &QToolButton::clicked, controls_, [this] { Pause(); });
  return controls_;
}

void QtWebView::Navigate(const std::string& target) {
  if (!view_) return;
  if (target == "about:blank") {
    // A view that never loaded a page has nothing to unload.
    if (view_->url().isEmpty()) return;
    view_->setUrl(QUrl("about:blank"));
    return;
  }
  view_->setUrl(QUrl::fromLocalFile(ToQ(target)));
}

MessageAnswer QtPlatform::ShowMessage(const std::string& text, MessageIcon icon,
                                      MessageButtons buttons, const std::string& title) {
  QMessageBox box(window_);
  box.setWindowTitle(ToQ(title.empty() ? std::string(kDefaultMessageTitle) : title));
  QString shown = ToQ(text);
  shown.replace("\r\n", "\n");
  // Some texts break their lines with a carriage return alone.
  shown.replace('\r', '\n');
  box.setText(shown);
  switch (icon) {
    case MessageIcon::None:
      box.setIcon(QMessageBox::NoIcon);
      break;
    case MessageIcon::Information:
      box.setIcon(QMessageBox::Information);
      break;
    case MessageIcon::Warning:
      box.setIcon(QMessageBox::Warning);
      break;
    case MessageIcon::Error:
      box.setIcon(QMessageBox::Critical);
      break;
    case MessageIcon::Question:
      box.setIcon(QMessageBox::Question);
      break;
  }
  switch (buttons) {
    case MessageButtons::Ok:
      box.setStandardButtons(QMessageBox::Ok);
      box.exec();
      return MessageAnswer::Ok;
    case MessageButtons::OkCancel:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      box.setDefaultButton(QMessageBox::Ok);
      return box.exec() == QMessageBox::Ok ? MessageAnswer::Ok : MessageAnswer::Cancel;
    case MessageButtons::YesNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      box.setDefaultButton(QMessageBox::Yes);
      return box.exec() == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
    case MessageButtons::YesNoCancel: {
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      box.setDefaultButton(QMessageBox::Yes);
      box.setEscapeButton(QMessageBox::Cancel);
      const int answer = box.exec();
      if (answer == QMessageBox::Yes) return MessageAnswer::Yes;
      if (answer == QMessageBox::No) return MessageAnswer::No;
      return MessageAnswer::Cancel;
    }
  }
  return MessageAnswer::Cancel;
}

namespace {

// Where a dialog opens: the name it last held (a full path, or a bare name
// inside the request's folder).
QString StartPath(const FileDialogRequest& request) {
  const QString name = ToQ(request.fileName);
  if (!name.isEmpty() && QFileInfo(name).isAbsolute()) return name;
  const QString folder = ToQ(request.folder);
  if (name.isEmpty()) return folder;
  if (folder.isEmpty()) return name;
  return QDir(folder).filePath(name);
}

}  // namespace

std::optional<std::string> QtPlatform::ShowOpenDialog(const FileDialogRequest& request) {
  const QString chosen = QFileDialog::getOpenFileName(window_, QString(), StartPath(request),
                                                      QtFileFilter(request.filter));
  if (chosen.isEmpty()) return std::nullopt;
  return ToUtf8(QDir::toNativeSeparators(chosen));
}

std::optional<std::string> QtPlatform::ShowSaveDialog(const FileDialogRequest& request) {
  const QString chosen = QFileDialog::getSaveFileName(window_, QString(), StartPath(request),
                                                      QtFileFilter(request.filter));
  if (chosen.isEmpty()) return std::nullopt;
  return ToUtf8(QDir::toNativeSeparators(chosen));
}

std::optional<int> QtPlatform::ShowColorDialog(int color, const CustomColors& customColors) {
  for (int i = 0; i < static_cast<int>(customColors.size()) && i < QColorDialog::customCount();
       ++i) {
    const QColor slot = ColorOfSlot(customColors[i]);
    QColorDialog::setCustomColor(i, slot.isValid() ? slot : QColor(Qt::white));
  }
  const QColor chosen = QColorDialog::getColor(ColorOf(color), window_);
  if (!chosen.isValid()) return std::nullopt;
  return ColorNumberOf(chosen);
}

Result<Picture> QtPlatform::LoadPicture(const std::string& path) { return DecodePictureFile(path); }

}  // namespace kestrel::qt
