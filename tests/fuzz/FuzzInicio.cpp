// Linked into every target. A run must take the same road every time it is given the same
// inputs and seed, or a finding shows in one run and not the next: Qt's hashes then iterate
// in the same order in every process. Set before any other static object of the target is
// built, so that no hash of the code under test is made with a random seed.
#include <QHashSeed>

namespace {

struct SemillaFija
{
    SemillaFija() { QHashSeed::setDeterministicGlobalSeed(); }
};

__attribute__((init_priority(101))) const SemillaFija semillaFija;

} // namespace
