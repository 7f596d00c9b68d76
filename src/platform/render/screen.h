#pragma once

#include "platform/core/math.h"

// The picture that the cameras draw into. Screen positions are its pixels, counted from the lower
// left. It fills the window, except that a window wider than the canvas gets bars at its sides.
namespace orvalen::Screen {

// What every layout is made for, in canvas units.
inline constexpr Vec2 kCanvas = {640, 1136};

int Width();
int Height();
Vec2 Size();
// How many pixels one canvas unit covers when the whole canvas is in view.
float PixelsPerUnit();

// Draws with fewer pixels than the window has: 1 is all of them, 0.5 half as many each way. The
// share is that of a phone's display, so a small window, which has none to spare, stays sharp.
void SetRenderScale(float scale);
void SetTargetFrameRate(int framesPerSecond);
int TargetFrameRate();

// The window's size in pixels, kept up to date by the application.
void SetWindowSize(int width, int height);
Vec2 WindowSize();
// The part of the window that the screen is shown in.
Rect AreaInWindow();
Vec2 FromWindow(Vec2 windowPixel);
Vec2 ToWindow(Vec2 screenPosition);

}  // namespace orvalen::Screen
