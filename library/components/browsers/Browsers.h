#pragma once
// Pick-a-record windows: a quick-search box over a grid of at most a few dozen rows of a table
// or a join, with sorting by a column. The ADO browser reads through the library's ADO
// connection and has a filter window; the client browsers (a grid and a tree) send their
// statements to the server browser provider of an application server class.
#include "library/components/browsers/AdoBrowser.h"
#include "library/components/browsers/AdoBrowserForm.h"
#include "library/components/browsers/BrowserItems.h"
#include "library/components/browsers/BrowserWindow.h"
#include "library/components/browsers/ClientBrowser.h"
#include "library/components/browsers/ClientBrowserForm.h"
#include "library/components/browsers/RemoteBrowser.h"
#include "library/components/browsers/ServerBrowser.h"
#include "library/components/browsers/TreeBrowser.h"
