#pragma once

#include <QSize>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

// The gallery renders registered screens to PNG files, in English and Persian, light and dark.
// Each area adds its entries from its own .cpp file, under a name of its own (files are compiled
// in batches):
//
//   static GalleryRegistrar myScreenShots([] {
//       Gallery::add({"area-screen-state", {480, 800}, [] { return new MyScreen; }});
//   });
//
// `build` makes the window content; `after` (optional) runs once the window is shown, for example
// to open a dialog over it. The file name is <name>-<lang>-<light|dark>.png.
struct GalleryShot {
    QString name;
    QSize size{480, 800};
    std::function<QWidget*()> build;
    std::function<void(QWidget* window)> after;
};

namespace Gallery {
void add(GalleryShot shot);
const std::vector<GalleryShot>& shots();

// For a screen that is open while the language changes: `build` calls leaveLanguage before it makes
// the screen, which is then made in `fromEnglish` when English is rendered and in `fromOther` else;
// `after` calls returnToLanguage, which applies the rendered language again with the screen shown.
void leaveLanguage(const QString& fromEnglish, const QString& fromOther);
void returnToLanguage();

// Presses Tab in the window as the keyboard does, `count` times, so the control it reaches shows the
// focus ring. Every shot starts with the keyboard unused (as after a click).
void pressTab(QWidget* window, int count = 1);
}  // namespace Gallery

struct GalleryRegistrar {
    explicit GalleryRegistrar(const std::function<void()>& registerShots) { registerShots(); }
};
