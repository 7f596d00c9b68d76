#pragma once

namespace orvalen {

class Button;

// Gives a text button the looks of the screen's main action, the one brass button of a screen,
// or of a secondary one. Its caption keeps the size that its template gave it.
void LookAsMain(Button& button, bool main);

}  // namespace orvalen
