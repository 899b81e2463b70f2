#pragma once
#include "common/text.h"
#include "mainwindow/main_window.h"
#include <QString>
