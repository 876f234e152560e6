// The system's OLE and browser-control headers, in the one order every file of the web view takes.
#pragma once

#include <windows.h>

// <windows.h> turns TranslateAccelerator into the W function's name; the kit's headers undefine
// it, so the OLE interfaces' method of that name is declared here under its own name whichever
// comes first.
#undef TranslateAccelerator

#include <ole2.h>

#include <docobj.h>
#include <downloadmgr.h>
#include <exdisp.h>
#include <exdispid.h>
#include <mshtmhst.h>
#include <mshtml.h>
#include <oleauto.h>
#include <servprov.h>
#include <urlmon.h>
#include <wrl/client.h>
