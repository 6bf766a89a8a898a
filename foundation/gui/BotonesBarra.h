#pragma once

class QAction;

namespace qlm {

// Gives every tool-bar button of the action its plain look again, neither pressed nor lit as
// under the pointer. A command that opens a modal window or message runs it first: the pointer
// leaves the button for the modal window without the button being told, and it would stay lit
// until the pointer came back.
void soltarBotones(const QAction *accion);

} // namespace qlm
