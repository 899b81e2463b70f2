#pragma once

// How long a window test waits for the window system (a window shown or made active, a menu
// opened) before it counts as failed. The waits end as soon as the window is there, so the
// budget costs nothing on an idle machine; it is generous because a busy one running the
// sanitizer build can take seconds where an idle one takes milliseconds (the test library's
// default is 5 s).
constexpr int kWindowWaitMs = 60000;
