#pragma once
// The test programs' precompiled header: Qt's modules that most of them include.
#include <QtCore>
#include <QtGui>
#include <QtNetwork>
#include <QtWidgets>
