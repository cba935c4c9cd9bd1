// The screenshot mode of tarnwick-ide (--screenshot FILE PROJECT): opens
// the project with the add-in loaded, waits for the add-in's unit list
// window, and saves a picture of the screen with the IDE and its windows
// as a PNG, then exits the IDE the usual way. Meant for the offscreen
// platform, where nobody can see or answer a window: the modal notices are
// answered by a TNoticeAnswerer.
#ifndef TARNWICK_IDE_SCREENSHOT_MODE_H_
#define TARNWICK_IDE_SCREENSHOT_MODE_H_

#include <QImage>
#include <QString>

namespace tarnwick {

class TIde;

// The screen as the windows on it look now: every visible top-level
// window painted at its place, the main window first.
QImage GrabScreen();

// Returns the process's exit status: 0 when the picture was saved, 1 when
// the project, the unit list window or the file failed (said on stderr).
int RunScreenshotMode(TIde& ide, const QString& project,
                      const QString& image_file);

}  // namespace tarnwick

#endif  // TARNWICK_IDE_SCREENSHOT_MODE_H_
