// The graphics context that the web engine's views share with Qt. Making it loads the system's
// OpenGL driver, which on a software renderer costs about as much as the login window's whole
// first frame: it is reserved before the application starts and made only when the engine starts.
#pragma once

namespace qtplatform {

// Before the application object: Qt and the engine take the reserved context as theirs and make
// none of their own.
void ReserveSharedGraphicsContext();
// Before the engine's first page: makes the reserved context; nothing once it is made.
void MakeSharedGraphicsContext();

} // namespace qtplatform
