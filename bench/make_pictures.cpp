// Writes the picture files of the generated benchmark project (see
// generate.h) into a game folder, so that the editor can be measured with
// every picture present: 640 × 480 JPEG backgrounds and 300 × 480 PNG
// characters with a transparent surround, each a little different.
//
//   kestrel_make_pictures GAME_FOLDER [MATERIALS_PER_KIND]
#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <string>

namespace {

QString Numbered(const char* stem, int n) {
  return QString("%1%2").arg(stem).arg(n, 3, 10, QChar('0'));
}

QImage Background(int n) {
  QImage image(640, 480, QImage::Format_RGB32);
  QPainter painter(&image);
  QLinearGradient sky(0, 0, 640, 480);
  sky.setColorAt(0, QColor::fromHsv(n * 37 % 360, 120, 230));
  sky.setColorAt(1, QColor::fromHsv(n * 91 % 360, 200, 90));
  painter.fillRect(image.rect(), sky);
  // Some detail, so the files are the size of real pictures.
  for (int i = 0; i < 60; ++i) {
    painter.setPen(QColor::fromHsv((n * 13 + i * 29) % 360, 180, 200));
    painter.drawLine((i * 97 + n) % 640, 0, (i * 53 + n * 7) % 640, 480);
  }
  return image;
}

QImage Character(int n) {
  QImage image(300, 480, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(QColor::fromHsv(n * 47 % 360, 160, 220));
  painter.setPen(QPen(Qt::black, 3));
  painter.drawEllipse(90, 30, 120, 140);
  painter.drawRoundedRect(50, 170, 200, 310, 40, 40);
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc < 2 || argc > 3) {
    std::fputs("usage: kestrel_make_pictures GAME_FOLDER [MATERIALS_PER_KIND]\n", stderr);
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  const int count = argc == 3 ? std::stoi(argv[2]) : 500;
  folder.mkpath("bgp");
  folder.mkpath("cha");
  constexpr int kPatternsPerCharacter = 5;  // as generate.cpp
  for (int i = 0; i < count; ++i) {
    const QString bgp = folder.filePath("bgp/" + Numbered("bg", i + 1) + ".jpg");
    const int character = i / kPatternsPerCharacter + 1;
    const int pattern = i % kPatternsPerCharacter + 1;
    const QString cha = folder.filePath("cha/" + Numbered("ch", character) + "_" +
                                        QString::number(pattern) + ".png");
    if (!Background(i).save(bgp, "JPEG", 85) || !Character(i).save(cha, "PNG")) {
      std::fprintf(stderr, "kestrel_make_pictures: cannot write into %s\n", argv[1]);
      return 1;
    }
  }
  return 0;
}
