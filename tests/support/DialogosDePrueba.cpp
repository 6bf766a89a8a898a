// Linked only into the test copies of the programs that tests start as processes: their
// message boxes are answered by the program itself (the first button) and recorded, as in the
// in-process tests. The programs themselves carry no such switch.

#include "gui/Dialogos.h"

namespace {
const bool g_modoPrueba = [] {
    qlm::dialogos::setModoPrueba(true);
    return true;
}();
} // namespace
