#pragma once
#include "editor/edit_mode.h"
#include <QWidget>
