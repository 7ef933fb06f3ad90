// The Compile menu and the Information dialog that sums up the last
// compilation and the expanded memory.
#pragma once

void CompileMenu();
void InformationDialog();
