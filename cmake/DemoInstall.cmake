# Lays out the demo installation (see data/README.md); filled in as the programs arrive.
