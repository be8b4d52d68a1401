#pragma once
// The program's visual style "Torvik": the Fusion style with the program's
// palette and style sheet (a resource of the program).

class QApplication;

namespace ravel {

// False, with a warning on the standard error, when the style cannot be
// applied; the program then keeps the default look.
bool ApplyTorvikStyle(QApplication &app);

} // namespace ravel
