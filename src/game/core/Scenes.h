// What the scenes, the ending and the landscape offer the actors below them: the calls an actor
// makes into game/stage/, which defines them (a scene, the ending's wreck and the map fader are
// actors of their own and see everything beneath them).
#pragma once

#include <cstdint>

// Ends the current scene and starts scene `Number` (0 title, 1 ... 4 stages, -1 game over;
// any other number starts none).
void SwitchScene(int32_t Number);
// Has the current scene, if any, switch to scene `Number` 100 steps from now.
void ScheduleScene(int32_t Number);
// The last boss's wreck at (X, Y) starts the ending sequence.
void StartEnding(int32_t X, int32_t Y);
// The map fader is revealing a new landscape.
bool MapRevealing();
