#pragma once

namespace arv {

class Screens;
struct ScreenContext;

// Creates every screen of the program once and registers it under its id of
// screen_ids.h. An entry whose screen is not registered stays disabled.
void createScreens(Screens& screens, ScreenContext& context);

}  // namespace arv
