// Step 2: engine selection.
#include "tform1.h"

void TForm1::SpeedButton19Click() {}
// The select-all and clear-all buttons only forward to EnginesAvailSelectAll and
// EnginesAvailClearAll, which keeps their work in those two methods.
void TForm1::SpeedButton24Click() { EnginesAvailSelectAll(); }
void TForm1::SpeedButton23Click() { EnginesAvailClearAll(); }
void TForm1::EnginesAvailSelectAll() {}
void TForm1::EnginesAvailClearAll() {}
void TForm1::SpeedButton2Click() {}
void TForm1::SpeedButton51Click() {}
void TForm1::addActiveEngs() {}
void TForm1::RzToolbarButton1Click() {}
