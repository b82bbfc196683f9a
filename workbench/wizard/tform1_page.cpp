// Step 1: the page head read, refresh from the Editor and the meta tag analysis.
#include "tform1.h"

void TForm1::SpeedButton21Click() {}
void TForm1::SpeedButton1Click() {}
void TForm1::SpeedButton28Click() {}
