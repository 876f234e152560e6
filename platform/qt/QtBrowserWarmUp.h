// What makes a browser's page and view come without holding up the skinned windows: the first
// browser of a run waits for a painted frame before it starts the engine; a later one holds its
// window's first frame until its page's document has been asked for; a hidden GL child keeps a
// window's native surface one that a view can join. None of it changes what a page does.
#pragma once

#include <QPointer>

#include <chrono>
#include <functional>

class QObject;
class QWebEnginePage;
class QWidget;

namespace qtplatform {

class QtNativeWindow;
class QtWindowSystem;

// Until the view joins, a hidden GL child keeps the window's native surface one that the view can
// join, or Qt would replace the native window under it as it joins (a new window to map, and its
// first frame again). Null where views do not draw through OpenGL. The window owns it.
QWidget* KeepSurfaceForView(QWidget& window);

// Runs then (on context's thread, outside any paint) once a window of the run has painted its
// first frame, or after a while without one, so that the engine never starts before the skin is
// on the screen.
void AfterFirstFramePainted(QObject& context, const QtWindowSystem& windows,
                            std::function<void()> then);

// Holds window's first frame, though not for long, until page's document has been asked for, so
// that the request goes out before the frame takes the thread.
void HoldFirstFrameForFirstRequest(QtNativeWindow& window, QWebEnginePage& page);

} // namespace qtplatform
