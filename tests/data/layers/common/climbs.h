#pragma once
#include "../editor/edit_mode.h"
